#pragma once

#include "GlobalData.h"
#include "helper/FilePath.h"
#include "screens/GameCounter.h"

#include <cstddef>
#include <memory>

class Replay;

// What the game keeps across states: the counters of the current run and the persistent best
// and last scores, read from "highScores.txt" at creation and written back at destruction.
class GlintmereGlobalData : public GlobalData {
public:
    GlintmereGlobalData();
    ~GlintmereGlobalData() override;

    // "highScores.txt" in the per-user folder.
    static FilePath highScoresPath();

    GameCounter counter;
    int highScore = 0;
    int lastScore = 0;
    // The run the title screen asked to be watched, taken by the replay state that plays it.
    std::shared_ptr<Replay> replayToWatch;
    // That run is the title's demo, not one the player asked for.
    bool replayIsDemo = false;
    // Which of the shipped demos the title shows next.
    std::size_t nextDemo = 0;
    // The player has started a run since the program started: demos then make sound.
    bool playedThisSession = false;
    // A replay file named on the command line, opened once by the first title screen; the
    // replay state then returns to the title by itself when the run ends.
    FilePath replayFile;
    bool replayFromFile = false;

private:
    void load();
    // Through AtomicFile: a failure or a kill at any moment leaves either the old scores or
    // the new ones, never a part.
    void save() const;
};
