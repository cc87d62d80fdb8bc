// The arena's clipboard: copy, cut, paste and undo of enemies, mines and debris, the schedule
// on which the arena edits itself, and the keys of the pickups that lend the player the same
// commands.
#include "screens/GamePlayState.h"

#include "GameRandom.h"
#include "arena/ArenaMemory.h"
#include "arena/Enemy.h"
#include "arena/Mine.h"
#include "arena/Player.h"
#include "arena/PlayerBullet.h"
#include "arena/Shard.h"
#include "audio/GlintmereSounder.h"
#include "helper/DebugFile.h"

#include <cmath>

namespace {

// Nothing is pasted this close to the ship, so an edit never drops an enemy onto it.
constexpr float keepClear = 128.0f;
// A pasted triangle this close to an enemy's box corner is taken in by that enemy.
constexpr float absorbReach = 16.0f;

float distance(const TwoFloats& a, const TwoFloats& b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

// Every fourth element counting from the last, highest index first, moved out of list.
template <typename T>
void cutEveryFourth(std::vector<std::shared_ptr<T>>& list, std::vector<std::shared_ptr<T>>& into) {
    // Counting down keeps the lower indices valid after each erase: with ten elements, 9, 5 and 1
    // go. A list of one to four loses its last element. The signed index lets the loop end below
    // zero, where an unsigned one would wrap round.
    for (auto i = static_cast<long>(list.size()) - 1; i >= 0; i -= 4) {
        into.push_back(makeArenaObject<T>(*list[i]));
        list.erase(list.begin() + i);
    }
}

} // namespace

void GamePlayState::playClipboardNote() {
    float r = lastNote;
    // Consecutive edits never share an eighth of the note range.
    while (static_cast<int>(r) == static_cast<int>(lastNote)) {
        r = 8.0f * GameRandom::next();
    }
    // There may be no sounder; the note is remembered all the same.
    if (sounder) {
        sounder->clipboardAction(r * 0.125f);
    }
    lastNote = r;
}

// Replaces the clipboard with deep copies, so later changes to the arena don't reach it. The arena
// keeps its objects, unlike in cut().
void GamePlayState::copy() {
    clipboard.clear();
    for (const auto& enemy : enemies) {
        // Copy before flashing: a copied shard takes the current colour as its own, so copies made
        // after the flash would stay white.
        clipboard.enemies.push_back(makeArenaObject<Enemy>(*enemy));
        enemy->flash();
    }
    for (const auto& mine : mines) {
        clipboard.mines.push_back(makeArenaObject<Mine>(*mine));
        mine->flash();
    }
    for (const auto& shard : debris) {
        clipboard.shards.push_back(makeArenaObject<Shard>(*shard));
    }
    // paste() measures from this point to put the formation back in the same place relative to the
    // ship.
    clipboard.playerPosition = *player->getPosition();
    banner.show(L"Copy");
    playClipboardNote();
}

// Takes roughly a quarter of each list out of the arena and leaves it on the clipboard, for a
// later paste() to bring back.
void GamePlayState::cut() {
    clipboard.clear();
    cutEveryFourth(enemies, clipboard.enemies);
    cutEveryFourth(mines, clipboard.mines);
    cutEveryFourth(debris, clipboard.shards);
    clipboard.playerPosition = *player->getPosition();
    banner.show(L"Cut");
    playClipboardNote();
}

// Pastes fresh copies, so one clipboard can be pasted many times. Enemies go in before debris,
// which means that an enemy pasted in this call can also take in a triangle from it.
void GamePlayState::paste() {
    const TwoFloats playerPosition = *player->getPosition();
    // With the ship at (640, 360) when copied and at (300, 200) now, the offset is (-340, -160),
    // and an enemy copied at (840, 360) lands at (500, 200), still 200 to the right of the ship.
    const TwoFloats offset = playerPosition - clipboard.playerPosition;

    for (const auto& original : clipboard.enemies) {
        // The offset cancels out here: what counts is the distance from the ship at copy time, so
        // an enemy copied within 128 units of it is left out of each paste.
        if (distance(original->position + offset, playerPosition) > keepClear) {
            auto enemy = makeArenaObject<Enemy>(*original);
            enemy->moveBy(offset);
            enemies.push_back(enemy);
            // The enemy must be in both lists: contacts takes it into the contact tests, though it
            // stays intangible until its fade-in is done.
            contacts.push_back(enemy);
        }
    }
    for (const auto& original : clipboard.mines) {
        if (distance(original->position + offset, playerPosition) > keepClear) {
            auto mine = makeArenaObject<Mine>(*original);
            mine->moveBy(offset);
            mines.push_back(mine);
            contacts.push_back(mine);
        }
    }
    for (const auto& original : clipboard.shards) {
        // The absorb test looks at where the triangle was copied, not where it lands.
        const TwoFloats at = original->position;
        // A plain pointer is enough, since enemies doesn't change while the shards are handled.
        // The first enemy in list order wins, even if a later one is nearer.
        Enemy* taker = nullptr;
        for (const auto& enemy : enemies) {
            if (distance(enemy->position - TwoFloats(32.0f, 32.0f), at) < absorbReach) {
                taker = enemy.get();
                break;
            }
        }
        if (taker != nullptr) {
            // Not moved by the offset: absorb() works out the shard's place in the enemy's box
            // from the position it was copied at.
            taker->absorb(makeArenaObject<Shard>(*original));
        } else {
            auto shard = makeArenaObject<Shard>(*original);
            shard->moveBy(offset);
            // Debris needs no clearance test and no entry in contacts, because a Shard is not a
            // Collidable.
            debris.push_back(shard);
        }
    }

    banner.show(L"Paste");
    playClipboardNote();
}

// Adds the formation of undoPoint, shifted to follow the ship as in paste(), but without letting
// enemies absorb its debris. It removes nothing itself: callers clear enemies and mines first, or
// the old ones would stay beside the restored ones. Debris already flying is kept.
void GamePlayState::undo() {
    const TwoFloats playerPosition = *player->getPosition();
    const TwoFloats offset = playerPosition - undoPoint.playerPosition;

    for (const auto& original : undoPoint.enemies) {
        if (distance(original->position + offset, playerPosition) > keepClear) {
            auto enemy = makeArenaObject<Enemy>(*original);
            enemy->moveBy(offset);
            enemies.push_back(enemy);
            contacts.push_back(enemy);
        }
    }
    for (const auto& original : undoPoint.mines) {
        if (distance(original->position + offset, playerPosition) > keepClear) {
            auto mine = makeArenaObject<Mine>(*original);
            mine->moveBy(offset);
            mines.push_back(mine);
            contacts.push_back(mine);
        }
    }
    for (const auto& original : undoPoint.shards) {
        auto shard = makeArenaObject<Shard>(*original);
        shard->moveBy(offset);
        debris.push_back(shard);
    }

    banner.show(L"Undo");
    playClipboardNote();
}

// Makes one edit and draws the wait until the next. pasteDue carries over between calls, so that a
// copy or cut tends to be followed by a paste.
void GamePlayState::performScheduledEdit() {
    const auto n = enemies.size();
    // Without copied enemies a paste would bring none, so the first edit has to be a copy.
    if (clipboard.enemies.empty()) {
        copy();
    } else if (n > 96 || n == 0 || mines.size() > mineLimit || GameRandom::next() > 0.95f) {
        // Too many, or none left: back to the starting formation.
        enemies.clear();
        mines.clear();
        undo();
        pasteDue = false;
    } else {
        // Three equally likely choices; the rare draw of 3 is folded into the last.
        int k = GameRandom::nextInt(3);
        if (k == 3) {
            k = 2;
        }
        // Choice 0 alternates between copy and paste, choice 1 pastes whatever came before, and
        // choice 2 cuts or pastes.
        if (k == 0) {
            if (pasteDue) {
                paste();
            } else {
                copy();
            }
            pasteDue = !pasteDue;
        } else if (k == 1) {
            paste();
            pasteDue = false;
        } else {
            // Cutting waits for more than 32 enemies, so a thin arena is filled instead. With 40
            // enemies and no paste due, ten are cut, 30 stay and a paste falls due.
            if (!pasteDue && n > 32) {
                cut();
            } else {
                paste();
            }
            pasteDue = !pasteDue;
        }
    }
    // Gives 120 to 240 counts between edits.
    editCountdown = 120 + GameRandom::nextInt(120);
}

// What a key does depends on the pickup held; with -1, none is held and keys are ignored.
void GamePlayState::handlePickupKey(const std::wstring& keyName, int modifier) {
    // Ctrl counts only on its own: with Shift, Alt or Meta the key reports another code.
    const bool ctrl = modifier == 1;
    switch (heldPickup) {
    case 0:
        if (ctrl && keyName == L"c") {
            // Each copy replaces the last one, and copying with no bullets in flight leaves an
            // empty clipboard.
            bulletClipboard.clear();
            for (const auto& bullet : playerBullets) {
                bulletClipboard.push_back(std::make_shared<PlayerBullet>(*bullet));
            }
            // The first copy starts the pickup's clock; later copies do not reset it.
            if (bulletClipboardCountdown == 0) {
                bulletClipboardCountdown = 120;
            }
            logEntry("GamePlayState: Ctrl-C copied ", bulletClipboard.size(), " bullets.");
        } else if (ctrl && keyName == L"v") {
            // Bullets reappear exactly where they were copied, with no shift towards the ship. The
            // clipboard is kept, so the key can be used again while the pickup lasts.
            for (const auto& original : bulletClipboard) {
                auto bullet = std::make_shared<PlayerBullet>(*original);
                playerBullets.push_back(bullet);
                contacts.push_back(bullet);
            }
            logEntry("GamePlayState: Ctrl-V pasted ", bulletClipboard.size(), " bullets.");
        }
        break;
    case 1:
        if (ctrl && keyName == L"z") {
            // undo() only adds, so the present enemies and mines have to go first.
            enemies.clear();
            mines.clear();
            undo();
            pasteDue = false;
            // One use spends this pickup.
            heldPickup = -1;
            logEntry("GamePlayState: Ctrl-Z brought back ", enemies.size(), " enemies and ",
                     mines.size(), " mines.");
        }
        break;
    case 2:
        // This pickup takes two steps: Ctrl-A marks what is in the arena now, then a delete key,
        // with or without modifiers, kills what is marked. Objects pasted in between start
        // unselected and survive.
        if (!allSelected) {
            if (ctrl && keyName == L"a") {
                allSelected = true;
                for (const auto& enemy : enemies) {
                    enemy->select();
                }
                for (const auto& mine : mines) {
                    mine->select();
                }
                logEntry("GamePlayState: Ctrl-A selected ", enemies.size(), " enemies and ",
                         mines.size(), " mines.");
            }
        } else if (keyName == L"Delete" || keyName == L"Backspace") {
            // They explode, and the enemies score, in the next update.
            std::size_t killedEnemies = 0;
            std::size_t killedMines = 0;
            // kill() just sets a flag, so the list keeps its size during the loop.
            for (auto i = enemies.size(); i-- > 0;) {
                if (enemies[i]->selected) {
                    enemies[i]->kill();
                    ++killedEnemies;
                }
            }
            for (auto i = mines.size(); i-- > 0;) {
                if (mines[i]->selected) {
                    mines[i]->kill();
                    ++killedMines;
                }
            }
            heldPickup = -1;
            logEntry("GamePlayState: ", keyName, " removed ", killedEnemies, " enemies and ",
                     killedMines, " mines.");
        }
        break;
    default:
        break;
    }
}
