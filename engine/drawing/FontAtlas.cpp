/*
 * Settles who frees the atlas picture and looks a font name up on disk. Once takePixels has
 * cleared ownedPixels, the destructor's delete[] does nothing and the receiver must free the
 * array.
 */
#include "drawing/FontAtlas.h"

#include "helper/FilePath.h"

FontAtlas::~FontAtlas() {
    delete[] ownedPixels;
}

unsigned char* FontAtlas::takePixels() {
    unsigned char* pixels = ownedPixels;
    ownedPixels = nullptr;
    pngData = nullptr;
    return pixels;
}

std::wstring findFontFile(const std::wstring& baseName) {
    std::vector<FilePath> folders = FilePath::getSystemFontFolders();
    folders.push_back(FilePath::getExecutableFolder().join(L"fonts"));
    for (const wchar_t* extension : {L".ttf", L".otf"}) {
        for (const FilePath& folder : folders) {
            const FilePath file = folder.join(baseName + extension);
            // A folder that bears the font's file name is passed over.
            if (file.exists() && !file.isDirectory()) {
                return file.getPath();
            }
        }
    }
    return {};
}
