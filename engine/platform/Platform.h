#pragma once

#include <string>
#include <vector>

// Where things live on a Linux desktop (XDG base directories). Nothing here logs: the
// debug log itself asks for its folder before it exists.
namespace platform {

// $XDG_CONFIG_HOME, else $HOME/.config; created if missing. Empty when no home is known.
std::wstring configHome();
// $XDG_STATE_HOME/Glintmere, else $HOME/.local/state/Glintmere; the base is created if
// missing (the last level is created by whoever writes the first file there).
std::wstring logFolder();
// $XDG_DATA_HOME/fonts (else ~/.local/share/fonts), /usr/local/share/fonts, /usr/share/fonts.
std::vector<std::wstring> fontFolders();
// The running program's file, symlinks resolved.
std::wstring executablePath();
// The user's home: $HOME, else the password database's entry. Empty when neither answers.
std::wstring homeFolder();

// Creates every missing folder of path (like mkdir -p); true when it exists afterwards.
bool makeFolders(const std::string& path);

} // namespace platform
