#pragma once

#include "helper/FilePath.h"
#include "helper/Floats.h"
#include "replay/ReplayFormat.h"

#include <ctime>
#include <string>
#include <vector>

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

    // How many of the best runs are kept besides best.glr, each in a file of its own.
    static constexpr std::size_t keptRuns = 10;
    // The kept runs' files, best-YYYYMMDD-HHMMSS-SCORE.glr (the local time the run ended), the
    // best first; equal scores, the older first. A file under that name whose header does
    // not read is not one of them.
    static std::vector<FilePath> keptRunPaths();
    // Keeps replay among the best runs when fewer are kept or it beats the lowest, ended at
    // when; the run that then falls out of the ten is removed. True when it was written.
    static bool keepAmongBest(const Replay& replay, std::time_t when);

    // Reads the replay at path. On refusal, logs the file and why, sets reason to a sentence
    // a screen can show and returns false, leaving out as it was.
    static bool read(const FilePath& path, Replay& out, std::wstring& reason);
    // Reads only the header and the checksum at the end, with read's refusals as far as they
    // show without the calls; a few bytes whatever the file's size.
    static bool readHeader(const FilePath& path, ReplayFormat::Header& out, std::wstring& reason);

    // Replaces the file at path with replay, making its folder when missing. A failure is
    // logged and leaves the old file; false then.
    static bool write(const Replay& replay, const FilePath& path);
    // Removes the file at path, logging why; a file already gone is no failure.
    static bool remove(const FilePath& path, const std::wstring& why);
};
