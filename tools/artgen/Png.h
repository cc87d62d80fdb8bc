#pragma once

#include <string>
#include <vector>

namespace artgen {

// Encodes 8-bit straight RGBA pixels (rows top to bottom) as a PNG file image.
std::vector<unsigned char> encodePng(const std::vector<unsigned char>& rgba, int width, int height);

bool writeFile(const std::string& path, const std::vector<unsigned char>& bytes);

} // namespace artgen
