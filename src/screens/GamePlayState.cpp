/*
 * Runs one game. While the ship lives, update counts down the timers, fires, steers, moves ship,
 * enemies and bullets and lets whatever touches collide; removeKilled then takes out the dead,
 * with their scores, sounds and debris. The typed lists own the objects, while contacts holds weak
 * pointers to the same ones, so that pairs can meet whatever their types. draw passes the arena
 * through lastFrame, which a paused game replays under a veil. Random numbers come from one shared
 * source, so the order of the calls to it is part of a run.
 */
#include "screens/GamePlayState.h"

#include "arena/ShardGroup.h"

#include "GameRandom.h"
#include "GlintmereGlobalData.h"
#include "arena/ArenaMemory.h"
#include "arena/Enemy.h"
#include "arena/EnemyBullet.h"
#include "arena/Mine.h"
#include "arena/Pickup.h"
#include "arena/Player.h"
#include "arena/PlayerBullet.h"
#include "arena/Shard.h"
#include "audio/GlintmereSounder.h"
#include "drawing/Drawer.h"
#include "helper/DebugFile.h"
#include "screens/GameCounter.h"

#include <cmath>

namespace {

constexpr float pi = 3.1415927410125732f;
constexpr float twoPi = 2.0f * pi;
const ThreeFloats white{1.0f, 1.0f, 1.0f};

// A position on the elliptical band around the centre where a run's objects start.
TwoFloats startingPosition(float width, float height) {
    // Takes three random numbers, in this order. In an area of 1024 by 768, draws of 0.25, 0.5 and
    // 0 give a quarter turn, rx 384 and ry 256, hence the point (896, 384). With both sides at
    // least 512, nothing starts within 256 units of the centre.
    const float angle = twoPi * GameRandom::next();
    const float rx = 256.0f + GameRandom::next() * (width / 2.0f - 256.0f);
    const float ry = 256.0f + GameRandom::next() * (height / 2.0f - 256.0f);
    return {width / 2.0f + rx * std::sin(angle), height / 2.0f + ry * std::cos(angle)};
}

} // namespace

GamePlayState::GamePlayState(Application* app, std::shared_ptr<Sounder> sounder_)
    : GameState(app, sounder_), background(ThreeFloats(0.0f, 0.0f, 0.0f)),
      player(std::make_shared<Player>()),
      sounder(std::dynamic_pointer_cast<GlintmereSounder>(sounder_)),
      globalData(std::dynamic_pointer_cast<GlintmereGlobalData>(getGlobalData())) {
    // The casts above give null for objects of another type. Each use of globalData or sounder is
    // therefore tested, and the game plays on without scores or sound.
    if (!globalData) {
        logEntry("GamePlayState: the global data is not GlintmereGlobalData; scores are not kept");
    }
    const TwoFloats area = *getDrawingAreaSize();
    contacts.push_back(player);

    for (int i = 0; i < 16; ++i) {
        auto enemy = std::make_shared<Enemy>(startingPosition(area.x, area.y));
        enemies.push_back(enemy);
        contacts.push_back(enemy);
        // A copy, not the live enemy: what happens to that one later must not change the undo
        // point. The copies are not in contacts, so they collide with nothing.
        undoPoint.enemies.push_back(std::make_shared<Enemy>(*enemy));
    }
    for (int i = 0; i < 8; ++i) {
        auto mine = std::make_shared<Mine>(startingPosition(area.x, area.y));
        mines.push_back(mine);
        contacts.push_back(mine);
        undoPoint.mines.push_back(std::make_shared<Mine>(*mine));
    }
    undoPoint.playerPosition = TwoFloats(area.x / 2.0f, area.y / 2.0f);

    setMousePosition(TwoFloats(area.x / 2.0f, area.y / 2.0f));
    if (sounder) {
        sounder->loadRandomPitches();
    }
    if (globalData) {
        // The counters sit in the global data, not in this state, so without this a new run would
        // begin with the score of the last.
        globalData->counter.resetAll();
    }
}

GamePlayState::~GamePlayState() = default;

float GamePlayState::noteFromAngle(float angle) {
    // Maps -pi to pi onto 0 to 1: an angle of 0 gives 0.5, a quarter turn 0.75.
    return (angle + pi) / twoPi;
}

void GamePlayState::update() {
    if (paused) {
        return;
    }
    // Later steps read the player's position through this as the ship moves.
    const TwoFloats* playerPosition = player->getPosition();
    // Taken once, so the step in which the ship dies still runs to its end and the next one skips
    // the block. That is why the banner and the stored scores come just once.
    const bool aliveAtStart = !player->dead;
    const TwoFloats area = *getDrawingAreaSize();

    if (aliveAtStart) {
        if (--editCountdown == 0) {
            performScheduledEdit();
        }

        if (--pickupCountdown == 0) {
            // Separate statements fix which random number goes to x and which to y; as arguments
            // of one call their order would be open. The margin is 64 units: in a width of 1024, x
            // lies between 64 and 960.
            const float x = 64.0f + GameRandom::next() * (area.x - 128.0f);
            const float y = 64.0f + GameRandom::next() * (area.y - 128.0f);
            auto pickup = std::make_shared<Pickup>(TwoFloats(x, y));
            pickups.push_back(pickup);
            contacts.push_back(pickup);
            pickupCountdown = 360 + GameRandom::nextInt(360);
            logEntry("GamePlayState: A ", Pickup::kindName(pickup->kind), " pickup appeared at ",
                     static_cast<int>(x), ", ", static_cast<int>(y), ".");
        }

        // The ship fires by itself every 8 updates, from where it stood before this step's
        // steering and movement.
        if (--fireCountdown == 0) {
            auto bullet = std::make_shared<PlayerBullet>(*playerPosition, player->heading);
            playerBullets.push_back(bullet);
            contacts.push_back(bullet);
            if (sounder) {
                sounder->playerShot(noteFromAngle(bullet->angle()));
            }
            fireCountdown = 8;
        }

        if (steering.isOn()) {
            const TwoFloats direction = steering.direction();
            // With keys and stick at rest there is no direction to steer in, so the ship is left
            // as it is.
            if (direction != TwoFloats(0.0f, 0.0f)) {
                player->steer(direction, area);
            }
        }
        player->update();

        for (const auto& enemy : enemies) {
            // A true result means the enemy fires. The ship has already moved, so the shot goes
            // towards its new place. An enemy exactly on the ship has no direction to it, which is
            // the case a plain division by the distance could not take.
            if (enemy->update(*playerPosition)) {
                const TwoFloats direction = unitOrZero(*playerPosition - enemy->position);
                auto bullet = std::make_shared<EnemyBullet>(enemy->position, direction);
                enemyBullets.push_back(bullet);
                contacts.push_back(bullet);
                if (sounder) {
                    sounder->enemyShot(noteFromAngle(bullet->angle()));
                }
            }
        }

        // Backwards, so that an erase shifts only bullets already moved, and signed, so that an
        // empty list starts at -1 and ends at once. A bullet erased here has lost its owner, and
        // the contact pass below finds its weak pointer empty.
        for (auto i = static_cast<long>(playerBullets.size()) - 1; i >= 0; --i) {
            if (playerBullets[i]->move()) {
                playerBullets.erase(playerBullets.begin() + i);
            }
        }
        for (auto i = static_cast<long>(enemyBullets.size()) - 1; i >= 0; --i) {
            if (enemyBullets[i]->move()) {
                enemyBullets.erase(enemyBullets.begin() + i);
            }
        }

        // After all movement and before the death check, so a hit counts in the step in which it
        // happens.
        contactPass();

        if (player->dead) {
            debris.insert(debris.end(), player->shards.begin(), player->shards.end());
            // A watched run must leave the player's scores alone. The total is final here,
            // although removeKilled comes later, since it adds nothing once the ship is dead.
            if (globalData && !watching) {
                const int total = globalData->counter.total();
                if (globalData->highScore < total) {
                    globalData->highScore = total;
                }
                globalData->lastScore = total;
            }
            banner.show(L"GameOver");
        }

        // A countdown of 0 with a clipboard held means its clock has not started. Once started, it
        // takes the pickup away on reaching 0; -1 stands for holding nothing.
        if (heldPickup == 0 && bulletClipboardCountdown > 0) {
            if (--bulletClipboardCountdown == 0) {
                heldPickup = -1;
            }
        }

        // A kill is worth about one point more for every 1000 updates survived; removeKilled drops
        // the fraction, so 3.9 scores 3.
        killValue += 0.001f;
    }

    // Also runs after the ship's death, so the debris keeps flying and fading behind the banner.
    removeKilled();
    blobs.update();
    // A page at a time between edits, so that no edit waits for fresh memory.
    arenaMemory::prepare();
}

void GamePlayState::contactPass() {
    // The entries own their objects for the length of the pass, which keeps the plain position
    // pointers valid whatever a collision does.
    contactScratch.clear();
    for (const auto& weak : contacts) {
        auto object = weak.lock();
        // Intangible objects take no part at all: leave them out of the pairing. Nothing a
        // contact does changes whether an object is intangible.
        if (object && !object->isIntangible()) {
            // Read before the entry is made: moving object into it leaves the local pointer null.
            // The position stays a pointer, so later pairs see a move made by an earlier contact,
            // while the radius is a copy from the start of the pass.
            const TwoFloats* position = object->getPosition();
            const float radius = object->getRadius();
            contactScratch.push_back({std::move(object), position, radius});
        }
    }

    const std::size_t count = contactScratch.size();
    for (std::size_t i = 0; i < count; ++i) {
        const ContactEntry& a = contactScratch[i];
        // Starting after i meets each pair once and no object with itself.
        for (std::size_t j = i + 1; j < count; ++j) {
            const ContactEntry& b = contactScratch[j];
            const float reach = a.radius + b.radius;
            const float dx = a.position->x - b.position->x;
            const float dy = a.position->y - b.position->y;
            // The distance is never below either component, so this skips the square root
            // for most pairs without changing any answer.
            if (std::fabs(dx) >= reach || std::fabs(dy) >= reach) {
                continue;
            }
            const float distance = std::sqrt(dx * dx + dy * dy);
            // Touching exactly is no contact. Radii of 10 and 6 reach 16: offsets of 12 and 9 are
            // 15 apart and collide, while 16 and 0 do not.
            if (reach > distance) {
                // Both sides are told, each with the other's type and place. An object killed
                // earlier in the pass still meets the rest, as nothing is taken out before
                // removeKilled.
                a.object->collide(b.object->getType(), b.position);
                b.object->collide(a.object->getType(), a.position);
            }
        }
    }
    // Lets go of the objects now. While they were held here, those that removeKilled erases would
    // not expire, and its sweep of contacts would leave them in.
    contactScratch.clear();
}

void GamePlayState::removeKilled() {
    const TwoFloats playerPosition = *player->getPosition();

    for (auto i = static_cast<long>(enemies.size()) - 1; i >= 0; --i) {
        Enemy& enemy = *enemies[i];
        if (!enemy.dead) {
            continue;
        }
        const TwoFloats d = enemy.position - playerPosition;
        if (sounder) {
            // The angle runs from the positive y axis, with x as the sine, as in startingPosition.
            // An enemy straight along +y from the ship gives the note 0.5, one along +x 0.75.
            sounder->enemyKilled(noteFromAngle(std::atan2(d.x, d.y)));
        }
        // The shards and the position must be taken before the erase below, after which the
        // reference enemy may no longer be used.
        debris.insert(debris.end(), enemy.shards.begin(), enemy.shards.end());
        blobs.burst(enemy.position);
        enemies.erase(enemies.begin() + i);
        // Every kill shakes the screen; only the score needs the ship alive.
        if (!player->dead && globalData) {
            globalData->counter.add(L"Enemy Killed", static_cast<int>(killValue), true);
        }
        shakeAmount = 1.0f;
    }

    // Mines go as enemies do, but bring no points and no shake.
    for (auto i = static_cast<long>(mines.size()) - 1; i >= 0; --i) {
        Mine& mine = *mines[i];
        if (!mine.dead) {
            continue;
        }
        const TwoFloats d = mine.position - playerPosition;
        if (sounder) {
            sounder->mineKilled(noteFromAngle(std::atan2(d.x, d.y)));
        }
        debris.insert(debris.end(), mine.shards.begin(), mine.shards.end());
        blobs.burst(mine.position);
        mines.erase(mines.begin() + i);
    }

    std::erase_if(playerBullets, [](const auto& bullet) { return bullet->dead; });
    std::erase_if(enemyBullets, [](const auto& bullet) { return bullet->dead; });

    for (auto i = static_cast<long>(pickups.size()) - 1; i >= 0; --i) {
        if (!pickups[i]->collected) {
            continue;
        }
        // When two pickups are collected in one step, the backward loop reaches the older one
        // last, and that is the one held.
        heldPickup = pickups[i]->kind;
        logEntry("GamePlayState: The player holds the ", Pickup::kindName(heldPickup), " pickup.");
        // A new pickup starts afresh: a clipboard pickup must not inherit the clock of one it
        // replaced and run out before its first copy.
        bulletClipboardCountdown = 0;
        pickups.erase(pickups.begin() + i);
        allSelected = false;
        // Drawn whether or not there is a sounder, so a run's random sequence is the same.
        const float note = GameRandom::next();
        if (sounder) {
            sounder->pickupCollected(note);
        }
    }

    // Follows all the erasing above, so that what was removed in this step leaves contacts in the
    // same step.
    std::erase_if(contacts, [](const auto& weak) { return weak.expired(); });

    // Closes the gaps in place and keeps the order. A shard is tested before it is updated, so one
    // that fades out in this step stays in the list until the next.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < debris.size(); ++i) {
        if (debris[i]->alpha <= 0.0f) {
            continue;
        }
        debris[i]->updateDebris();
        debris[kept++] = std::move(debris[i]);
    }
    debris.resize(kept);
}

void GamePlayState::draw(std::shared_ptr<Drawer> drawer) {
    // drawArena is left out while paused. It is what advances the shake, so that stands still as
    // well.
    if (paused) {
        lastFrame->replay(*drawer);
        (watching ? watchedVeil : veil).draw(*drawer, *getDrawingAreaSize());
    } else {
        // The arena is drawn to lastFrame, not to drawer, and has to fall between start and
        // finish.
        lastFrame->start(*drawer);
        drawArena(lastFrame);
        lastFrame->finish();
    }
}

void GamePlayState::drawArena(const std::shared_ptr<Drawer>& drawerPointer) {
    Drawer& drawer = *drawerPointer;
    const TwoFloats area = *getDrawingAreaSize();

    background.draw(drawerPointer);

    TwoFloats shake;
    if (shakeAmount > 0.0f) {
        // Counts drawn frames, not updates. From 1 the shake lasts about 20 frames, starting with
        // a swing of up to 0.95 * 8 = 7.6 units and shrinking; the phase makes a full swing in
        // ten.
        shakeAmount -= 0.05f;
        shake = TwoFloats(std::sin(twoPi * shakePhase) * 8.0f * shakeAmount, 0.0f);
        drawer.translate(shake);
        shakePhase += 0.1f;
        if (shakePhase > 1.0f) {
            shakePhase -= 1.0f;
        }
    }

    // Later drawings cover earlier ones: debris lies at the bottom, the ship above everything that
    // moves, then the blobs, and the pickup panel and texts on top.
    for (const auto& shard : debris) {
        shard->draw(drawer, 1.0f);
    }
    for (const auto& mine : mines) {
        mine->draw(drawer);
    }
    for (const auto& bullet : playerBullets) {
        bullet->draw(drawer);
    }
    for (const auto& enemy : enemies) {
        enemy->draw(drawer);
    }
    for (const auto& bullet : enemyBullets) {
        bullet->draw(drawer);
    }
    for (const auto& pickup : pickups) {
        pickup->draw(drawer);
    }
    if (!player->dead) {
        player->draw(drawer);
    }

    blobs.draw(drawer);

    const TwoFloats corner(area.x - 128.0f, 0.0f);
    const TwoFloats unitScale(1.0f, 1.0f);
    drawer.drawImage(L"PickupBack", corner, unitScale, white, 1.0f);
    switch (heldPickup) {
    case 0:
        if (bulletClipboardCountdown == 0) {
            drawer.drawImage(L"PickupClipboard", corner + TwoFloats(45.0f, 39.0f), unitScale, white,
                             1.0f);
        } else {
            // Fades to red as the borrowed clipboard runs out.
            const float v = static_cast<float>(bulletClipboardCountdown) / 120.0f;
            // At 60 updates left v is 0.5, so the picture is tinted (1, 0.5, 0.5) at half opacity.
            drawer.drawImage(L"PickupClipboard", corner + TwoFloats(45.0f, 39.0f), unitScale,
                             ThreeFloats(1.0f, v, v), v);
        }
        break;
    case 1:
        drawer.drawImage(L"PickupUndo", corner + TwoFloats(42.5f, 45.0f), unitScale, white, 1.0f);
        break;
    case 2:
        drawer.drawImage(L"PickupSelectAll", corner + TwoFloats(44.0f, 42.5f), unitScale, white,
                         1.0f);
        break;
    default:
        break;
    }

    banner.draw(drawerPointer);

    static const wchar_t* const hints[3] = {L"Ctrl-C/Ctrl-V", L"Ctrl-Z", L"Ctrl-A/Delete"};
    // The range test guards both arrays. Each hint has a cache of its own, as its words never
    // change; the score below changes and is drawn without one.
    if (heldPickup >= 0 && heldPickup <= 2) {
        drawer.drawText(hints[heldPickup], L"Font1", hintCaches[heldPickup],
                        TwoFloats(area.x - 192.0f, 140.0f), 256.0f, 1, 1.0f, white, 1.0f);
    }

    const int score = globalData ? globalData->counter.total() : 0;
    drawer.drawText(L"Score: " + std::to_wstring(score), L"Font0", TwoFloats(32.0f, 64.0f), 512.0f,
                    0, 1.0f, white, 1.0f);

    if (player->dead && !watching) {
        // update raises highScore to a better total before storing lastScore, so the two are equal
        // after a best run, and after one that ties it.
        if (globalData && globalData->highScore == globalData->lastScore) {
            drawer.drawText(L"New High Score!", L"Font0", highScoreCache, TwoFloats(0.0f, 100.0f),
                            area.x, 1, 1.0f, white, 1.0f);
        }
        drawer.drawText(L"Click to Restart/[Escape] to Title", L"Font0", restartCache,
                        TwoFloats(0.0f, area.y - 40.0f), area.x, 1, 1.0f, white, 1.0f);
    }
    // The frame ends where it started: the pause veil over a kept frame, and whatever a state
    // around this one draws after it, must not shake.
    if (shake.x != 0.0f) {
        drawer.translate(TwoFloats(-shake.x, 0.0f));
    }
}

void GamePlayState::keyDown(const std::wstring& action, const std::wstring& keyName, int modifier) {
    // Comes first, so that leaving works while paused and after death too.
    if (action == L"Escape") {
        if (watching) {
            return;
        }
        // The state may be gone once this returns: touch nothing after it.
        changeState(L"TitleScreen");
        return;
    }
    if (player->dead) {
        if (isClickKey(action, keyName, modifier) && !watching) {
            changeState(L"GamePlayState");
        }
        return;
    }
    // Comes before the pause checks, and keyUp has none, so keys pressed or released during a
    // pause are known when the game goes on.
    steering.keyDown(action, keyName);
    if (action == L"Pause" || keyName == L"p" || keyName == L"Pause") {
        if (paused) {
            resume();
        } else {
            pause();
        }
        return;
    }
    if (paused) {
        if (isClickKey(action, keyName, modifier)) {
            resume();
        }
        return;
    }
    handlePickupKey(keyName, modifier);
}

void GamePlayState::keyUp(const std::wstring& action, const std::wstring& keyName,
                          int /*modifier*/) {
    steering.keyUp(action, keyName);
}

void GamePlayState::mouseDown(int /*button*/, const TwoFloats& position) {
    if (player->dead) {
        if (!watching) {
            changeState(L"GamePlayState");
        }
        return;
    }
    if (paused) {
        // Must come before mouseMove, which ignores the mouse while paused.
        resume();
        // The click's place becomes the target: the mouse steers again.
        mouseMove(position);
    }
}

void GamePlayState::mouseMove(const TwoFloats& position) {
    if (paused) {
        return;
    }
    player->target = position;
    steering.handToMouse();
}

void GamePlayState::joyAxis(const std::wstring& /*action*/, float value, int /*joystick*/,
                            int axis) {
    steering.joyAxis(value, axis);
}

void GamePlayState::focusChanged(bool focused) {
    // Releases that happen while another window has the focus may not arrive here, and a key held
    // at that moment would go on steering.
    if (!focused) {
        steering.releaseKeys();
    }
    // After death neither keyDown nor mouseDown gets as far as resume, so a pause would freeze the
    // debris with no way to continue. Regaining the focus does not resume; the player does.
    if (!focused && !paused && !player->dead) {
        pause();
    }
}

void GamePlayState::pause() {
    paused = true;
    logEntry("GamePlayState: Paused.");
}

void GamePlayState::resume() {
    paused = false;
    logEntry("GamePlayState: Continued.");
}
