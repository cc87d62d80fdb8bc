#pragma once

// The base of the game's shared, persistent data. The application creates the one instance
// at start-up and keeps it until shutdown; states cast it to the game's class.
class GlobalData {
public:
    virtual ~GlobalData() = default;
};
