#pragma once

#include <string>
#include <vector>

// A path held as written: nothing is normalised. Separators and dots are always searched
// for from the end of the whole path.
class FilePath {
public:
    FilePath() = default;
    FilePath(std::wstring path) : path(std::move(path)) {}
    FilePath(const wchar_t* path) : path(path) {}

    // The user's settings base folder ($XDG_CONFIG_HOME or ~/.config).
    static FilePath getAppDataFolder();
    // Where debug logs go ($XDG_STATE_HOME/Glintmere or ~/.local/state/Glintmere).
    static FilePath getProfileFolder();
    // The folder that holds the running program (symlinks resolved).
    static FilePath getExecutableFolder();
    static std::vector<FilePath> getSystemFontFolders();
    // getAppDataFolder joined with the application's name: where the settings files live.
    static FilePath getUserFolder();

    bool exists() const;
    bool isDirectory() const;
    FilePath getParent() const;
    std::wstring getFileName() const;
    std::wstring getBaseName() const;
    std::wstring getExtension() const;
    FilePath join(const std::wstring& name) const;
    bool createDirectory() const;
    int countEntries() const;
    FilePath getEntry(int index) const;

    const std::wstring& getPath() const { return path; }
    std::string toUtf8() const;
    bool empty() const { return path.empty(); }
    bool operator==(const FilePath&) const = default;

    static constexpr wchar_t separator = L'/';

private:
    // Entry names without "." and "..", sorted so that every run sees the same order.
    std::vector<std::wstring> listEntries() const;

    std::wstring path;
};
