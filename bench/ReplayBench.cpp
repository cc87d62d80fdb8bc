// Replays in memory: a ten-minute run recorded as the game records it (a pointer move and an
// update every frame) and played back call by call, with the memory it takes per frame beside
// the bytes of its file; reading that file whole (what R on the title costs); and the title
// screen opening with the largest replay a best.glr may be. The benchmark programs link the
// engine and the game but not the test support library, so the test doubles are compiled in.
#include "../tests/support/FakeApplication.cpp"

#include "GlintmereGlobalData.h"
#include "audio/GlintmereSounder.h"
#include "helper/Utf8.h"
#include "replay/Replay.h"
#include "replay/ReplayFile.h"
#include "replay/ReplayFormat.h"
#include "screens/TitleScreen.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <malloc.h>
#include <memory>

namespace {

constexpr std::uint32_t tenMinutes = 10 * 60 * 60;
const TwoFloats area(1280.0f, 720.0f);

std::size_t heapInUse() {
    return mallinfo2().uordblks;
}

// Whole pixels wandering over the arena, a move every frame as a steadily moved mouse gives.
Replay tenMinuteRun() {
    Replay replay;
    replay.drawingAreaSize = area;
    for (std::uint32_t frame = 0; frame < tenMinutes; ++frame) {
        replay.mouseMove(TwoFloats(static_cast<float>(32 + frame * 7 % 1200),
                                   static_cast<float>(32 + frame * 3 % 650)));
        replay.update();
    }
    return replay;
}

void BM_RecordTenMinuteRun(benchmark::State& state) {
    std::size_t heap = 0;
    std::size_t kept = 0;
    std::size_t file = 0;
    for (auto _ : state) {
        const std::size_t before = heapInUse();
        auto replay = std::make_unique<Replay>(tenMinuteRun());
        heap = heapInUse() - before;
        kept = replay->memoryUsed();
        file = replay->fileSize();
        benchmark::DoNotOptimize(replay.get());
    }
    state.counters["file_bytes"] = static_cast<double>(file);
    state.counters["heap_bytes"] = static_cast<double>(heap);
    state.counters["file_B_per_frame"] = static_cast<double>(file) / tenMinutes;
    state.counters["heap_B_per_frame"] = static_cast<double>(heap) / tenMinutes;
    state.counters["heap_over_file"] = static_cast<double>(heap) - static_cast<double>(file);
    state.counters["kept_bytes"] = static_cast<double>(kept);
}
BENCHMARK(BM_RecordTenMinuteRun)->Unit(benchmark::kMillisecond);

// What ReplayState does with the calls: one decoded at a time, every one of them.
void BM_PlayTenMinuteRun(benchmark::State& state) {
    const Replay replay = tenMinuteRun();
    std::uint64_t frames = 0;
    for (auto _ : state) {
        ReplayCallReader reader(replay);
        ReplayCall call;
        frames = 0;
        while (reader.next(call)) {
            frames += call.kind == ReplayCall::Kind::Updates ? call.updates : 0;
        }
        benchmark::DoNotOptimize(frames);
    }
    state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(BM_PlayTenMinuteRun)->Unit(benchmark::kMillisecond);

// The whole file read and every call checked, as R on the title does before watching.
void BM_ReadTenMinuteRunWhole(benchmark::State& state) {
    const FilePath path = ReplayFile::folder().join(L"ten-minutes.glr");
    ReplayFile::write(tenMinuteRun(), path);
    std::size_t heap = 0;
    for (auto _ : state) {
        const std::size_t before = heapInUse();
        Replay replay;
        std::wstring reason;
        if (!ReplayFile::read(path, replay, reason)) {
            state.SkipWithError("the replay was refused");
            break;
        }
        heap = heapInUse() - before;
        benchmark::DoNotOptimize(replay);
    }
    state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(path.toUtf8()));
    state.counters["heap_bytes"] = static_cast<double>(heap);
}
BENCHMARK(BM_ReadTenMinuteRunWhole)->Unit(benchmark::kMillisecond);

// The largest file a replay may be, of the smallest calls (a wheel step, two bytes each): the
// most calls a checksum-valid best.glr can hold.
void writeLargestBestRun() {
    Replay replay;
    replay.drawingAreaSize = area;
    while (replay.fileSize() + 4 <= ReplayFormat::largestFile) {
        replay.mouseWheel(true);
    }
    replay.update();
    ReplayFile::write(replay, ReplayFile::bestPath());
}

void BM_TitleOpensWithTheLargestBestRun(benchmark::State& state) {
    writeLargestBestRun();
    auto globalData = std::make_shared<GlintmereGlobalData>();
    FakeApplication app{globalData};
    auto sounder = std::make_shared<GlintmereSounder>();
    for (auto _ : state) {
        TitleScreen title(&app, sounder);
        benchmark::DoNotOptimize(&title);
    }
    state.counters["file_bytes"] =
        static_cast<double>(std::filesystem::file_size(ReplayFile::bestPath().toUtf8()));
}
BENCHMARK(BM_TitleOpensWithTheLargestBestRun)->Unit(benchmark::kMicrosecond);

// What R then costs on that file: read whole, every call checked, none kept decoded.
void BM_WatchTheLargestBestRunRead(benchmark::State& state) {
    writeLargestBestRun();
    std::size_t heap = 0;
    for (auto _ : state) {
        const std::size_t before = heapInUse();
        Replay replay;
        std::wstring reason;
        if (!ReplayFile::read(ReplayFile::bestPath(), replay, reason)) {
            state.SkipWithError("the replay was refused");
            break;
        }
        heap = heapInUse() - before;
        benchmark::DoNotOptimize(replay);
    }
    state.counters["heap_bytes"] = static_cast<double>(heap);
}
BENCHMARK(BM_WatchTheLargestBestRunRead)->Unit(benchmark::kMillisecond);

} // namespace

// Replays, scores and logs go to a folder of their own, never the user's.
int main(int argc, char** argv) {
    char folder[] = "/tmp/replaybench-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        return 1;
    }
    setenv("HOME", folder, 1);
    setenv("XDG_CONFIG_HOME", folder, 1);
    setenv("XDG_STATE_HOME", folder, 1);
    setenv("XDG_DATA_HOME", folder, 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(folder);
    return 0;
}
