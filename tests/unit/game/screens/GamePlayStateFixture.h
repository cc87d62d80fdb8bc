#pragma once

#include "FakeApplication.h"
#include "GameRandom.h"
#include "GlintmereGlobalData.h"
#include "RecordingDrawer.h"
#include "arena/Enemy.h"
#include "arena/EnemyBullet.h"
#include "arena/Mine.h"
#include "arena/Pickup.h"
#include "arena/Player.h"
#include "arena/PlayerBullet.h"
#include "arena/Shard.h"
#include "audio/GlintmereSounder.h"
#include "screens/GamePlayState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

// A play state on a fake application with a real game sounder (no device) and real global
// data, built from a known random counter. Helpers put tangible objects where a test wants
// them, bypassing the fade-in.
class GamePlayStateFixture : public testing::Test {
protected:
    static constexpr std::uint32_t startCounter = 4242;

    void SetUp() override {
        // Also called again by table tests for a fresh run with fresh sounder voices.
        // Tests in one process share "highScores.txt"; start every run from clean scores.
        globalData->highScore = 0;
        globalData->lastScore = 0;
        sounder = std::make_shared<GlintmereSounder>();
        GameRandom::setCounter(startCounter);
        state = std::make_unique<GamePlayState>(&app, sounder);
        drawer->setImage(L"Copy", image(400, 100));
        drawer->setImage(L"Cut", image(400, 100));
        drawer->setImage(L"Paste", image(400, 100));
        drawer->setImage(L"Undo", image(400, 100));
        drawer->setImage(L"GameOver", image(600, 100));
    }

    static ImageInfo image(float width, float height) {
        ImageInfo info;
        info.width = width;
        info.height = height;
        return info;
    }

    // Empties the arena except for the player; the edit schedule and pickups are held off.
    void emptyArena() {
        state->enemies.clear();
        state->mines.clear();
        state->debris.clear();
        state->contacts.clear();
        state->contacts.push_back(state->player);
        state->editCountdown = 1000000;
        state->pickupCountdown = 1000000;
        state->fireCountdown = 1000000;
    }

    std::shared_ptr<Enemy> addEnemy(TwoFloats position, bool tangible = true) {
        auto enemy = std::make_shared<Enemy>(position);
        if (tangible) {
            enemy->appear = 1.0f;
        }
        state->enemies.push_back(enemy);
        state->contacts.push_back(enemy);
        return enemy;
    }

    std::shared_ptr<Mine> addMine(TwoFloats position) {
        auto mine = std::make_shared<Mine>(position);
        mine->appear = 1.0f;
        state->mines.push_back(mine);
        state->contacts.push_back(mine);
        return mine;
    }

    std::shared_ptr<PlayerBullet> addPlayerBullet(TwoFloats position, TwoFloats direction) {
        auto bullet = std::make_shared<PlayerBullet>(position, direction);
        state->playerBullets.push_back(bullet);
        state->contacts.push_back(bullet);
        return bullet;
    }

    std::shared_ptr<EnemyBullet> addEnemyBullet(TwoFloats position, TwoFloats direction) {
        auto bullet = std::make_shared<EnemyBullet>(position, direction);
        state->enemyBullets.push_back(bullet);
        state->contacts.push_back(bullet);
        return bullet;
    }

    // Puts the ship at rest at a position (the ship only moves towards its target).
    void placePlayer(TwoFloats position) {
        state->player->position = position;
        state->player->target = position;
    }

    // Notes started on one of the sounder's instruments (nothing renders, so they stay on).
    int notes(int instrument) {
        int playing = 0;
        for (int i = 0; i < PolyphonicSynth::numVoices; ++i) {
            playing += sounder->getInstrument(instrument).getVoice(i).isPlaying() ? 1 : 0;
        }
        return playing;
    }

    int score() const { return globalData->counter.total(); }

    void drawFrame() {
        drawer->clear();
        state->draw(drawer);
    }

    static float distance(TwoFloats a, TwoFloats b) {
        return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
    }

    std::shared_ptr<GlintmereGlobalData> globalData = std::make_shared<GlintmereGlobalData>();
    FakeApplication app{globalData};
    std::shared_ptr<GlintmereSounder> sounder;
    std::shared_ptr<RecordingDrawer> drawer = std::make_shared<RecordingDrawer>();
    std::unique_ptr<GamePlayState> state;
};
