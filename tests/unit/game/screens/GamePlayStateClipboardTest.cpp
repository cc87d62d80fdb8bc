/*
 * Exercises the editing operations on a play state: cut, copy, paste and undo, both called
 * directly and chosen by the schedule, and the held pickups that turn key presses into edits. A
 * test empties the arena, places objects by hand, sets up clipboard, pickup or random counter,
 * triggers an operation and compares the resulting lists, banner, score or voices. Arena,
 * clipboard and undo point all live in one state object that emptyArena only partly resets, so
 * loops over cases must clear or rebuild what else the last case left behind. Scheduled edits are
 * repeatable because the random counter is set right before the call.
 */
#include "GamePlayStateFixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

class Clipboard : public GamePlayStateFixture {
protected:
    // A counter from which the schedule's first draw does not force an undo and the second
    // chooses edit k.
    static std::uint32_t counterChoosing(int k) {
        // Each trial repeats the schedule's draws in the schedule's order, one float and then one
        // integer, because swapping them would pick a counter for a different edit. The search has
        // no upper bound, so k must be a value nextInt(3) can give. It leaves GameRandom advanced,
        // so a caller has to set the returned counter again.
        for (std::uint32_t counter = 1;; ++counter) {
            GameRandom::setCounter(counter);
            const float undoDraw = GameRandom::next();
            const int choice = GameRandom::nextInt(3);
            if (undoDraw <= 0.95f && choice == k) {
                return counter;
            }
        }
    }

    // Live enemies far from the ship, in a row along the top.
    void fillEnemies(int n) {
        for (int i = 0; i < n; ++i) {
            // The column wraps after 100 enemies. With 97 the last one stands at x = 40 + 12 * 96
            // = 1192, so the largest count used here still fits in one row without stacking.
            addEnemy(TwoFloats(40.0f + 12.0f * static_cast<float>(i % 100), 40.0f));
        }
    }

    // Positions come in list order, so comparing the result with a vector checks the order of the
    // enemies as well as their places.
    std::vector<TwoFloats> enemyPositions() const {
        std::vector<TwoFloats> positions;
        for (const auto& enemy : state->enemies) {
            positions.push_back(enemy->position);
        }
        return positions;
    }
};

TEST_F(Clipboard, CutTakesEveryFourthObjectCountingFromTheLast) {
    struct Case {
        int n;
        std::vector<int> cut;
    };
    // Indices stand in the order the cut reaches them: with n = 9 it takes 8, then 4, then 0, and
    // the clipboard must hold them in that order.
    const Case cases[] = {{0, {}}, {1, {0}}, {4, {3}}, {5, {4, 0}}, {8, {7, 3}}, {9, {8, 4, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        emptyArena();
        std::vector<std::shared_ptr<Shard>> shards;
        for (int i = 0; i < c.n; ++i) {
            // The index is encoded in x, so object 8 stands at 500 and a position found in the
            // clipboard tells which object was taken.
            const float x = 100.0f + 50.0f * static_cast<float>(i);
            addEnemy(TwoFloats(x, 100.0f));
            addMine(TwoFloats(x, 600.0f));
            auto shard =
                std::make_shared<Shard>(L"EnemyTri0", ThreeFloats(1, 1, 1), TwoFloats(0, 0));
            shard->position = TwoFloats(x, 300.0f);
            state->debris.push_back(shard);
        }
        placePlayer(TwoFloats(700.0f, 400.0f));

        state->cut();

        // The clipboard is not cleared between cases, so these exact sizes also require that a cut
        // replaces the old contents instead of adding to them. They are asserted because the loop
        // below indexes by them.
        ASSERT_EQ(state->clipboard.enemies.size(), c.cut.size());
        ASSERT_EQ(state->clipboard.mines.size(), c.cut.size());
        ASSERT_EQ(state->clipboard.shards.size(), c.cut.size());
        for (std::size_t k = 0; k < c.cut.size(); ++k) {
            const float x = 100.0f + 50.0f * static_cast<float>(c.cut[k]);
            EXPECT_EQ(state->clipboard.enemies[k]->position, TwoFloats(x, 100.0f));
            EXPECT_EQ(state->clipboard.mines[k]->position, TwoFloats(x, 600.0f));
            EXPECT_EQ(state->clipboard.shards[k]->position, TwoFloats(x, 300.0f));
        }
        // The survivors have to keep their original order. With n = 5 the cut takes 4 and 0, which
        // leaves x = 150, 200 and 250.
        std::vector<TwoFloats> left;
        for (int i = 0; i < c.n; ++i) {
            if (std::find(c.cut.begin(), c.cut.end(), i) == c.cut.end()) {
                left.push_back(TwoFloats(100.0f + 50.0f * static_cast<float>(i), 100.0f));
            }
        }
        EXPECT_EQ(enemyPositions(), left);
        EXPECT_EQ(state->mines.size(), left.size());
        EXPECT_EQ(state->debris.size(), left.size());
        EXPECT_EQ(state->clipboard.playerPosition, TwoFloats(700.0f, 400.0f));
        EXPECT_EQ(state->banner.getImage(), L"Cut");
        // A cut object is removed without being killed, so it brings no score.
        EXPECT_EQ(score(), 0);
    }
}

TEST_F(Clipboard, PasteShiftsByThePlayersMovementAndKeepsClearOfTheShip) {
    emptyArena();
    // Copied with the ship at (540, 310); it is now at (640, 360).
    state->clipboard.playerPosition = TwoFloats(540.0f, 310.0f);
    // The shift is (100, 50). The third point lands at (512, 360) and the fourth at (511, 360),
    // 129 from the ship, so the two straddle the clearance and show that a distance of exactly 128
    // is still too near.
    for (const TwoFloats p : {TwoFloats(100.0f, 100.0f), TwoFloats(540.0f, 310.0f),
                              TwoFloats(412.0f, 310.0f), TwoFloats(411.0f, 310.0f)}) {
        state->clipboard.enemies.push_back(std::make_shared<Enemy>(p));
    }
    // The second mine lands at (660, 370), about 22 from the ship, and is dropped by the same
    // clearance rule as the enemies.
    for (const TwoFloats p : {TwoFloats(1000.0f, 600.0f), TwoFloats(560.0f, 320.0f)}) {
        state->clipboard.mines.push_back(std::make_shared<Mine>(p));
    }

    state->paste();

    // (540, 310) lands on the ship and (412, 310) exactly 128 from it: both stay out.
    EXPECT_EQ(enemyPositions(),
              (std::vector<TwoFloats>{TwoFloats(200.0f, 150.0f), TwoFloats(511.0f, 360.0f)}));
    ASSERT_EQ(state->mines.size(), 1u);
    EXPECT_EQ(state->mines[0]->position, TwoFloats(1100.0f, 650.0f));
    // Shards hold absolute positions, so they must be moved along with their owner. Each is
    // expected at the owner's centre less 32 on both axes, plus its own offset.
    EXPECT_EQ(state->mines[0]->shards[0]->position,
              TwoFloats(1100.0f - 32.0f, 650.0f - 32.0f) + state->mines[0]->shards[0]->offset);
    for (const auto& enemy : state->enemies) {
        // Pasted enemies begin at the start of their fade-in, unlike those of addEnemy, which are
        // made tangible at once.
        EXPECT_EQ(enemy->appear, 0.0f);
        EXPECT_EQ(enemy->shards[0]->position,
                  enemy->position - TwoFloats(32.0f, 32.0f) + enemy->shards[0]->offset);
    }
    // emptyArena leaves the player as the first contact. The two pasted enemies and then the mine
    // follow, which puts the first enemy at index 1 and the mine at index 3.
    EXPECT_EQ(state->contacts.size(), 4u);
    EXPECT_EQ(state->contacts[1].lock(), state->enemies[0]);
    EXPECT_EQ(state->contacts[3].lock(), state->mines[0]);
    // The clipboard keeps its own objects for the next paste.
    ASSERT_EQ(state->clipboard.enemies.size(), 4u);
    // Sharing the object would let the game move the clipboard's copy, and a second paste would
    // then start from a shifted place.
    EXPECT_NE(state->clipboard.enemies[0], state->enemies[0]);
    EXPECT_EQ(state->clipboard.enemies[0]->position, TwoFloats(100.0f, 100.0f));
    EXPECT_EQ(state->banner.getImage(), L"Paste");
    EXPECT_EQ(notes(2), 1);
}

TEST_F(Clipboard, PasteRightAfterCopyDuplicatesEverythingAwayFromTheShip) {
    emptyArena();
    addEnemy(TwoFloats(100.0f, 100.0f));
    addEnemy(TwoFloats(700.0f, 380.0f));
    addMine(TwoFloats(900.0f, 500.0f));

    state->copy();
    // The ship has not moved since the copy, so the shift is zero and duplicates land on their
    // originals. The enemy at (700, 380) is only about 63 from the ship at (640, 360), so it gets
    // no duplicate.
    state->paste();

    EXPECT_EQ(enemyPositions(),
              (std::vector<TwoFloats>{TwoFloats(100.0f, 100.0f), TwoFloats(700.0f, 380.0f),
                                      TwoFloats(100.0f, 100.0f)}));
    ASSERT_EQ(state->mines.size(), 2u);
    EXPECT_EQ(state->mines[1]->position, TwoFloats(900.0f, 500.0f));
    // The original stays tangible while its duplicate fades in from zero.
    EXPECT_EQ(state->enemies[0]->appear, 1.0f);
    EXPECT_EQ(state->enemies[2]->appear, 0.0f);
}

TEST_F(Clipboard, PastedTriangleNearAnEnemysBoxCornerIsAbsorbed) {
    struct Case {
        TwoFloats fromCorner;
        bool absorbed;
    };
    // Offsets are from the corner (468, 468) of the enemy's box. Lengths 10 and 15.9 are absorbed
    // and 16 is not. The pair (12, 12) is about 17 long although each part is below 16, so the
    // limit is a straight-line distance and not one per axis.
    const Case cases[] = {{{10.0f, 0.0f}, true},
                          {{0.0f, -15.9f}, true},
                          {{16.0f, 0.0f}, false},
                          {{12.0f, 12.0f}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fromCorner.x) + "," + std::to_string(c.fromCorner.y));
        emptyArena();
        // emptyArena leaves the clipboard alone, so without this the triangles of earlier cases
        // would be pasted again.
        state->clipboard.clear();
        auto enemy = addEnemy(TwoFloats(500.0f, 500.0f));
        const float speed = enemy->speed;
        // The ship moved since the copy: the test looks at the unshifted triangle.
        state->clipboard.playerPosition = TwoFloats(540.0f, 310.0f);
        auto loose = std::make_shared<Shard>(L"EnemyTri2", ThreeFloats(1, 1, 1), TwoFloats(0, 0));
        loose->position = TwoFloats(468.0f, 468.0f) + c.fromCorner;
        state->clipboard.shards.push_back(loose);

        state->paste();

        if (c.absorbed) {
            // An enemy starts with five shards, so the absorbed one is found at index 5. It is a
            // copy, and it sits at the clipboard's unshifted position, while a triangle that is
            // not absorbed joins the debris shifted by (100, 50).
            ASSERT_EQ(enemy->shards.size(), 6u);
            EXPECT_NE(enemy->shards[5], loose);
            EXPECT_EQ(enemy->shards[5]->position, loose->position);
            // Taking on a triangle slows the enemy to three quarters of its speed.
            EXPECT_FLOAT_EQ(enemy->speed, speed * 0.75f);
            EXPECT_TRUE(state->debris.empty());
        } else {
            EXPECT_EQ(enemy->shards.size(), 5u);
            EXPECT_EQ(enemy->speed, speed);
            ASSERT_EQ(state->debris.size(), 1u);
            EXPECT_EQ(state->debris[0]->position, loose->position + TwoFloats(100.0f, 50.0f));
        }
    }
}

TEST_F(Clipboard, FirstEnemyInListOrderTakesTheTriangle) {
    emptyArena();
    auto first = addEnemy(TwoFloats(300.0f, 300.0f));
    auto second = addEnemy(TwoFloats(300.0f, 300.0f));
    state->clipboard.playerPosition = TwoFloats(640.0f, 360.0f);
    auto loose = std::make_shared<Shard>(L"EnemyTri2", ThreeFloats(1, 1, 1), TwoFloats(0, 0));
    // This is exactly the box corner of both enemies, 300 - 32 on each axis. Both are equally
    // near, so only their order in the list can decide.
    loose->position = TwoFloats(268.0f, 268.0f);
    state->clipboard.shards.push_back(loose);

    state->paste();

    EXPECT_EQ(first->shards.size(), 6u);
    EXPECT_EQ(second->shards.size(), 5u);
}

TEST_F(Clipboard, ScheduledEditResetsToTheStartingFormationAtNinetySevenOrNone) {
    struct Case {
        int n;
        bool undo;
    };
    // The counts bracket both thresholds: 97 and 0 force the undo, while their neighbours 96 and 1
    // leave the choice to the draw.
    for (const Case c : {Case{97, true}, Case{0, true}, Case{96, false}, Case{1, false}}) {
        SCOPED_TRACE(c.n);
        // A fresh state gives each case an untouched undo point and a zero score. Otherwise the
        // formation member pushed below would pile up from case to case.
        SetUp();
        emptyArena();
        fillEnemies(c.n);
        addMine(TwoFloats(1000.0f, 600.0f));
        state->clipboard.enemies.push_back(std::make_shared<Enemy>(TwoFloats(100.0f, 600.0f)));
        // A formation member that would land on the moved ship is left out.
        state->undoPoint.enemies.push_back(std::make_shared<Enemy>(TwoFloats(650.0f, 370.0f)));
        placePlayer(TwoFloats(740.0f, 360.0f));
        // Edit 1 pastes whether or not a paste is due, so an Undo banner in this test has to come
        // from the number of enemies.
        GameRandom::setCounter(counterChoosing(1));

        state->performScheduledEdit();

        if (c.undo) {
            EXPECT_EQ(state->banner.getImage(), L"Undo");
            // The undo point holds 17 enemies by now. The added one would land at (750, 370),
            // about 14 from the ship at (740, 360), and is dropped. It was the last in the list,
            // so the first 16 indices still match.
            ASSERT_EQ(state->enemies.size(), 16u);
            ASSERT_EQ(state->mines.size(), 8u);
            for (std::size_t i = 0; i < 16; ++i) {
                EXPECT_EQ(state->enemies[i]->position,
                          state->undoPoint.enemies[i]->position + TwoFloats(100.0f, 0.0f));
            }
            EXPECT_EQ(state->mines[0]->position,
                      state->undoPoint.mines[0]->position + TwoFloats(100.0f, 0.0f));
            EXPECT_FALSE(state->pasteDue);
            // Removed enemies were not killed: nothing scores or explodes.
            state->update();
            EXPECT_EQ(score(), 0);
            EXPECT_TRUE(state->blobs.particles.empty());
        } else {
            EXPECT_EQ(state->banner.getImage(), L"Paste");
            // The one enemy on the clipboard has been added to the n already there.
            EXPECT_EQ(state->enemies.size(), static_cast<std::size_t>(c.n) + 1u);
        }
        EXPECT_GE(state->editCountdown, 120);
        EXPECT_LE(state->editCountdown, 240);
    }
}

TEST_F(Clipboard, ScheduledEditResetsWhenTheMinesPassTheirLimit) {
    // Up to the limit the schedule draws and decides exactly as with a few mines; one more and
    // the arena goes back to the starting formation without drawing for an edit.
    struct Outcome {
        std::wstring edit;
        std::size_t mines;
        std::uint32_t counterAfter;
        int editCountdown;
    };
    // Runs one scheduled edit on a new state and copies out what is compared later, because the
    // next call's SetUp replaces the state. The 20 enemies stay clear of the counts that force an
    // undo by themselves.
    const auto editWith = [&](std::size_t mines) {
        SetUp();
        emptyArena();
        fillEnemies(20);
        for (std::size_t i = 0; i < mines; ++i) {
            addMine(TwoFloats(40.0f + static_cast<float>(i % 100) * 12.0f,
                              600.0f + static_cast<float>(i / 100) * 12.0f));
        }
        state->clipboard.enemies.push_back(std::make_shared<Enemy>(TwoFloats(100.0f, 300.0f)));
        GameRandom::setCounter(counterChoosing(1));
        state->performScheduledEdit();
        return Outcome{state->banner.getImage(), state->mines.size(), GameRandom::getCounter(),
                       state->editCountdown};
    };

    const Outcome few = editWith(1);
    const Outcome atLimit = editWith(GamePlayState::mineLimit);
    // This run must come last: the checks of undoPoint and pasteDue at the end read the state it
    // leaves behind.
    const Outcome overLimit = editWith(GamePlayState::mineLimit + 1);

    EXPECT_EQ(few.edit, L"Paste");
    EXPECT_EQ(atLimit.edit, L"Paste");
    EXPECT_EQ(atLimit.mines, GamePlayState::mineLimit);
    // Equal counters mean that both runs used up the same number of draws, so reaching the limit
    // exactly has not disturbed the random sequence.
    EXPECT_EQ(atLimit.counterAfter, few.counterAfter);
    EXPECT_EQ(atLimit.editCountdown, few.editCountdown);

    EXPECT_EQ(overLimit.edit, L"Undo");
    EXPECT_EQ(overLimit.mines, state->undoPoint.mines.size());
    EXPECT_FALSE(state->pasteDue);
}

TEST_F(Clipboard, ScheduledEditChoosesByDrawAndPasteDue) {
    struct Case {
        int k;
        bool pasteDue;
        int n;
        std::wstring edit;
        bool pasteDueAfter;
    };
    // With a paste due, every draw pastes and clears the flag. Otherwise draw 0 copies and draw 1
    // pastes, while draw 2 cuts at 40 enemies and pastes at 32. The copy and both results of draw
    // 2 leave a paste due.
    const Case cases[] = {
        {0, true, 20, L"Paste", false}, {0, false, 20, L"Copy", true},
        {1, true, 20, L"Paste", false}, {1, false, 20, L"Paste", false},
        {2, false, 40, L"Cut", true},   {2, false, 32, L"Paste", true},
        {2, true, 40, L"Paste", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.k) + (c.pasteDue ? " due " : " not due ") +
                     std::to_string(c.n));
        emptyArena();
        fillEnemies(c.n);
        state->clipboard.clear();
        state->clipboard.enemies.push_back(std::make_shared<Enemy>(TwoFloats(100.0f, 600.0f)));
        // Several cases in a row expect Paste, so another image is shown first. An edit that
        // failed to change the banner would otherwise pass on the last case's picture.
        state->banner.show(L"GameOver");
        state->pasteDue = c.pasteDue;
        GameRandom::setCounter(counterChoosing(c.k));

        state->performScheduledEdit();

        EXPECT_EQ(state->banner.getImage(), c.edit);
        EXPECT_EQ(state->pasteDue, c.pasteDueAfter);
    }
}

TEST_F(Clipboard, ConsecutiveEditNotesNeverShareAnEighthOfTheRange) {
    state->lastNote = 3.5f;
    for (int i = 0; i < 200; ++i) {
        const float before = state->lastNote;
        state->playClipboardNote();
        // Truncation gives the eighth a note lies in: after 3.5, which lies in eighth 3, the next
        // note must fall outside 3 up to 4.
        EXPECT_NE(static_cast<int>(state->lastNote), static_cast<int>(before));
        EXPECT_GT(state->lastNote, 0.0f);
        EXPECT_LE(state->lastNote, 8.0f);
    }
    // The voices are never rendered here, so they stay busy: all 32 were asked for.
    EXPECT_EQ(notes(2), 32);
}

TEST_F(Clipboard, UndoPickupNeedsCtrlAloneWithZ) {
    struct Case {
        std::wstring key;
        int modifier;
        bool undoes;
    };
    // Only the lower-case z with modifier 1 undoes. Every other row must leave arena, pickup and
    // due paste as they were.
    const Case cases[] = {
        {L"z", 1, true},  {L"z", 2, false}, {L"z", 0, false}, {L"z", 3, false},
        {L"z", 4, false}, {L"Z", 1, false}, {L"y", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key.begin(), c.key.end()) + std::to_string(c.modifier));
        emptyArena();
        addEnemy(TwoFloats(100.0f, 100.0f));
        // Pickup 1 is the one that undoes. It is used up by doing so, which sets heldPickup to -1,
        // the value for holding nothing.
        state->heldPickup = 1;
        state->pasteDue = true;

        state->keyDown(L"", c.key, c.modifier);

        EXPECT_EQ(state->enemies.size(), c.undoes ? 16u : 1u);
        EXPECT_EQ(state->mines.size(), c.undoes ? 8u : 0u);
        EXPECT_EQ(state->heldPickup, c.undoes ? -1 : 1);
        // An undo also cancels a paste that was due.
        EXPECT_EQ(state->pasteDue, !c.undoes);
    }
}

TEST_F(Clipboard, SelectAllThenDeleteKillsWhatWasSelected) {
    struct Case {
        std::wstring key;
        int modifier;
    };
    // Either key deletes, and the modifier held with it does not matter.
    for (const Case& c : {Case{L"Delete", 0}, Case{L"Backspace", 2}, Case{L"Delete", 3}}) {
        SCOPED_TRACE(std::string(c.key.begin(), c.key.end()) + std::to_string(c.modifier));
        SetUp();
        emptyArena();
        auto a = addEnemy(TwoFloats(100.0f, 100.0f));
        auto b = addEnemy(TwoFloats(1100.0f, 100.0f));
        auto mine = addMine(TwoFloats(100.0f, 600.0f));
        state->heldPickup = 2;

        // Nothing is selected yet, and Ctrl with Shift is not Ctrl.
        state->keyDown(L"", c.key, c.modifier);
        state->keyDown(L"", L"a", 2);
        EXPECT_EQ(state->heldPickup, 2);
        EXPECT_FALSE(state->allSelected);
        EXPECT_FALSE(a->dead);

        state->keyDown(L"", L"a", 1);
        EXPECT_TRUE(state->allSelected);
        EXPECT_TRUE(a->selected && b->selected && mine->selected);
        EXPECT_EQ(a->shards[0]->colour.z, 1.0f);
        EXPECT_FALSE(a->dead);

        // This enemy arrives after the selection and must survive, because deleting goes by each
        // object's selected flag and not by what is in the arena at that moment.
        auto latecomer = addEnemy(TwoFloats(600.0f, 100.0f));
        state->keyDown(L"", c.key, c.modifier);
        EXPECT_TRUE(a->dead && b->dead && mine->dead);
        EXPECT_FALSE(latecomer->dead);
        EXPECT_EQ(state->heldPickup, -1);

        // The key press only marks objects as dead. Removing them, scoring and the explosions
        // happen in the next update, which is why those checks follow it.
        state->update();
        EXPECT_EQ(state->enemies.size(), 1u);
        EXPECT_TRUE(state->mines.empty());
        // Three objects were removed for a score of 2, so not every removal counts.
        EXPECT_EQ(score(), 2);
        EXPECT_EQ(state->blobs.particles.size(), 24u);
    }
}

TEST_F(Clipboard, ClipboardPickupCopiesAndPastesTheShipsBullets) {
    emptyArena();
    addPlayerBullet(TwoFloats(100.0f, 300.0f), TwoFloats(0.0f, -1.0f));
    addPlayerBullet(TwoFloats(200.0f, 300.0f), TwoFloats(1.0f, 0.0f));
    state->heldPickup = 0;

    state->keyDown(L"", L"c", 2);
    EXPECT_TRUE(state->bulletClipboard.empty());
    state->keyDown(L"", L"c", 1);
    ASSERT_EQ(state->bulletClipboard.size(), 2u);
    // The first copy starts the pickup's clock, which each update lowers by one: 120 is down to
    // 100 after the 20 frames below.
    EXPECT_EQ(state->bulletClipboardCountdown, 120);

    for (int frame = 0; frame < 20; ++frame) {
        state->update();
    }
    EXPECT_EQ(state->bulletClipboardCountdown, 100);
    // Copying again takes the bullets' new places but does not restart the clock, so repeated
    // copies cannot prolong the pickup.
    state->keyDown(L"", L"c", 1);
    EXPECT_EQ(state->bulletClipboardCountdown, 100);

    state->keyDown(L"", L"v", 1);
    ASSERT_EQ(state->playerBullets.size(), 4u);
    // The copies fly from where the originals were when copied.
    EXPECT_EQ(state->playerBullets[2]->position, TwoFloats(100.0f, 60.0f));
    // Bullets cover 12 units a frame. Twenty frames take the first from y = 300 to 60 and the
    // second from x = 200 to 440, so the paste uses the second copy and not the first.
    EXPECT_EQ(state->playerBullets[3]->position, TwoFloats(440.0f, 300.0f));
    EXPECT_EQ(state->playerBullets[3]->direction, TwoFloats(1.0f, 0.0f));
    // A pasted bullet must be registered as a contact too, not just added to the list of bullets.
    EXPECT_EQ(state->contacts.back().lock(), state->playerBullets[3]);
}

TEST_F(Clipboard, ClipboardPickupRunsOutOnlyAfterItsFirstCopy) {
    emptyArena();
    state->heldPickup = 0;
    // Far more frames than the clock's 120, to show that holding the pickup unused costs nothing.
    for (int frame = 0; frame < 500; ++frame) {
        state->update();
    }
    EXPECT_EQ(state->heldPickup, 0);

    addPlayerBullet(TwoFloats(100.0f, 300.0f), TwoFloats(0.0f, 1.0f));
    state->keyDown(L"", L"c", 1);
    // The pickup is still held after 119 updates and gone after the 120th.
    for (int frame = 0; frame < 119; ++frame) {
        state->update();
    }
    EXPECT_EQ(state->heldPickup, 0);
    state->update();
    EXPECT_EQ(state->heldPickup, -1);
    drawFrame();
    EXPECT_EQ(drawer->callsTo("drawImage").size(), 1u);
    EXPECT_EQ(drawer->callsTo("drawText").size(), 1u);

    // A later clipboard pickup can still paste what was copied before.
    state->heldPickup = 0;
    // The bullet clipboard outlives the pickup that filled it. The pasted bullet starts at the
    // place of the copy, not where its original has flown since.
    state->keyDown(L"", L"v", 1);
    EXPECT_EQ(state->playerBullets.back()->position, TwoFloats(100.0f, 300.0f));
}

TEST_F(Clipboard, ANewClipboardPickupDoesNotInheritTheOldOnesClock) {
    emptyArena();
    state->heldPickup = 0;
    addPlayerBullet(TwoFloats(100.0f, 300.0f), TwoFloats(0.0f, 1.0f));
    state->keyDown(L"", L"c", 1);
    // This uses up half of the 120 frames, so an inherited clock would run out well within the 500
    // frames below.
    for (int frame = 0; frame < 60; ++frame) {
        state->update();
    }
    ASSERT_GT(state->bulletClipboardCountdown, 0);

    auto pickup = std::make_shared<Pickup>(TwoFloats(900.0f, 600.0f));
    pickup->kind = 0;
    // A pickup already marked as collected is taken up by the next update, without steering the
    // ship to it.
    pickup->collected = true;
    state->pickups.push_back(pickup);
    state->update();
    EXPECT_EQ(state->heldPickup, 0);
    // Zero means that the clock is not running, and it stays so until this pickup's own first
    // copy.
    EXPECT_EQ(state->bulletClipboardCountdown, 0);
    for (int frame = 0; frame < 500; ++frame) {
        state->update();
    }
    EXPECT_EQ(state->heldPickup, 0) << "ran out before its first copy";
}

TEST_F(Clipboard, PickupKeysDoNothingWithoutAPickupOrAfterGameOver) {
    emptyArena();
    // One enemy serves as the witness: an undo would bring the count to 16.
    addEnemy(TwoFloats(100.0f, 100.0f));
    state->keyDown(L"", L"z", 1);
    state->keyDown(L"", L"a", 1);
    EXPECT_EQ(state->enemies.size(), 1u);
    EXPECT_FALSE(state->allSelected);

    state->heldPickup = 1;
    state->player->dead = true;
    // The pickup is held and the keys are right, so only the dead ship can be what stops the undo.
    state->keyDown(L"Action", L"z", 1);
    EXPECT_EQ(state->enemies.size(), 1u);
    EXPECT_EQ(state->heldPickup, 1);
}

} // namespace
