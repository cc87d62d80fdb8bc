#pragma once

#include <string>

// One compiled-in picture loaded under one name. The encoded bytes are constant program data.
class SingleImage {
public:
    SingleImage() = default;
    SingleImage(const unsigned char* pngData, int pngSize) : pngData(pngData), pngSize(pngSize) {}
    virtual ~SingleImage() = default;

    virtual std::wstring getName() = 0;

    const unsigned char* pngData = nullptr;
    int pngSize = 0;
};
