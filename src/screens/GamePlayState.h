#pragma once

#include "GameRandom.h"
#include "GameState.h"
#include "arena/ArenaSnapshot.h"
#include "arena/BlobBurst.h"
#include "drawing/FrameRecorder.h"
#include "drawing/TextLayout.h"
#include "helper/Floats.h"
#include "look/EventBanner.h"
#include "look/PauseVeil.h"
#include "look/TriangleBackground.h"
#include "screens/ShipSteering.h"

#include <memory>
#include <string>
#include <vector>

class Collidable;
class Enemy;
class EnemyBullet;
class GlintmereGlobalData;
class GlintmereSounder;
class Mine;
class Pickup;
class Player;
class PlayerBullet;
class Shard;

// One run of the game: the arena, its objects and the clipboard edits that copy, cut,
// paste and undo them. The game plays it behind a RunRecorder, and ReplayState plays a
// recording back into it. The fields are open so that tests and benchmarks can set up and
// inspect an arena directly.
class GamePlayState : public GameState {
public:
    GamePlayState(Application* app, std::shared_ptr<Sounder> sounder);
    ~GamePlayState() override;

    void update() override;
    void draw(std::shared_ptr<Drawer> drawer) override;
    void keyDown(const std::wstring& action, const std::wstring& keyName, int modifier) override;
    void keyUp(const std::wstring& action, const std::wstring& keyName, int modifier) override;
    void mouseDown(int button, const TwoFloats& position) override;
    void mouseMove(const TwoFloats& position) override;
    void joyAxis(const std::wstring& action, float value, int joystick, int axis) override;
    void focusChanged(bool focused) override;
    bool wantsLowFrameRate() const override { return paused; }
    std::wstring getName() const override { return L"GamePlayState"; }

    // The arena's clipboard edits (ClipboardEdit.cpp).
    void copy();
    void cut();
    void paste();
    void undo();
    void playClipboardNote();
    void performScheduledEdit();

    // More mines than this and the next scheduled edit resets the arena, as more than 96
    // enemies do: copy and paste double the mines while a good player keeps the enemies few,
    // and the contact pass grows with the square of the objects. Ordinary play stays far
    // below it, so its random draws are those of a schedule that counts only enemies.
    static constexpr std::size_t mineLimit = 128;

    // Before every other field: the counter as the run starts, before the background and the
    // starting formation draw from it.
    std::uint32_t startingRandomCounter = GameRandom::getCounter();
    TriangleBackground background;
    TextLayout restartCache;
    TextLayout highScoreCache;
    TextLayout hintCaches[3];
    std::shared_ptr<Player> player;
    std::vector<std::shared_ptr<PlayerBullet>> playerBullets;
    int fireCountdown = 8;
    std::vector<std::shared_ptr<Enemy>> enemies;
    std::vector<std::shared_ptr<EnemyBullet>> enemyBullets;
    std::vector<std::shared_ptr<Mine>> mines;
    std::vector<std::shared_ptr<Shard>> debris;
    std::vector<std::shared_ptr<Pickup>> pickups;
    std::vector<std::weak_ptr<Collidable>> contacts;
    ArenaSnapshot clipboard;
    ArenaSnapshot undoPoint;
    int editCountdown = 1;
    bool pasteDue = true;
    float lastNote = 1.0f;
    EventBanner banner;
    int pickupCountdown = 360;
    // -1 none, 0 clipboard, 1 undo, 2 select all.
    int heldPickup = -1;
    bool allSelected = false;
    std::vector<std::shared_ptr<PlayerBullet>> bulletClipboard;
    int bulletClipboardCountdown = 0;
    float shakePhase = 0.0f;
    float shakeAmount = 0.0f;
    BlobBurst blobs;
    // Points per kill before truncation; grows by 0.001 per frame of play.
    float killValue = 1.0f;
    // Empty when the application's sounder is something else: the notes are then skipped.
    std::shared_ptr<GlintmereSounder> sounder;
    std::shared_ptr<GlintmereGlobalData> globalData;

    // A paused run neither updates nor draws anything new: it shows the last frame dimmed.
    bool paused = false;
    // The cursor keys and the stick; while on, they set the ship's target.
    ShipSteering steering;

    // A recorded run played back: the scores are left alone, and the calls that would leave
    // the run do nothing.
    bool watching = false;

private:
    void drawArena(const std::shared_ptr<Drawer>& drawer);
    void pause();
    void resume();
    // The last frame drawn in play, shown again under the veil while paused.
    std::shared_ptr<FrameRecorder> lastFrame = std::make_shared<FrameRecorder>();
    PauseVeil veil{L"Click to continue"};
    // A watched run's pauses are the recorded player's: a click there leaves the replay.
    PauseVeil watchedVeil;
    void handlePickupKey(const std::wstring& keyName, int modifier);
    void contactPass();
    void removeKilled();
    // (angle + pi) / 2 pi: where a note of this direction sits in the pitch range.
    static float noteFromAngle(float angle);

    // Reused by every contact pass so that a frame allocates nothing for it.
    struct ContactEntry {
        std::shared_ptr<Collidable> object;
        const TwoFloats* position;
        float radius;
    };
    std::vector<ContactEntry> contactScratch;
};
