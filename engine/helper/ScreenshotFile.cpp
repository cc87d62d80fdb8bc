/*
 * Turns the drawer's current picture into a new PNG file. The save step grabs the pixels and the
 * local time and hands both to the write step, which checks the buffer, makes the folder, claims
 * an unused name and encodes the rows. Failures in writing are logged and come back as an empty
 * path, so callers need only test for that.
 */
#include "helper/ScreenshotFile.h"

#include "drawing/Drawer.h"
#include "helper/DebugFile.h"
#include "platform/Platform.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iomanip>
#include <sstream>

extern const std::wstring appName;

namespace {

// More shots than this within one second means something else is wrong.
constexpr int kMaxSequence = 1000;

} // namespace

FilePath ScreenshotFile::getFolder() {
    return FilePath::getUserFolder().join(L"Screenshots");
}

std::wstring ScreenshotFile::makeFileName(const std::tm& localTime, int sequence) {
    std::wostringstream name;
    // The classic locale keeps digit grouping out of the year and the sequence number.
    name.imbue(std::locale::classic());
    // tm_year counts from 1900 and tm_mon from 0, so 126 and 11 give "2026-12". The fill character
    // persists, but setw holds for one number only and must be repeated.
    name << appName << L' ' << std::setfill(L'0') << std::setw(4) << localTime.tm_year + 1900
         << L'-' << std::setw(2) << localTime.tm_mon + 1 << L'-' << std::setw(2)
         << localTime.tm_mday << L' ' << std::setw(2) << localTime.tm_hour << L'-' << std::setw(2)
         << localTime.tm_min << L'-' << std::setw(2) << localTime.tm_sec;
    if (sequence > 1) {
        name << L" (" << sequence << L')';
    }
    name << L".png";
    return name.str();
}

FilePath ScreenshotFile::write(const FilePath& folder, const std::tm& localTime,
                               const std::vector<unsigned char>& pixels, int width, int height) {
    // The sizes are tested for being positive first, since a negative one would turn huge as
    // size_t. Multiplying as size_t avoids int overflow: 1920 x 1080 needs 6,220,800 bytes.
    if (width <= 0 || height <= 0 ||
        pixels.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 3) {
        logEntry(L"ScreenshotFile: No picture to save (", width, L" x ", height, L", ",
                 pixels.size(), L" bytes).");
        return {};
    }
    if (!platform::makeFolders(folder.toUtf8())) {
        const int error = errno;
        logEntry(L"ScreenshotFile: Could not create folder ", folder, L": ", std::strerror(error));
        return {};
    }

    // Exclusive creation: a name taken by an earlier shot, even one made a moment ago by
    // another run, moves on to the next sequence number instead of replacing it.
    FilePath path;
    std::FILE* file = nullptr;
    for (int sequence = 1; sequence <= kMaxSequence && file == nullptr; ++sequence) {
        path = folder.join(makeFileName(localTime, sequence));
        // The "x" makes fopen fail with EEXIST when the name is taken; any other error ends the
        // search, as another number would not help.
        file = std::fopen(path.toUtf8().c_str(), "wbx");
        const int error = errno;
        if (file == nullptr && error != EEXIST) {
            logEntry(L"ScreenshotFile: Could not create ", path, L": ", std::strerror(error));
            return {};
        }
    }
    if (file == nullptr) {
        logEntry(L"ScreenshotFile: Every file name for this second is taken in ", folder);
        return {};
    }

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    // A negative stride tells libpng that the rows run from the bottom up.
    const png_int_32 stride = -static_cast<png_int_32>(width) * 3;
    const bool written =
        png_image_write_to_stdio(&image, file, 0, pixels.data(), stride, nullptr) != 0;
    // fclose flushes what is still buffered, so a full disk may show up only here. It runs even
    // after a failed encoding, so the file is closed either way.
    const bool closed = std::fclose(file) == 0;
    const int error = errno;
    if (!written || !closed) {
        logEntry(L"ScreenshotFile: Could not write ", path, L": ",
                 written ? std::strerror(error) : image.message);
        png_image_free(&image);
        // Removes the partial file, so that no broken picture keeps the name.
        std::remove(path.toUtf8().c_str());
        return {};
    }
    return path;
}

FilePath ScreenshotFile::save(Drawer& drawer) {
    const TwoFloats& size = drawer.getWindowSize();
    // The conversion drops any fraction: 1280.7 becomes 1280.
    const int width = static_cast<int>(size.x);
    const int height = static_cast<int>(size.y);
    std::vector<unsigned char> pixels;
    drawer.grabScreen(pixels);

    const std::time_t now = std::time(nullptr);
    std::tm localTime{};
    localtime_r(&now, &localTime);
    const FilePath path = write(getFolder(), localTime, pixels, width, height);
    if (!path.empty()) {
        logEntry(L"ScreenshotFile: Saved a screenshot to ", path);
    }
    return path;
}
