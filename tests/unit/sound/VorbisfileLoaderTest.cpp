// Ogg Vorbis files are made for each test: sines written to a WAV file and encoded with
// oggenc (or sox when oggenc is missing).

#include "sound/VorbisfileLoader.h"

#include "AudioDeviceTestSignals.h"
#include "TestEnvironment.h"
#include "helper/Utf8.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <vector>

namespace {

// Output buffers are filled with this before a read. The encoded sines peak at 0.5, so a sample
// that still equals 7 was not written by the loader.
constexpr float untouched = 7.0f;

// Shifts instead of copying memory, so the low byte comes first, as WAV requires, whatever the
// host's byte order: 0x1234 goes out as 34 12.
void put16(std::ofstream& out, std::uint16_t value) {
    const char bytes[2] = {static_cast<char>(value & 0xff), static_cast<char>(value >> 8)};
    out.write(bytes, 2);
}
// The low half goes first to keep the whole number little-endian: 0x00010002 goes out as 02 00 01
// 00.
void put32(std::ofstream& out, std::uint32_t value) {
    put16(out, static_cast<std::uint16_t>(value & 0xffff));
    put16(out, static_cast<std::uint16_t>(value >> 16));
}

// A 16-bit WAV file with one sine per channel.
void writeSineWav(const std::string& path, const std::vector<double>& frequencies, int rate,
                  int frames) {
    const auto channels = static_cast<std::uint16_t>(frequencies.size());
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(frames) * channels * 2;
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    // The RIFF size leaves out the 8 bytes up to and including itself: 36 of the 44 header bytes
    // count, plus the samples.
    put32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    // The format chunk is 16 bytes long: format 1 (integer PCM), channels, frame rate, bytes per
    // second, bytes per frame and bits per sample.
    put32(out, 16);
    put16(out, 1);
    put16(out, channels);
    put32(out, static_cast<std::uint32_t>(rate));
    put32(out, static_cast<std::uint32_t>(rate) * channels * 2);
    put16(out, static_cast<std::uint16_t>(channels * 2));
    put16(out, 16);
    out.write("data", 4);
    put32(out, dataBytes);
    for (int f = 0; f < frames; ++f) {
        for (double frequency : frequencies) {
            // The peak of 0.5 becomes at most 16383, which fits 16 bits; the cast to unsigned
            // below keeps the two's complement pattern of negative samples.
            const double value = 0.5 * std::sin(2.0 * std::numbers::pi * frequency * f / rate);
            put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(value * 32767.0)));
        }
    }
}

// Encodes sines into an Ogg Vorbis file in the test's folder and answers its path.
std::string makeOgg(const std::string& name, const std::vector<double>& frequencies, int rate,
                    int frames) {
    const std::string base = TestEnvironment::root() + "/" + name;
    writeSineWav(base + ".wav", frequencies, rate, frames);
    const std::string ogg = base + ".ogg";
    std::string command = "oggenc -Q -o '" + ogg + "' '" + base + ".wav' 2>/dev/null";
    // A missing program and a failed encoding both give a non-zero status, so either one leads to
    // the attempt with sox.
    if (std::system(command.c_str()) != 0) {
        command = "sox '" + base + ".wav' '" + ogg + "' 2>/dev/null";
        if (std::system(command.c_str()) != 0) {
            // This records the failure without leaving the function; the path is still returned
            // and the caller carries on.
            ADD_FAILURE() << "neither oggenc nor sox could encode " << ogg;
        }
    }
    return ogg;
}

std::wstring wide(const std::string& path) {
    return utf8::decode(path);
}

// Take the mark before the action under test and hand it to logSince afterwards, so that messages
// logged earlier cannot satisfy an expectation.
std::size_t logMark() {
    return TestEnvironment::logText().size();
}
std::string logSince(std::size_t mark) {
    return TestEnvironment::logText().substr(mark);
}

struct UnopenedCase {
    const char* name;
    const char* contents; // null: no file at all
    const char* message;
};

class VorbisfileUnopenedTest : public testing::TestWithParam<UnopenedCase> {};

// A loader that could not open its file must stay usable: it reports an empty stereo file at 44100
// Hz, and read leaves both the buffer and the position alone.
TEST_P(VorbisfileUnopenedTest, LogsAndReadsNothing) {
    const UnopenedCase c = GetParam();
    const std::string path = TestEnvironment::root() + "/" + c.name;
    if (c.contents != nullptr) {
        // The temporary stream is closed at the end of this statement, so the text is in the file
        // before the loader opens it.
        std::ofstream(path) << c.contents;
    }
    const std::size_t mark = logMark();
    VorbisfileLoader loader(wide(path));

    EXPECT_NE(logSince(mark).find(std::string(c.message) + path + "\n"), std::string::npos)
        << logSince(mark);
    EXPECT_FALSE(loader.isOpened());
    EXPECT_EQ(loader.getLength(), 0);
    EXPECT_EQ(loader.getSampleRate(), 44100.0f);
    EXPECT_EQ(loader.getNumChannels(), 2);
    EXPECT_EQ(loader.getFilePath(), wide(path));

    std::vector<float> out(64, untouched);
    std::int64_t position = 12;
    // The result is the frame at which writing stopped, not a count: with nothing written, start
    // frame 5 comes back as 5.
    EXPECT_EQ(loader.read(out.data(), &position, 32, 5), 5);
    EXPECT_EQ(position, 12);
    for (float sample : out) {
        ASSERT_EQ(sample, untouched);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, VorbisfileUnopenedTest,
                         testing::Values(UnopenedCase{"missing.ogg", nullptr,
                                                      "VorbisfileLoader: There was no file at: "},
                                         UnopenedCase{"text.ogg", "not an Ogg Vorbis stream\n",
                                                      "VorbisfileLoader: Could not open file: "}));

// One frequency stands for one channel, so the list's length sets the channel count. The name
// serves as both file name and test name.
struct FormatCase {
    const char* name;
    std::vector<double> frequencies;
    int rate;
};

class VorbisfileFormatTest : public testing::TestWithParam<FormatCase> {};

// Reads a whole file block by block, as a sounder streaming it would.
TEST_P(VorbisfileFormatTest, ReadsTwoInterleavedChannelsAndLoopsAtTheEnd) {
    const FormatCase c = GetParam();
    const int channels = static_cast<int>(c.frequencies.size());
    const int frames = c.rate / 2;
    VorbisfileLoader loader(wide(makeOgg(c.name, c.frequencies, c.rate, frames)));
    ASSERT_TRUE(loader.isOpened());
    EXPECT_EQ(loader.getNumChannels(), channels);
    EXPECT_EQ(loader.getSampleRate(), static_cast<float>(c.rate));
    EXPECT_EQ(loader.getLength(), frames);

    const int blockFrames = 2048;
    // The request counts samples over the file's own channels, whereas the output has two per
    // frame: three channels ask for 6144 samples, yet fill 4096 floats.
    const int numSamples = blockFrames * channels;
    std::vector<float> left;
    std::vector<float> right;
    std::vector<float> firstBlock;
    std::int64_t position = 0;
    for (int block = 0;; ++block) {
        // Bounds the otherwise endless loop; 22050 frames need only 11 blocks.
        ASSERT_LT(block, 100) << "the end of the file was never reached";
        std::vector<float> out(2 * blockFrames, untouched);
        const std::int64_t before = position;
        const int written = loader.read(out.data(), &position, numSamples, 0);
        if (block == 0) {
            firstBlock = out;
        }
        for (int f = 0; f < written; ++f) {
            left.push_back(out[2 * f]);
            right.push_back(out[2 * f + 1]);
        }
        // Neither file length is a multiple of 2048, so the last block is always short: 22050
        // frames are 10 full blocks and 1570 frames. That short read must also set the position
        // back to 0.
        if (written < blockFrames) {
            EXPECT_EQ(position, 0);
            break;
        }
        EXPECT_EQ(position, before + blockFrames);
    }
    EXPECT_EQ(static_cast<int>(left.size()), frames);
    EXPECT_NEAR(audiotest::measureFrequency(left, c.rate), c.frequencies[0], 1.0);
    // A mono file fills only the left slots; the loader does not copy the channel to the right.
    if (channels == 1) {
        for (float sample : right) {
            ASSERT_EQ(sample, untouched);
        }
    } else {
        // The file's second channel; a third is dropped. Encoders store three channels as
        // left, centre, right, so the last two carry the same tone here.
        EXPECT_NEAR(audiotest::measureFrequency(right, c.rate), c.frequencies[1], 1.0);
    }

    // After the end the next read starts again at the beginning.
    std::vector<float> again(2 * blockFrames, untouched);
    EXPECT_EQ(loader.read(again.data(), &position, numSamples, 0), blockFrames);
    EXPECT_EQ(again, firstBlock);
}

INSTANTIATE_TEST_SUITE_P(Layouts, VorbisfileFormatTest,
                         testing::Values(FormatCase{"mono", {440.0}, 44100},
                                         FormatCase{"stereo", {440.0, 660.0}, 44100},
                                         FormatCase{"three", {440.0, 660.0, 660.0}, 22050}),
                         [](const testing::TestParamInfo<FormatCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores here, and
                             // each name must be unique within the suite.
                             return std::string(info.param.name);
                         });

TEST(VorbisfileLoaderTest, WritesFromStartFrameWhatFollowsThePosition) {
    VorbisfileLoader loader(wide(makeOgg("stereo", {440.0, 660.0}, 44100, 22050)));
    ASSERT_TRUE(loader.isOpened());
    std::vector<float> reference(2 * 4096);
    std::int64_t position = 0;
    ASSERT_EQ(loader.read(reference.data(), &position, 2 * 4096, 0), 4096);

    // 1948 frames from frame 1000 of the file, written from frame 100 of the block on.
    std::vector<float> out(2 * 2048, untouched);
    position = 1000;
    // Writing stops at frame 2048 of the block, but the position moves only by the 2048 - 100 =
    // 1948 frames actually read.
    EXPECT_EQ(loader.read(out.data(), &position, 2 * 2048, 100), 2048);
    EXPECT_EQ(position, 1000 + 1948);
    for (int i = 0; i < 200; ++i) {
        ASSERT_EQ(out[i], untouched) << i;
    }
    for (int i = 200; i < 2 * 2048; ++i) {
        // Sample 200 of the block is the left channel of file frame 1000, which is
        // reference[2000].
        ASSERT_NEAR(out[i], reference[2 * 1000 + i - 200], 1e-5f) << i;
    }
}

// Two Ogg files joined end to end form a valid chained stream. Only the first part counts: the
// length is 10000, not 40000.
TEST(VorbisfileLoaderTest, ChainedFileLoopsAtTheEndOfItsFirstStream) {
    const std::string first = makeOgg("first", {440.0, 660.0}, 44100, 10000);
    const std::string second = makeOgg("second", {880.0, 990.0}, 44100, 30000);
    const std::string chained = TestEnvironment::root() + "/chained.ogg";
    {
        // The enclosing braces close this stream, which flushes it before the loader opens the
        // file.
        std::ofstream out(chained, std::ios::binary);
        out << std::ifstream(first, std::ios::binary).rdbuf()
            << std::ifstream(second, std::ios::binary).rdbuf();
    }
    VorbisfileLoader loader(wide(chained));
    ASSERT_TRUE(loader.isOpened());
    EXPECT_EQ(loader.getLength(), 10000);

    std::vector<float> out(2 * 8192, untouched);
    std::int64_t position = 4000;
    // From frame 4000 only 6000 frames remain in the first stream. The read must stop there,
    // although 8192 were asked for and the second stream follows; the sample at frame 6000 proves
    // it.
    EXPECT_EQ(loader.read(out.data(), &position, 2 * 8192, 0), 6000);
    EXPECT_EQ(position, 0);
    EXPECT_EQ(out[2 * 6000], untouched);
}

} // namespace
