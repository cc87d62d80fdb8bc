#pragma once

#include "helper/FilePath.h"

#include <string>

class Replay;

// Replay files on disk: where they live, reading them with a log line and a short reason
// when one is refused, and saving them atomically.
class ReplayFile {
public:
    // $XDG_DATA_HOME/Glintmere/replays (else ~/.local/share/...); empty when no home is known.
    static FilePath folder();
    // The run with the best score, and the last run.
    static FilePath bestPath();
    static FilePath lastPath();

    // Reads the replay at path. On refusal, logs the file and why, sets reason to a sentence
    // a screen can show and returns false, leaving out as it was.
    static bool read(const FilePath& path, Replay& out, std::wstring& reason);

    // Replaces the file at path with replay, making its folder when missing. A failure is
    // logged and leaves the old file; false then.
    static bool write(const Replay& replay, const FilePath& path);
};
