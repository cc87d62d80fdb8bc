#pragma once

#include "helper/FilePath.h"

#include <fstream>
#include <string>

// A UTF-8 text file with a byte-order mark, read or written line by line as wide text.
// The file is opened lazily by the first read or write and stays in that mode. Once opening
// fails the object stays silent: reads report the end of the file, writes go nowhere.
class UTF8File {
public:
    UTF8File() = default;
    explicit UTF8File(const FilePath& path) : filePath(path) {}
    ~UTF8File();
    UTF8File(const UTF8File&) = delete;
    UTF8File& operator=(const UTF8File&) = delete;

    void setFilePath(const FilePath& path);
    const FilePath& getFilePath() const { return filePath; }

    // Reads the next line (of any length) into out, without its line feed. Returns true once
    // the end of the file is reached; a line is valid only while the result is false, so a
    // last line without a line feed is not delivered.
    bool readLine(std::wstring& out);
    void writeText(const std::wstring& text, bool flush = false);
    bool hasFailed() const { return failed; }

    static void charToWstring(const std::string& bytes, std::wstring& out);
    static void wstringToChar(const std::wstring& text, std::string& out);

protected:
    void initStream(bool forReading);
    void checkParentDir();

    // A file that could not be written completely is removed, so that whoever checks for it
    // next finds it missing and writes it afresh rather than trusting a truncated copy.
    bool removeIncompleteFile = true;

private:
    // Logs why writing failed, closes the stream and (unless told not to) removes the file.
    void writeFailed(const wchar_t* step, int error);

    FilePath filePath;
    std::fstream stream;
    bool failed = false;
    bool writing = false;
};
