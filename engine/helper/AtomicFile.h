#pragma once

#include "helper/FilePath.h"

#include <string>
#include <string_view>

// Replaces a file's whole content through a synced temporary file beside it that is renamed
// over it, so that a failure or a kill at any moment leaves either the old content or the
// new, never a part. The caller logs what went wrong, in its own words.
class AtomicFile {
public:
    struct Outcome {
        // The new content is in place (the folder's sync may still have failed).
        bool saved = false;
        // The missing folder of the target could not be made.
        bool folderNotCreated = false;
        // The step that failed ("create", "write", "sync", "close", "rename"), or null.
        const char* failedStep = nullptr;
        // errno of that step.
        int error = 0;
        // The temporary file's path, gone again when the save failed.
        std::string temporary;
    };

    static Outcome write(const FilePath& target, std::string_view bytes);

    // For tests: asked before each step ("create", "write", "sync", "rename", "syncFolder");
    // answering false makes that step fail as its system call would. Null in the game.
    static bool (*stepAllowed)(const char* step);
};
