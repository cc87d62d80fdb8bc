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
// $XDG_DATA_HOME/Glintmere, else $HOME/.local/share/Glintmere: what the game keeps that is
// neither a setting nor a log (replays). Nothing is created. Empty when no home is known.
std::wstring dataFolder();
// $XDG_DATA_HOME/fonts (else ~/.local/share/fonts), /usr/local/share/fonts, /usr/share/fonts.
std::vector<std::wstring> fontFolders();
// The running program's file, symlinks resolved.
std::wstring executablePath();
// The user's home: $HOME, else the password database's entry. Empty when neither answers.
std::wstring homeFolder();

// Names the class of the windows this process opens (WM_CLASS on X11, the app id on Wayland),
// which desktops match against a launcher's StartupWMClass to group the window under it.
// Takes effect for windows opened afterwards; a class already set in the environment wins.
void setWindowClass(const std::string& className);

// Creates the missing folders of path (like mkdir -p), but never the home or anything above
// it: a path in a missing home is not made. True when path exists afterwards, else errno
// says why.
bool makeFolders(const std::string& path);

// Why files cannot be written in folder, made as makeFolders makes it; empty when they can.
std::string folderProblem(const std::string& folder);

} // namespace platform
