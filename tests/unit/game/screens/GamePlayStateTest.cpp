/*
 * Runs a play state frame by frame and checks what each frame does to the object lists, the score,
 * the sounds and the recorded draw calls. A typical test calls emptyArena, which leaves the ship
 * at (640, 360) as the sole contact, then adds objects at chosen points, calls update or
 * drawFrame, and reads the result. Ownership runs through the state's lists, while contacts holds
 * weak entries in a fixed order, so sizes and indices in it are exact. Score and high score sit in
 * globalData, outside the state, and drawFrame leaves just the latest frame's calls in the drawer.
 */
#include "GamePlayStateFixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using PlayState = GamePlayStateFixture;

// Compares each axis on its own, so the accepted region is a square with its edges included. The
// default of 1e-3 absorbs the rounding of positions built from several float operations; unit
// directions are compared with a tighter value.
bool near(TwoFloats a, TwoFloats b, float tolerance = 1e-3f) {
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance;
}

// The index of the first recorded call to operation with that name, or -1.
int firstCall(const RecordingDrawer& drawer, const std::string& operation,
              const std::wstring& name) {
    for (std::size_t i = 0; i < drawer.calls.size(); ++i) {
        if (drawer.calls[i].operation == operation && drawer.calls[i].name == name) {
            return static_cast<int>(i);
        }
    }
    // The value -1 is lower than each real index, so a missing call on the left of a "comes
    // before" comparison would pass. Check for at least 0 before comparing orders.
    return -1;
}

// Matches the whole text, not a part of it, and returns copies in drawing order. An absent text
// gives an empty vector, so callers assert the size before they index.
std::vector<DrawCall> textCalls(const RecordingDrawer& drawer, const std::wstring& text) {
    std::vector<DrawCall> found;
    for (const DrawCall& call : drawer.callsTo("drawText")) {
        if (call.text == text) {
            found.push_back(call);
        }
    }
    return found;
}

TEST_F(PlayState, StartsWithSixteenEnemiesAndEightMinesOnABandAroundTheCentre) {
    // Two sizes show that the band follows the drawing area: the centre is (640, 360) for the
    // first and (960, 540) for the second.
    for (const TwoFloats area : {TwoFloats(1280.0f, 720.0f), TwoFloats(1920.0f, 1080.0f)}) {
        SCOPED_TRACE(std::to_string(area.x));
        app.drawingAreaSize = area;
        app.mousePositions.clear();
        // A score of 5 is left in the counter before the run is built, so the zero expected at the
        // end shows that building a run clears it.
        globalData->counter.add(L"Enemy Killed", 5, true);
        GamePlayState run(&app, sounder);

        const TwoFloats centre(area.x / 2.0f, area.y / 2.0f);
        ASSERT_EQ(run.enemies.size(), 16u);
        ASSERT_EQ(run.mines.size(), 8u);
        // The 25 contacts are 1 ship, 16 enemies and 8 mines in that order, which puts the first
        // enemy at index 1 and the first mine at index 17.
        ASSERT_EQ(run.contacts.size(), 25u);
        EXPECT_EQ(run.contacts[0].lock(), run.player);
        EXPECT_EQ(run.contacts[1].lock(), run.enemies[0]);
        EXPECT_EQ(run.contacts[17].lock(), run.mines[0]);

        std::vector<TwoFloats> positions;
        for (const auto& enemy : run.enemies) {
            positions.push_back(enemy->position);
        }
        for (const auto& mine : run.mines) {
            positions.push_back(mine->position);
        }
        for (const TwoFloats p : positions) {
            const float dx = p.x - centre.x;
            const float dy = p.y - centre.y;
            // Outside the 256 circle, inside the area.
            EXPECT_GE((dx * dx + dy * dy) / (256.0f * 256.0f), 1.0f - 1e-4f);
            EXPECT_LE(std::fabs(dx), centre.x + 1e-3f);
            EXPECT_LE(std::fabs(dy), centre.y + 1e-3f);
        }

        // The starting formation is kept as copies, not as the live objects.
        ASSERT_EQ(run.undoPoint.enemies.size(), 16u);
        ASSERT_EQ(run.undoPoint.mines.size(), 8u);
        for (std::size_t i = 0; i < 16; ++i) {
            // This compares pointers and the next check compares positions: the saved enemy must
            // be another object standing in the same place. With a shared object, later movement
            // would change the saved formation too.
            EXPECT_NE(run.undoPoint.enemies[i], run.enemies[i]);
            EXPECT_EQ(run.undoPoint.enemies[i]->position, run.enemies[i]->position);
        }
        for (std::size_t i = 0; i < 8; ++i) {
            EXPECT_NE(run.undoPoint.mines[i], run.mines[i]);
            EXPECT_EQ(run.undoPoint.mines[i]->position, run.mines[i]->position);
        }
        EXPECT_TRUE(run.undoPoint.shards.empty());
        EXPECT_EQ(run.undoPoint.playerPosition, centre);
        EXPECT_TRUE(run.clipboard.enemies.empty());

        // The list was cleared before the run was built, so this single entry comes from the
        // constructor, which puts the mouse at the centre where the ship starts.
        ASSERT_EQ(app.mousePositions.size(), 1u);
        EXPECT_EQ(app.mousePositions[0], centre);
        EXPECT_EQ(score(), 0);
    }
}

TEST_F(PlayState, FirstFrameCopiesTheArenaAndShowsCopy) {
    state->update();

    EXPECT_EQ(state->banner.getImage(), L"Copy");
    ASSERT_EQ(state->clipboard.enemies.size(), 16u);
    ASSERT_EQ(state->clipboard.mines.size(), 8u);
    for (std::size_t i = 0; i < 16; ++i) {
        // The comparison is made after the whole update, so nothing may move an enemy between the
        // copy and the end of the frame.
        EXPECT_EQ(state->clipboard.enemies[i]->position, state->enemies[i]->position);
        for (const auto& shard : state->enemies[i]->shards) {
            EXPECT_EQ(shard->colour, ThreeFloats(1.0f, 1.0f, 1.0f));
        }
    }
    for (const auto& mine : state->mines) {
        for (const auto& shard : mine->shards) {
            EXPECT_EQ(shard->colour, ThreeFloats(1.0f, 1.0f, 1.0f));
        }
    }
    EXPECT_EQ(state->clipboard.playerPosition, TwoFloats(640.0f, 360.0f));
    EXPECT_EQ(notes(2), 1);
    // The edit leaves a new countdown from 120 to 240 frames, both ends included, so the test
    // checks the range and not one number.
    EXPECT_GE(state->editCountdown, 120);
    EXPECT_LE(state->editCountdown, 240);

    drawFrame();
    EXPECT_GE(firstCall(*drawer, "drawImage", L"Copy"), 0);
}

TEST_F(PlayState, ShipFiresEveryEighthFrameAlongItsHeading) {
    emptyArena();
    // With a countdown of 8, seven updates bring it to 1 without a shot and the eighth fires.
    state->fireCountdown = 8;
    for (int frame = 1; frame <= 7; ++frame) {
        state->update();
    }
    EXPECT_TRUE(state->playerBullets.empty());
    state->update();
    ASSERT_EQ(state->playerBullets.size(), 1u);
    // Fired from the centre straight up, then moved once.
    EXPECT_EQ(state->playerBullets[0]->direction, TwoFloats(0.0f, -1.0f));
    // A bullet takes its first step in the frame that fires it: 360 - 12 = 348.
    EXPECT_TRUE(near(state->playerBullets[0]->position, TwoFloats(640.0f, 348.0f)));
    EXPECT_EQ(state->contacts.back().lock(), state->playerBullets[0]);
    EXPECT_EQ(notes(0), 1);

    // The target is level with the ship and to its right, so the heading becomes (1, 0). Eight
    // more updates give exactly one more bullet, which shows that the countdown restarts at 8.
    state->mouseMove(TwoFloats(1000.0f, 360.0f));
    for (int frame = 1; frame <= 8; ++frame) {
        state->update();
    }
    ASSERT_EQ(state->playerBullets.size(), 2u);
    EXPECT_TRUE(near(state->playerBullets[1]->direction, TwoFloats(1.0f, 0.0f), 1e-6f));
    EXPECT_EQ(notes(0), 2);
}

TEST_F(PlayState, KillScoresTheTruncatedKillValueOfItsFrame) {
    // The kill value grows by 0.001 before the kill is counted.
    struct Case {
        float killValue;
        int points;
    };
    // Growth comes first, then truncation: 1.9985 becomes 1.9995 and scores 1, while 1.9995
    // becomes 2.0005 and scores 2. The value 7.25 becomes 7.251 and scores 7.
    for (const Case c : {Case{1.0f, 1}, Case{1.9985f, 1}, Case{1.9995f, 2}, Case{7.25f, 7}}) {
        SCOPED_TRACE(c.killValue);
        // The framework calls SetUp once per test, not once per loop pass, so it is called by hand
        // to keep score, sounds and debris from adding up across the cases.
        SetUp();
        emptyArena();
        globalData->counter.add(L"Enemy Killed", 10, true);
        state->killValue = c.killValue;
        addEnemy(TwoFloats(300.0f, 300.0f));
        // The bullet starts 10 below the enemy, and its step of 12 takes it to y = 298, just past
        // the enemy's starting point.
        addPlayerBullet(TwoFloats(300.0f, 310.0f), TwoFloats(0.0f, -1.0f));

        state->update();

        EXPECT_EQ(score(), 10 + c.points);
        EXPECT_TRUE(state->enemies.empty());
        EXPECT_TRUE(state->playerBullets.empty());
        EXPECT_EQ(state->debris.size(), 5u);
        EXPECT_EQ(state->blobs.particles.size(), 8u);
        EXPECT_EQ(state->shakeAmount, 1.0f);
        EXPECT_EQ(notes(1), 1);
        // Both the enemy and the bullet have left the contact list, so the ship is the one entry
        // that remains.
        EXPECT_EQ(state->contacts.size(), 1u);
    }
}

TEST_F(PlayState, TwoBulletsInOneEnemyBothGoAndTheEnemyScoresOnce) {
    emptyArena();
    addEnemy(TwoFloats(300.0f, 300.0f));
    addPlayerBullet(TwoFloats(300.0f, 310.0f), TwoFloats(0.0f, -1.0f));
    addPlayerBullet(TwoFloats(310.0f, 300.0f), TwoFloats(-1.0f, 0.0f));

    state->update();

    EXPECT_EQ(score(), 1);
    EXPECT_TRUE(state->playerBullets.empty());
    // One enemy leaves 5 pieces of debris and 8 particles. Handling the second hit as another kill
    // would give 10 and 16, and would add to the score.
    EXPECT_EQ(state->debris.size(), 5u);
    EXPECT_EQ(state->blobs.particles.size(), 8u);
}

TEST_F(PlayState, MineAndEnemyDestroyEachOtherWithoutPointsForTheMine) {
    emptyArena();
    addEnemy(TwoFloats(300.0f, 300.0f));
    addMine(TwoFloats(300.0f, 330.0f));

    state->update();

    EXPECT_TRUE(state->enemies.empty());
    EXPECT_TRUE(state->mines.empty());
    EXPECT_EQ(score(), 1);
    // The enemy leaves 5 pieces and the mine 6. Each gives 8 particles, hence 16, but the single
    // point comes from the enemy.
    EXPECT_EQ(state->debris.size(), 11u);
    EXPECT_EQ(state->blobs.particles.size(), 16u);
    EXPECT_EQ(notes(1), 1);
    EXPECT_EQ(notes(3), 1);
}

TEST_F(PlayState, NothingScoresInTheFrameOfDeath) {
    emptyArena();
    globalData->counter.add(L"Enemy Killed", 3, true);
    // This enemy overlaps the ship, 20 below its centre, and so causes the death. The starting
    // score of 3 must come through the frame unchanged although two enemies are destroyed.
    addEnemy(TwoFloats(640.0f, 380.0f));
    // Another enemy shot in the same frame still explodes.
    addEnemy(TwoFloats(200.0f, 200.0f));
    addPlayerBullet(TwoFloats(200.0f, 210.0f), TwoFloats(0.0f, -1.0f));

    state->update();

    EXPECT_TRUE(state->player->dead);
    EXPECT_EQ(score(), 3);
    EXPECT_TRUE(state->enemies.empty());
    // The ship gives 4 pieces and each of the two enemies 5. The ship's pieces come first and are
    // the same shard objects, not copies, as the next check shows.
    EXPECT_EQ(state->debris.size(), 4u + 5u + 5u);
    EXPECT_EQ(state->debris[0], state->player->shards[0]);
    // Two enemies at 8 particles each make 16, so the ship's own death adds none.
    EXPECT_EQ(state->blobs.particles.size(), 16u);
    // It still shakes the screen, as every kill does.
    EXPECT_EQ(state->shakeAmount, 1.0f);
    EXPECT_EQ(globalData->highScore, 3);
    EXPECT_EQ(globalData->lastScore, 3);
    EXPECT_EQ(state->banner.getImage(), L"GameOver");
}

TEST_F(PlayState, GameOverFoldsTheScoreIntoHighAndLastScore) {
    struct Case {
        int previousHigh;
        int score;
        int high;
        bool newHighShown;
    };
    // The high score becomes the larger of the two values, and a tie counts as a new high: 5
    // against 5 shows the message, as does 0 against 0. A score of 3 against 5 leaves the high
    // score at 5.
    const Case cases[] = {{0, 0, 0, true}, {5, 3, 5, false}, {5, 5, 5, true}, {5, 8, 8, true}};
    for (const Case c : cases) {
        SCOPED_TRACE(std::to_string(c.previousHigh) + " " + std::to_string(c.score));
        SetUp();
        emptyArena();
        globalData->highScore = c.previousHigh;
        // The 99 matches none of the case scores, so the later check passes only if the game over
        // really writes the last score.
        globalData->lastScore = 99;
        globalData->counter.add(L"Enemy Killed", c.score, true);
        // With a zero direction the bullet stays on the ship's centre however far it steps, so the
        // ship dies in the first update.
        addEnemyBullet(TwoFloats(640.0f, 360.0f), TwoFloats(0.0f, 0.0f));

        state->update();
        drawFrame();

        EXPECT_EQ(globalData->highScore, c.high);
        EXPECT_EQ(globalData->lastScore, c.score);
        EXPECT_EQ(textCalls(*drawer, L"New High Score!").size(), c.newHighShown ? 1u : 0u);
        const auto restart = textCalls(*drawer, L"Click to Restart/[Escape] to Title");
        ASSERT_EQ(restart.size(), 1u);
        EXPECT_EQ(restart[0].name, L"Font0");
        // The text box starts 40 above the bottom edge, 720 - 40 = 680, and is as wide as the
        // area, so the centred text falls in the middle of the screen.
        EXPECT_EQ(restart[0].points[0], TwoFloats(0.0f, 680.0f));
        EXPECT_EQ(restart[0].numbers[0], 1280.0f);
        EXPECT_EQ(restart[0].integers, (std::vector<int>{1, 1})); // centred, kept layout
    }
}

TEST_F(PlayState, GameOverFreezesTheArenaButNotTheDebris) {
    emptyArena();
    auto hunter = addEnemy(TwoFloats(900.0f, 360.0f));
    auto bullet = addEnemyBullet(TwoFloats(100.0f, 100.0f), TwoFloats(1.0f, 0.0f));
    addEnemyBullet(TwoFloats(640.0f, 360.0f), TwoFloats(0.0f, 0.0f));
    state->update();
    ASSERT_TRUE(state->player->dead);

    // Contacts no longer count: these would kill the ship or an enemy while playing.
    addEnemyBullet(TwoFloats(640.0f, 360.0f), TwoFloats(0.0f, 0.0f));
    addPlayerBullet(TwoFloats(900.0f, 360.0f), TwoFloats(0.0f, 0.0f));
    // The reference values are read after the frame of death, because that frame still moves
    // objects. From here on they must stay as they are.
    const TwoFloats hunterAt = hunter->position;
    const TwoFloats bulletAt = bullet->position;
    const int editCountdown = state->editCountdown;
    const float killValue = state->killValue;
    const float rotation = state->debris[0]->rotation;
    const float spin = state->debris[0]->spin;

    for (int frame = 0; frame < 10; ++frame) {
        state->update();
    }

    EXPECT_EQ(hunter->position, hunterAt);
    EXPECT_FALSE(hunter->dead);
    EXPECT_EQ(bullet->position, bulletAt);
    // The two bullets are the distant one and the one added after death. The bullet that killed
    // the ship was already removed in its own frame.
    EXPECT_EQ(state->enemyBullets.size(), 2u);
    EXPECT_EQ(state->playerBullets.size(), 1u);
    EXPECT_EQ(state->editCountdown, editCountdown);
    EXPECT_EQ(state->killValue, killValue);
    // Debris turns by its spin once per update even now. A tolerance is needed because ten
    // separate additions round differently from one multiplication by ten.
    EXPECT_NEAR(state->debris[0]->rotation, rotation + 10.0f * spin, 1e-4f);
}

// A contact partner that records what it is told.
class Probe : public Collidable {
public:
    // In the initialiser list the name inside the brackets is the parameter, and the one outside
    // is the member. The log is held by reference, so it must outlive the probe.
    Probe(std::wstring type, TwoFloats position, float radius, std::vector<std::wstring>& log)
        : type(std::move(type)), position(position), radius(radius), log(log) {}

    float getRadius() const override { return radius; }
    const TwoFloats* getPosition() const override { return &position; }
    const std::wstring& getType() const override { return type; }
    void collide(const std::wstring& otherType, const TwoFloats* otherPosition) override {
        // An entry such as "A<B" means that A was told about B. A pair that touches therefore
        // leaves two entries, one from each side.
        log.push_back(type + L"<" + otherType);
        EXPECT_NE(otherPosition, nullptr);
    }
    bool isIntangible() const override { return intangible; }

    std::wstring type;
    TwoFloats position;
    float radius;
    bool intangible = false;
    // Probes in one test write to the same vector, which is what makes the order of calls between
    // different probes visible.
    std::vector<std::wstring>& log;
};

TEST_F(PlayState, ContactPassTellsEachTouchingPairOnceInListOrder) {
    emptyArena();
    std::vector<std::wstring> log;
    auto a = std::make_shared<Probe>(L"A", TwoFloats(100.0f, 100.0f), 20.0f, log);
    auto b = std::make_shared<Probe>(L"B", TwoFloats(110.0f, 100.0f), 20.0f, log);
    auto c = std::make_shared<Probe>(L"C", TwoFloats(100.0f, 110.0f), 20.0f, log);
    auto far = std::make_shared<Probe>(L"Far", TwoFloats(500.0f, 100.0f), 20.0f, log);
    for (const auto& probe : {a, b, c, far}) {
        // The contact list does not keep a probe alive. The local shared pointers do, so they must
        // last until the update is over.
        state->contacts.push_back(probe);
    }

    state->update();

    // The pass takes each entry with those after it and tells the earlier one first. A, B and C
    // lie at most about 14.1 apart, well under the radius sum of 40, while Far is hundreds away
    // from the others.
    const std::vector<std::wstring> expected = {L"A<B", L"B<A", L"A<C", L"C<A", L"B<C", L"C<B"};
    EXPECT_EQ(log, expected);
}

TEST_F(PlayState, ContactNeedsTheRadiiToExceedTheDistance) {
    struct Case {
        TwoFloats offset;
        bool touches;
    };
    // The radii add up to 40 and the comparison is strict. Offset (24, 32) is exactly 40 away,
    // since 576 + 1024 = 1600, and does not touch. Offset (24, 31.9) gives 1593.61 and does.
    // Offset (-28, 28) gives 1568 and touches, which a test on the sum of the axes would miss.
    const Case cases[] = {
        {{39.99f, 0.0f}, true},  {{40.0f, 0.0f}, false}, {{0.0f, -40.0f}, false},
        {{24.0f, 32.0f}, false}, {{24.0f, 31.9f}, true}, {{-28.0f, 28.0f}, true},
    };
    for (const Case c : cases) {
        SCOPED_TRACE(std::to_string(c.offset.x) + "," + std::to_string(c.offset.y));
        emptyArena();
        std::vector<std::wstring> log;
        auto a = std::make_shared<Probe>(L"A", TwoFloats(100.0f, 100.0f), 20.0f, log);
        auto b = std::make_shared<Probe>(L"B", TwoFloats(100.0f, 100.0f) + c.offset, 20.0f, log);
        state->contacts.push_back(a);
        state->contacts.push_back(b);
        state->update();
        EXPECT_EQ(log.size(), c.touches ? 2u : 0u);
    }
}

TEST_F(PlayState, IntangibleAndVanishedObjectsTakeNoPartInContacts) {
    emptyArena();
    std::vector<std::wstring> log;
    auto ghost = std::make_shared<Probe>(L"Ghost", TwoFloats(100.0f, 100.0f), 20.0f, log);
    ghost->intangible = true;
    auto a = std::make_shared<Probe>(L"A", TwoFloats(105.0f, 100.0f), 20.0f, log);
    auto gone = std::make_shared<Probe>(L"Gone", TwoFloats(100.0f, 105.0f), 20.0f, log);
    auto b = std::make_shared<Probe>(L"B", TwoFloats(100.0f, 110.0f), 20.0f, log);
    for (const auto& probe : {ghost, a, gone, b}) {
        state->contacts.push_back(probe);
    }
    // The loop's temporary list has already gone, so this drops the last owner. The contact list
    // now holds an expired entry between A and B, which the pass must step over.
    gone.reset();

    state->update();

    // The ghost overlaps both A and B, yet it neither hears of them nor is reported to them.
    EXPECT_EQ(log, (std::vector<std::wstring>{L"A<B", L"B<A"}));
    // The vanished entry is dropped at the end of the frame; the ghost stays listed.
    ASSERT_EQ(state->contacts.size(), 4u);
    // Index 0 is the ship, so the ghost keeps index 1, with A and B closing up behind it.
    EXPECT_EQ(state->contacts[1].lock(), ghost);
}

TEST_F(PlayState, ArmedEnemyFiresAtTheShip) {
    emptyArena();
    auto enemy = addEnemy(TwoFloats(340.0f, 760.0f));
    enemy->absorb(std::make_shared<Shard>(L"EnemyTri0", ThreeFloats(1, 1, 1), TwoFloats(0, 0)));
    // A countdown of 1 ends in the coming update, so the enemy, which has just absorbed a shard,
    // fires in that frame.
    enemy->fireCountdown = 1;

    state->update();

    ASSERT_EQ(state->enemyBullets.size(), 1u);
    // Aimed from the enemy's new position at the ship, then moved once.
    const TwoFloats from = enemy->position;
    const TwoFloats aim = state->enemyBullets[0]->direction;
    // The aim is the offset to the ship divided by its length. From the starting point the offset
    // is (300, -400) with length 500, so the aim would be (0.6, -0.8); the enemy's own movement
    // shifts it slightly.
    EXPECT_NEAR(aim.x, (640.0f - from.x) / distance(from, TwoFloats(640.0f, 360.0f)), 1e-5f);
    EXPECT_NEAR(aim.y, (360.0f - from.y) / distance(from, TwoFloats(640.0f, 360.0f)), 1e-5f);
    EXPECT_TRUE(near(state->enemyBullets[0]->position, from + aim * 12.0f));
    EXPECT_EQ(state->contacts.back().lock(), state->enemyBullets[0]);
    EXPECT_EQ(notes(5), 1);
}

TEST_F(PlayState, BulletsLeavingTheSquareAndFadedDebrisAreDropped) {
    emptyArena();
    // After a step of 12 this bullet is at x = 1607 and is dropped. The next one reaches 1312,
    // beyond the 1280 wide screen but still inside the limit, and stays.
    addPlayerBullet(TwoFloats(1595.0f, 100.0f), TwoFloats(1.0f, 0.0f));
    auto offScreen = addPlayerBullet(TwoFloats(1300.0f, 100.0f), TwoFloats(1.0f, 0.0f));
    addEnemyBullet(TwoFloats(100.0f, -60.0f), TwoFloats(0.0f, -1.0f));
    auto faded = std::make_shared<Shard>(L"EnemyTri0", ThreeFloats(1, 1, 1), TwoFloats(0, 0));
    faded->alpha = 0.0f;
    auto falling = std::make_shared<Shard>(L"EnemyTri1", ThreeFloats(1, 1, 1), TwoFloats(0, 0));
    state->debris = {faded, falling};
    const float rotation = falling->rotation;

    state->update();

    ASSERT_EQ(state->playerBullets.size(), 1u);
    EXPECT_EQ(state->playerBullets[0], offScreen);
    EXPECT_TRUE(state->enemyBullets.empty());
    // The entries that remain are the ship and the surviving bullet, so dropped bullets leave the
    // contact list in the same frame.
    EXPECT_EQ(state->contacts.size(), 2u);
    ASSERT_EQ(state->debris.size(), 1u);
    EXPECT_EQ(state->debris[0], falling);
    EXPECT_EQ(falling->rotation, rotation + falling->spin);
}

TEST_F(PlayState, DrawsTheArenaInLayers) {
    emptyArena();
    // The made-up image name sets this debris apart from the triangles that the ship, the enemies
    // and the mines draw.
    auto loose = std::make_shared<Shard>(L"LooseTriangle", ThreeFloats(1.0f, 1.0f, 1.0f),
                                         TwoFloats(0.0f, 0.0f));
    state->debris.push_back(loose);
    addMine(TwoFloats(200.0f, 200.0f));
    addPlayerBullet(TwoFloats(300.0f, 200.0f), TwoFloats(0.0f, -1.0f));
    addEnemy(TwoFloats(400.0f, 200.0f));
    addEnemyBullet(TwoFloats(500.0f, 200.0f), TwoFloats(0.0f, 1.0f));
    auto pickup = std::make_shared<Pickup>(TwoFloats(600.0f, 200.0f));
    pickup->kind = 0;
    state->pickups.push_back(pickup);
    state->blobs.burst(TwoFloats(700.0f, 200.0f));
    // The held pickup is of another kind than the one lying in the arena, and it brings both the
    // icon and the "Ctrl-Z" hint into the frame.
    state->heldPickup = 1;
    state->banner.show(L"Paste");

    drawFrame();

    const std::vector<int> order = {
        firstCall(*drawer, "fillRect", L""),
        firstCall(*drawer, "drawRotatedImage", L"LooseTriangle"),
        firstCall(*drawer, "drawRotatedImage", L"MineTri0"),
        firstCall(*drawer, "drawRotatedImage", L"PlayerBullet"),
        firstCall(*drawer, "drawRotatedImage", L"EnemyTri0"),
        firstCall(*drawer, "drawRotatedImage", L"EnemyBullet"),
        firstCall(*drawer, "drawRotatedImage", L"PickupRing"),
        firstCall(*drawer, "drawRotatedImage", L"PlayerTri0"),
        firstCall(*drawer, "drawImage", L"Blob"),
        firstCall(*drawer, "drawImage", L"PickupBack"),
        firstCall(*drawer, "drawImage", L"PickupUndo"),
        firstCall(*drawer, "drawImage", L"Paste"),
    };
    for (std::size_t i = 0; i < order.size(); ++i) {
        SCOPED_TRACE(i);
        // This stops the test when a layer was not drawn, before its -1 could satisfy the order
        // check of the next pass.
        ASSERT_GE(order[i], 0);
        if (i > 0) {
            EXPECT_LT(order[i - 1], order[i]);
        }
    }
    const auto hint = textCalls(*drawer, L"Ctrl-Z");
    const auto scoreText = textCalls(*drawer, L"Score: 0");
    ASSERT_EQ(hint.size(), 1u);
    ASSERT_EQ(scoreText.size(), 1u);
    // Texts come after the last image, the key hint in Font1 first and the score in Font0 after
    // it.
    EXPECT_LT(order.back(), firstCall(*drawer, "drawText", L"Font1"));
    EXPECT_LT(firstCall(*drawer, "drawText", L"Font1"), firstCall(*drawer, "drawText", L"Font0"));
    // Nothing of game over while playing.
    EXPECT_EQ(drawer->callsTo("drawText").size(), 2u);
}

TEST_F(PlayState, DeadShipIsDrawnOnlyAsDebris) {
    emptyArena();
    drawFrame();
    // In an empty arena the rotated images are the ship's 4 triangles and nothing else.
    EXPECT_EQ(drawer->count("drawRotatedImage"), 4);
    addEnemyBullet(TwoFloats(640.0f, 360.0f), TwoFloats(0.0f, 0.0f));
    state->update();
    ASSERT_TRUE(state->player->dead);
    drawFrame();
    int shipTriangles = 0;
    for (const DrawCall& call : drawer->callsTo("drawRotatedImage")) {
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix and accepts each numbered ship triangle.
        shipTriangles += call.name.rfind(L"PlayerTri", 0) == 0 ? 1 : 0;
    }
    // The 4 triangles now come from the debris. If the dead ship were still drawn as well, there
    // would be 8.
    EXPECT_EQ(shipTriangles, 4);
}

TEST_F(PlayState, HeldPickupShowsItsIconAndKeyHint) {
    struct Case {
        int held;
        int clipboardCountdown;
        std::wstring image;
        TwoFloats offset;
        ThreeFloats colour;
        float alpha;
        std::wstring hint;
    };
    const ThreeFloats white(1.0f, 1.0f, 1.0f);
    // Offsets are measured from the panel's corner at (1152, 0), so the clipboard icon lands at
    // (1197, 39). While its countdown is above zero, the clipboard icon is tinted and half
    // transparent. A held value of -1 stands for no pickup.
    const Case cases[] = {
        {0, 0, L"PickupClipboard", {45.0f, 39.0f}, white, 1.0f, L"Ctrl-C/Ctrl-V"},
        {0, 60, L"PickupClipboard", {45.0f, 39.0f}, {1.0f, 0.5f, 0.5f}, 0.5f, L"Ctrl-C/Ctrl-V"},
        {1, 0, L"PickupUndo", {42.5f, 45.0f}, white, 1.0f, L"Ctrl-Z"},
        {2, 0, L"PickupSelectAll", {44.0f, 42.5f}, white, 1.0f, L"Ctrl-A/Delete"},
        {-1, 0, L"", {}, white, 1.0f, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held);
        emptyArena();
        state->heldPickup = c.held;
        state->bulletClipboardCountdown = c.clipboardCountdown;
        drawFrame();

        const auto images = drawer->callsTo("drawImage");
        ASSERT_GE(images.size(), 1u);
        EXPECT_EQ(images[0].name, L"PickupBack");
        EXPECT_EQ(images[0].points[0], TwoFloats(1152.0f, 0.0f));
        const auto texts = drawer->callsTo("drawText");
        // With nothing held the panel is still drawn, and the one text left is the score. There is
        // no second image to look at, so the case ends here.
        if (c.held < 0) {
            EXPECT_EQ(images.size(), 1u);
            ASSERT_EQ(texts.size(), 1u);
            continue;
        }
        ASSERT_EQ(images.size(), 2u);
        EXPECT_EQ(images[1].name, c.image);
        EXPECT_EQ(images[1].points[0], TwoFloats(1152.0f, 0.0f) + c.offset);
        EXPECT_EQ(images[1].points[1], TwoFloats(1.0f, 1.0f));
        EXPECT_EQ(images[1].colours[0], c.colour);
        EXPECT_FLOAT_EQ(images[1].numbers[0], c.alpha);

        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[0].text, c.hint);
        EXPECT_EQ(texts[0].name, L"Font1");
        // The hint box is 256 wide from x = 1088, so centred text lies around x = 1216, which is
        // 64 from the right edge of the screen.
        EXPECT_EQ(texts[0].points[0], TwoFloats(1088.0f, 140.0f));
        EXPECT_EQ(texts[0].numbers[0], 256.0f);
        EXPECT_EQ(texts[0].integers, (std::vector<int>{1, 1})); // centred, kept layout
    }
}

TEST_F(PlayState, ScoreIsDrawnEveryFrameFromTheCounter) {
    emptyArena();
    globalData->counter.add(L"Enemy Killed", 42, true);
    // No update runs between the change of the counter and this draw, so the text must be made
    // from the counter at drawing time.
    drawFrame();
    const auto texts = textCalls(*drawer, L"Score: 42");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].name, L"Font0");
    EXPECT_EQ(texts[0].points[0], TwoFloats(32.0f, 64.0f));
    EXPECT_EQ(texts[0].numbers[0], 512.0f);
    EXPECT_EQ(texts[0].integers, std::vector<int>{0}); // left-aligned, laid out afresh
}

TEST_F(PlayState, KillShakesTheScreenSidewaysForTwentyFrames) {
    emptyArena();
    addEnemy(TwoFloats(300.0f, 300.0f));
    addPlayerBullet(TwoFloats(300.0f, 310.0f), TwoFloats(0.0f, -1.0f));
    state->update();

    std::vector<float> shifts;
    // The loop draws without updating, so the shake has to run down by drawn frames. The ten
    // frames beyond the twenty show that it stops.
    for (int frame = 0; frame < 30; ++frame) {
        drawFrame();
        const auto moves = drawer->callsTo("translate");
        // The frame moves back where it started, after everything the shake moved.
        float left = 0.0f;
        for (const DrawCall& call : moves) {
            EXPECT_EQ(call.points[0].y, 0.0f);
            left += call.points[0].x;
        }
        EXPECT_EQ(left, 0.0f) << "frame " << frame;
        // Frames without a translation are left out, which makes the number of shifts the number
        // of shaken frames.
        if (!moves.empty()) {
            shifts.push_back(moves.front().points[0].x);
            if (shifts.back() != 0.0f) {
                EXPECT_EQ(drawer->calls.back().operation, "translate");
            }
        }
    }
    ASSERT_EQ(shifts.size(), 20u);
    const float twoPi = 6.2831855f;
    EXPECT_NEAR(shifts[0], 0.0f, 1e-5f);
    // The strength loses 0.05 per drawn frame and the sine moves on by a tenth of a turn. The
    // second frame gives 0.588 * 8 * 0.9, about 4.23, and the third 0.951 * 8 * 0.85, about 6.47.
    EXPECT_NEAR(shifts[1], std::sin(twoPi * 0.1f) * 8.0f * 0.9f, 1e-4f);
    EXPECT_NEAR(shifts[2], std::sin(twoPi * 0.2f) * 8.0f * 0.85f, 1e-4f);
    for (const float shift : shifts) {
        // The strength is already down to 0.95 in the first shaken frame, so no shift can be
        // larger than 8 * 0.95 = 7.6.
        EXPECT_LE(std::fabs(shift), 7.6f + 1e-4f);
    }
}

// Paused while the screen shakes, the veil covers the whole area and "Paused" is centred:
// the kept frame hands the veil no translation.
TEST_F(PlayState, APauseDuringTheShakeVeilsTheWholeScreen) {
    emptyArena();
    addEnemy(TwoFloats(300.0f, 300.0f));
    addPlayerBullet(TwoFloats(300.0f, 310.0f), TwoFloats(0.0f, -1.0f));
    state->update();
    // Four drawn frames bring the shake to a point where its shift is clearly not zero, so a
    // translation left in force would show up under the veil.
    for (int frame = 0; frame < 4; ++frame) {
        state->update();
        drawFrame();
    }
    state->keyDown(L"", L"p", 0);
    drawFrame();
    float shift = 0.0f;
    bool veiled = false;
    for (const DrawCall& call : drawer->calls) {
        if (call.operation == "translate") {
            // Adding up the translations in call order gives the offset in force at each later
            // call, so the veil and the text are checked against the offset they are drawn with.
            shift += call.points[0].x;
        } else if (call.operation == "fillRect" && call.points[0] == TwoFloats(0.0f, 0.0f) &&
                   call.points[1] == TwoFloats(1280.0f, 720.0f)) {
            veiled = true;
            EXPECT_EQ(shift, 0.0f);
        } else if (call.text == L"Paused") {
            EXPECT_EQ(shift, 0.0f);
        }
    }
    // Without this and the count below, the checks in the loop would pass even if neither the veil
    // nor the text had been drawn.
    EXPECT_TRUE(veiled);
    ASSERT_EQ(textCalls(*drawer, L"Paused").size(), 1u);
}

TEST_F(PlayState, EscapeReturnsToTheTitleAliveOrDead) {
    state->keyDown(L"Escape", L"Escape", 0);
    // The ship is alive, so the click must add nothing: the list still holds just the change made
    // by Escape.
    state->mouseDown(1, TwoFloats(10.0f, 10.0f));
    EXPECT_EQ(app.stateChanges, std::vector<std::wstring>{L"TitleScreen"});

    state->player->dead = true;
    state->keyDown(L"Escape", L"Escape", 0);
    EXPECT_EQ(app.stateChanges, (std::vector<std::wstring>{L"TitleScreen", L"TitleScreen"}));
}

TEST_F(PlayState, AnyClickAfterGameOverStartsANewRun) {
    state->player->dead = true;
    // After the ship's death a key other than Escape leaves the state alone; a mouse button is
    // what starts the new run.
    state->keyDown(L"", L"Space", 0);
    EXPECT_TRUE(app.stateChanges.empty());
    for (const int button : {1, 2, 3}) {
        app.stateChanges.clear();
        state->mouseDown(button, TwoFloats(10.0f, 10.0f));
        EXPECT_EQ(app.stateChanges, std::vector<std::wstring>{L"GamePlayState"});
    }
}

TEST_F(PlayState, MouseMovementSetsTheShipsTarget) {
    state->mouseMove(TwoFloats(100.0f, 50.0f));
    EXPECT_EQ(state->player->target, TwoFloats(100.0f, 50.0f));
}

TEST_F(PlayState, PickupAppearsWhenItsCountdownEnds) {
    emptyArena();
    // The first update brings the countdown to 1 and the second ends it, so the pickup must appear
    // in the second and not before.
    state->pickupCountdown = 2;
    state->update();
    EXPECT_TRUE(state->pickups.empty());

    // The test draws the two numbers ahead of time and then puts the generator back, so the update
    // draws the same ones. This holds as long as the update takes x before y and draws no other
    // random number before them.
    const std::uint32_t counter = GameRandom::getCounter();
    // A margin of 64 is kept on each side: 64 + 1152 = 1216 across and 64 + 592 = 656 down.
    const float x = 64.0f + GameRandom::next() * 1152.0f;
    const float y = 64.0f + GameRandom::next() * 592.0f;
    GameRandom::setCounter(counter);
    state->update();

    ASSERT_EQ(state->pickups.size(), 1u);
    EXPECT_EQ(state->pickups[0]->position, TwoFloats(x, y));
    EXPECT_EQ(state->contacts.back().lock(), state->pickups[0]);
    EXPECT_GE(state->pickupCountdown, 360);
    EXPECT_LE(state->pickupCountdown, 720);
}

TEST_F(PlayState, CollectingAPickupReplacesTheHeldOne) {
    emptyArena();
    state->heldPickup = 2;
    state->allSelected = true;
    auto pickup = std::make_shared<Pickup>(TwoFloats(660.0f, 380.0f));
    pickup->kind = 1;
    state->pickups.push_back(pickup);
    // A pickup needs both lists: pickups owns it, and contacts lets it meet the ship, whose centre
    // is about 28 away.
    state->contacts.push_back(pickup);

    state->update();

    EXPECT_EQ(state->heldPickup, 1);
    // The selection belonged to the pickup that was held before, so it must not carry over to the
    // new one.
    EXPECT_FALSE(state->allSelected);
    EXPECT_TRUE(state->pickups.empty());
    EXPECT_EQ(notes(4), 1);
}

} // namespace
