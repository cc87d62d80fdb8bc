#pragma once

#include "helper/FilePath.h"

#include <ctime>
#include <string>
#include <vector>

class Drawer;

// Screenshots as PNG files named by the local date and time, in a "Screenshots" folder of the
// per-user folder. A shot never replaces an earlier one.
class ScreenshotFile {
public:
    // The per-user folder joined with "Screenshots".
    static FilePath getFolder();

    // "<appName> 2026-12-15 10-04-33.png" for sequence 1; later shots within the same second
    // add " (2)", " (3)", ... before the extension.
    static std::wstring makeFileName(const std::tm& localTime, int sequence);

    // Writes pixels (RGB bytes, rows from the bottom of the picture upwards, as OpenGL reads
    // them) into a new file in folder, creating the folder when missing. Returns the file's
    // path, or an empty path after logging why nothing was written.
    static FilePath write(const FilePath& folder, const std::tm& localTime,
                          const std::vector<unsigned char>& pixels, int width, int height);

    // Grabs the drawer's window and writes it into getFolder(), logging where it went.
    static FilePath save(Drawer& drawer);
};
