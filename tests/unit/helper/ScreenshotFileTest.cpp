/*
 * Checks how screenshots are named, written as PNG files and reported. Fixed times and a small
 * picture go in, and decode reads the files back through libpng, so that pixels are compared
 * rather than compressed bytes. Most tests that touch the disk write into a folder of their own,
 * while the last one goes the whole way from a drawer to the per-user folder. A failure shows as
 * an empty path together with a line in the log.
 */
#include "helper/ScreenshotFile.h"

#include "HelperTestTools.h"
#include "RecordingDrawer.h"
#include "helper/Utf8.h"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using helpertest::LogWatch;
using helpertest::readBytes;
using helpertest::writeBytes;

// std::tm counts years from 1900 and months from 0, so December 2026 is stored as 126 and 11.
std::tm makeTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

// The size is filled in before the pixels are read, so it means something only together with ok.
struct Decoded {
    bool ok = false;
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb; // rows from the top down
};

Decoded decode(const std::string& path) {
    Decoded result;
    png_image image{};
    // libpng refuses the struct unless the version is set before the first call.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        return result;
    }
    // Must come after the begin call, which stores the file's own format here, and before
    // PNG_IMAGE_SIZE, which depends on it. With three bytes a pixel, 2 x 3 pixels need 18 bytes.
    image.format = PNG_FORMAT_RGB;
    result.width = static_cast<int>(image.width);
    result.height = static_cast<int>(image.height);
    result.rgb.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means rows packed without gaps, from the top down.
    result.ok = png_image_finish_read(&image, nullptr, result.rgb.data(), 0, nullptr) != 0;
    return result;
}

// A 2 x 3 picture as OpenGL returns it: the first row in memory is the bottom of the window.
const std::vector<unsigned char> kBottomUp = {10, 0,  0,  11, 0,  0,   // bottom row
                                              0,  20, 0,  0,  21, 0,   // middle row
                                              0,  0,  30, 0,  0,  31}; // top row

class ScreenshotFileTest : public testing::Test {
protected:
    // Only the name is chosen here; the folder is not made, so a test can check that writing
    // creates it.
    void SetUp() override {
        folder = TestEnvironment::root() + "/shots-" +
                 testing::UnitTest::GetInstance()->current_test_info()->name();
    }
    void TearDown() override { fs::remove_all(folder); }
    FilePath folderPath(const std::string& sub = "") const {
        return FilePath(utf8::decode(folder + sub));
    }

    std::string folder;
    const std::tm when = makeTime(2026, 12, 15, 10, 4, 33);
};

TEST(ScreenshotFileName, IsTheNameDateAndTimeWithASequenceForLaterShots) {
    struct Case {
        std::tm time;
        int sequence;
        std::wstring name;
    };
    // The first shot has no number in its name; from 2 on it follows in brackets. Single digits
    // are padded with a zero, so the names sort by time.
    const Case cases[] = {
        {makeTime(2026, 12, 15, 10, 4, 33), 1, L"Glintmere 2026-12-15 10-04-33.png"},
        {makeTime(2001, 1, 2, 3, 4, 5), 2, L"Glintmere 2001-01-02 03-04-05 (2).png"},
        {makeTime(1999, 10, 31, 23, 59, 59), 12, L"Glintmere 1999-10-31 23-59-59 (12).png"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScreenshotFile::makeFileName(c.time, c.sequence), c.name);
    }
}

TEST(ScreenshotFileFolder, IsScreenshotsInThePerUserFolder) {
    EXPECT_EQ(ScreenshotFile::getFolder().toUtf8(), TestEnvironment::userFolder() + "/Screenshots");
}

TEST_F(ScreenshotFileTest, WritesAPngTheRightWayUpIntoAFolderItCreates) {
    const FilePath path = ScreenshotFile::write(folderPath("/a/b"), when, kBottomUp, 2, 3);
    ASSERT_EQ(path.toUtf8(), folder + "/a/b/Glintmere 2026-12-15 10-04-33.png");

    // These eight bytes are the signature at the start of every PNG file.
    EXPECT_EQ(readBytes(path.toUtf8()).substr(0, 8), "\x89PNG\r\n\x1a\n");
    const Decoded png = decode(path.toUtf8());
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.width, 2);
    EXPECT_EQ(png.height, 3);
    // The rows are in reverse order but the pixels within a row are not: 30, 31 come first and 10,
    // 11 last. A picture turned by 180 degrees would fail.
    const std::vector<unsigned char> topDown = {0, 0,  30, 0,  0, 31, 0,  20, 0,
                                                0, 21, 0,  10, 0, 0,  11, 0,  0};
    EXPECT_EQ(png.rgb, topDown);
}

TEST_F(ScreenshotFileTest, ShotsInTheSameSecondGetNewNamesAndKeepTheEarlierFiles) {
    fs::create_directories(folder);
    // Something else took the first name already.
    writeBytes(folder + "/Glintmere 2026-12-15 10-04-33.png", "not ours");

    const FilePath second = ScreenshotFile::write(folderPath(), when, kBottomUp, 2, 3);
    // A different picture for the third shot, so that the file of the second shows whether it was
    // written over.
    std::vector<unsigned char> black(kBottomUp.size(), 0);
    const FilePath third = ScreenshotFile::write(folderPath(), when, black, 2, 3);

    EXPECT_EQ(second.toUtf8(), folder + "/Glintmere 2026-12-15 10-04-33 (2).png");
    EXPECT_EQ(third.toUtf8(), folder + "/Glintmere 2026-12-15 10-04-33 (3).png");
    EXPECT_EQ(readBytes(folder + "/Glintmere 2026-12-15 10-04-33.png"), "not ours");
    const Decoded kept = decode(second.toUtf8());
    ASSERT_TRUE(kept.ok);
    // The blue value of the top left pixel: 30 in the second shot, 0 in the black one.
    EXPECT_EQ(kept.rgb[2], 30) << "the second shot was overwritten by the third";
}

TEST_F(ScreenshotFileTest, FailuresAreLoggedAndWriteNothing) {
    fs::create_directories(folder);
    writeBytes(folder + "/file", "in the way");
    struct Case {
        const char* what;
        FilePath into;
        std::vector<unsigned char> pixels;
        int width;
        int height;
        // Only part of the line: for the folder errors it ends before the reason, whose words are
        // left open.
        std::string logged;
    };
    // The third case claims 3 x 3 pixels, which would need 27 bytes, but passes 18.
    const Case cases[] = {
        {"a file where the folder should be", folderPath("/file"), kBottomUp, 2, 3,
         "ScreenshotFile: Could not create folder " + folder + "/file: "},
        {"a folder below a file", folderPath("/file/sub"), kBottomUp, 2, 3,
         "ScreenshotFile: Could not create folder " + folder + "/file/sub: "},
        {"fewer pixels than the size says", folderPath("/short"), kBottomUp, 3, 3,
         "ScreenshotFile: No picture to save (3 x 3, 18 bytes)."},
        {"no window",
         folderPath("/empty"),
         {},
         0,
         0,
         "ScreenshotFile: No picture to save (0 x 0, 0 bytes)."},
    };
    for (const Case& c : cases) {
        LogWatch log;
        EXPECT_TRUE(ScreenshotFile::write(c.into, when, c.pixels, c.width, c.height).empty())
            << c.what;
        EXPECT_NE(log.added().find(c.logged), std::string::npos) << c.what << "\n" << log.added();
    }
    // The picture is checked before the folder is made, so a refused one leaves no empty folder
    // behind.
    EXPECT_FALSE(fs::exists(folder + "/short"));
    EXPECT_EQ(readBytes(folder + "/file"), "in the way");
}

TEST_F(ScreenshotFileTest, SaveGrabsTheWindowIntoTheUserFolderAndSaysWhere) {
    RecordingDrawer drawer;
    // Gives the grabbed picture a known size, 4 x 3, to be found again in the file.
    drawer.setWindowSize(TwoFloats(4.0f, 3.0f));
    LogWatch log;

    const FilePath path = ScreenshotFile::save(drawer);

    ASSERT_FALSE(path.empty()) << log.added();
    EXPECT_EQ(path.getParent().toUtf8(), TestEnvironment::userFolder() + "/Screenshots");
    // The rest of the name is the time of the run, so only its start can be compared.
    EXPECT_TRUE(path.getFileName().starts_with(L"Glintmere "));
    EXPECT_NE(log.added().find("ScreenshotFile: Saved a screenshot to " + path.toUtf8() + "\n"),
              std::string::npos);
    const Decoded png = decode(path.toUtf8());
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.width, 4);
    EXPECT_EQ(png.height, 3);
    // This folder belongs to the whole test process and not to the fixture, so TearDown does not
    // remove it.
    fs::remove_all(TestEnvironment::userFolder() + "/Screenshots");
}

} // namespace
