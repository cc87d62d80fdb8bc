#pragma once

#include <string>

// The base of the game's shared, persistent data. The application creates the one instance
// at start-up and keeps it until shutdown; states cast it to the game's class.
class GlobalData {
public:
    virtual ~GlobalData() = default;

    // Set at start-up when nothing can be saved (an unwritable home, say): why, for the
    // player to read. Empty when saving works.
    std::wstring savingProblem;
};
