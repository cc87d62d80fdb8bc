// Game logic speed: one play-state update in a crowded arena (97 enemies, 24 mines, 400
// debris triangles, 60 bullets), and one whole frame (update and draw) into a drawer that
// only records its calls; and every update of a 50,000-frame run whose ship never dies. The
// benchmark programs link the engine and the game but not the test support library, so the
// test doubles are compiled in here.
#include "../tests/support/FakeApplication.cpp"
#include "../tests/support/ImmortalShip.h"
#include "../tests/support/RecordingDrawer.cpp"

#include "GameRandom.h"
#include "GlintmereGlobalData.h"
#include "arena/Enemy.h"
#include "arena/EnemyBullet.h"
#include "arena/Mine.h"
#include "arena/Player.h"
#include "arena/PlayerBullet.h"
#include "arena/Shard.h"
#include "audio/GlintmereSounder.h"
#include "screens/GamePlayState.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

// One play state for a whole row, with the crowded arena laid out afresh (clock stopped)
// before every iteration, since an update changes it. Nothing an iteration does writes a file:
// a new state would log the sounder's pitch set, and the global data writes "highScores.txt"
// when it goes, so both are made once, outside the loop.
class CrowdedArena {
public:
    CrowdedArena() : state(&app, sounder) {}

    // Everything armed and spread over the area around a ship in the centre, so the frame
    // does all its work: homing, contact tests between every pair, a few kills. Enemies touch
    // the ship in the first frame and die of it, but the ship does not: a frame in which the
    // ship dies is a game over, which saves the run's replay, and that is not what these rows
    // time. Every field the arena's frames change starts again as in a new run.
    void layOut() {
        GamePlayState& s = state;
        GameRandom::setCounter(12345);
        s.player = std::make_shared<ImmortalPlayer>();
        s.enemies.clear();
        s.mines.clear();
        s.debris.clear();
        s.playerBullets.clear();
        s.enemyBullets.clear();
        s.pickups.clear();
        s.contacts.clear();
        s.clipboard.clear();
        s.blobs.particles.clear();
        s.contacts.push_back(s.player);
        s.fireCountdown = 8;
        s.editCountdown = 1000000;
        s.pickupCountdown = 1000000;
        s.pasteDue = true;
        s.lastNote = 1.0f;
        s.killValue = 1.0f;
        s.shakeAmount = 0.0f;
        s.shakePhase = 0.0f;

        for (int i = 0; i < 97; ++i) {
            const float x = 40.0f + 64.0f * static_cast<float>(i % 20);
            const float y = 40.0f + 150.0f * static_cast<float>(i / 20);
            auto enemy = std::make_shared<Enemy>(TwoFloats(x, y));
            enemy->appear = 1.0f;
            s.enemies.push_back(enemy);
            s.contacts.push_back(enemy);
        }
        for (int i = 0; i < 24; ++i) {
            const float x = 72.0f + 96.0f * static_cast<float>(i % 12);
            const float y = 110.0f + 300.0f * static_cast<float>(i / 12);
            auto mine = std::make_shared<Mine>(TwoFloats(x, y));
            mine->appear = 1.0f;
            s.mines.push_back(mine);
            s.contacts.push_back(mine);
        }
        for (int i = 0; i < 400; ++i) {
            auto shard = std::make_shared<Shard>(L"EnemyTri0", ThreeFloats(0.9f, 0.6f, 0.6f),
                                                 TwoFloats(0.0f, 0.0f));
            shard->position = TwoFloats(3.0f * static_cast<float>(i), 700.0f - i % 50);
            shard->burst(TwoFloats(0.6f, -0.8f));
            s.debris.push_back(shard);
        }
        for (int i = 0; i < 30; ++i) {
            const float x = 20.0f + 42.0f * static_cast<float>(i);
            auto bullet =
                std::make_shared<PlayerBullet>(TwoFloats(x, 600.0f), TwoFloats(0.0f, -1.0f));
            s.playerBullets.push_back(bullet);
            s.contacts.push_back(bullet);
            auto enemyBullet =
                std::make_shared<EnemyBullet>(TwoFloats(x, 640.0f), TwoFloats(0.0f, 1.0f));
            s.enemyBullets.push_back(enemyBullet);
            s.contacts.push_back(enemyBullet);
        }
    }

    std::shared_ptr<GlintmereGlobalData> globalData = std::make_shared<GlintmereGlobalData>();
    FakeApplication app{globalData};
    std::shared_ptr<GlintmereSounder> sounder = std::make_shared<GlintmereSounder>();
    GamePlayState state;
};

void BM_CrowdedUpdate(benchmark::State& bench) {
    CrowdedArena arena;
    for (auto _ : bench) {
        bench.PauseTiming();
        arena.layOut();
        bench.ResumeTiming();
        arena.state.update();
    }
}
BENCHMARK(BM_CrowdedUpdate)->Unit(benchmark::kMicrosecond);

// The frame in which the arena copies everything into its clipboard.
void BM_CrowdedUpdateWithCopy(benchmark::State& bench) {
    CrowdedArena arena;
    for (auto _ : bench) {
        bench.PauseTiming();
        arena.layOut();
        arena.state.editCountdown = 1;
        bench.ResumeTiming();
        arena.state.update();
    }
}
BENCHMARK(BM_CrowdedUpdateWithCopy)->Unit(benchmark::kMicrosecond);

// Sixty consecutive frames of the same crowded arena, per frame: update and draw.
void BM_CrowdedFrame(benchmark::State& bench) {
    CrowdedArena arena;
    auto drawer = std::make_shared<RecordingDrawer>();
    for (auto _ : bench) {
        bench.PauseTiming();
        arena.layOut();
        bench.ResumeTiming();
        for (int frame = 0; frame < 60; ++frame) {
            drawer->clear();
            arena.state.update();
            arena.state.draw(drawer);
        }
    }
    bench.SetItemsProcessed(bench.iterations() * 60);
}
BENCHMARK(BM_CrowdedFrame)->Unit(benchmark::kMillisecond);

// A whole run of 50,000 frames by a ship that never dies (about 14 minutes of play): every
// update is timed on its own, so the slowest one shows, not only the average. The counters
// are the thread's CPU time per update (on a shared machine the wall time of one update also
// holds whatever else ran meanwhile; its maximum is given as wall_max_us), and the frame of
// the slowest one (max_frame), to look at it again. Drawing, which arms the mines, runs
// outside the per-update timing.
double threadMicros() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

void BM_ImmortalShipRun(benchmark::State& bench) {
    constexpr long frames = 50000;
    // Made before the loop and dropped after it: its global data writes "highScores.txt" as
    // it goes, which is no part of the run.
    ImmortalShipRun run(static_cast<std::uint32_t>(bench.range(0)));
    for (auto _ : bench) {
        std::vector<double> micros;
        micros.reserve(frames);
        double wallMax = 0.0;
        long slowest = 0;
        for (long frame = 0; frame < frames; ++frame) {
            run.steer();
            const auto wallStart = std::chrono::steady_clock::now();
            const double start = threadMicros();
            run.state->update();
            micros.push_back(threadMicros() - start);
            const auto wallEnd = std::chrono::steady_clock::now();
            wallMax = std::max(
                wallMax, std::chrono::duration<double, std::micro>(wallEnd - wallStart).count());
            if (micros.back() > micros[slowest]) {
                slowest = frame;
            }
            run.draw();
        }
        const auto over =
            std::count_if(micros.begin(), micros.end(), [](double us) { return us >= 1000.0; });
        double total = 0.0;
        for (const double us : micros) {
            total += us;
        }
        std::sort(micros.begin(), micros.end());
        bench.counters["mean_us"] = total / frames;
        bench.counters["p99_us"] = micros[frames * 99 / 100];
        bench.counters["p9999_us"] = micros[frames * 9999 / 10000];
        bench.counters["max_us"] = micros.back();
        bench.counters["max_frame"] = static_cast<double>(slowest);
        bench.counters["over_1ms"] = static_cast<double>(over);
        bench.counters["wall_max_us"] = wallMax;
    }
}
BENCHMARK(BM_ImmortalShipRun)->Arg(2024)->Arg(77777)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

// The global data writes "highScores.txt" when it goes: keep that, and any log, out of the
// user's own folders.
int main(int argc, char** argv) {
    char folder[] = "/tmp/playstatebench-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        return 1;
    }
    setenv("HOME", folder, 1);
    setenv("XDG_CONFIG_HOME", folder, 1);
    setenv("XDG_STATE_HOME", folder, 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(folder);
    return 0;
}
