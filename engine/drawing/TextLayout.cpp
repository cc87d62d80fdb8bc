/*
 * Places characters along a line measured from x = 0, then finishLine shifts the line for its
 * alignment and appends it to the result. When a glyph does not fit, the line is cut and the text
 * index moved back, so that the characters taken off are laid out again on the next line. The list
 * of text indices must stay in step with the line's glyphs, since a break at a space reads its
 * position from there.
 */
#include "drawing/TextLayout.h"

namespace {

void finishLine(std::vector<PlacedGlyph>& line, std::vector<PlacedGlyph>& out, float width,
                float maxWidth, int alignment) {
    float offset = maxWidth;
    if (alignment == 0) {
        offset = 0.0f;
    } else if (alignment == 1) {
        offset = (maxWidth - width) * 0.5f;
    } else if (alignment == 2) {
        offset = maxWidth - width;
    }
    for (PlacedGlyph& glyph : line) {
        glyph.x += offset;
        out.push_back(glyph);
    }
    line.clear();
}

} // namespace

void TextLayout::layout(const std::wstring& text, GlyphMap& glyphMap, float maxWidth, float scale,
                        int alignment, const std::wstring& fontName,
                        MissingGlyphCallback* callback) {
    glyphs.clear();
    std::vector<PlacedGlyph> line;
    std::vector<long> lineIndices; // text index of each glyph on the line
    float penX = 0.0f;
    float lineY = 0.0f;
    const long length = static_cast<long>(text.size());
    for (long i = 0; i < length; ++i) {
        const wchar_t ch = text[static_cast<size_t>(i)];
        if (ch == L'\n') {
            finishLine(line, glyphs, penX, maxWidth, alignment);
            lineIndices.clear();
            penX = 0.0f;
            if (!glyphMap.empty()) {
                // A newline has no glyph to give a height, so the map's first entry serves; with
                // an empty map the line does not move down.
                lineY += scale * glyphMap.begin()->second.lineHeight;
            }
            continue;
        }
        GlyphMap::iterator found = glyphMap.find(ch);
        if (found == glyphMap.end()) {
            if (callback != nullptr) {
                found = callback->loadMissingGlyph(ch, glyphMap, fontName);
            }
            if (found == glyphMap.end()) {
                continue;
            }
        }
        const GlyphInfo& g = found->second;
        // An empty line takes a glyph of any width, so each line makes progress.
        if (penX + scale * g.advance > maxWidth && !line.empty()) {
            long space = -1;
            for (long k = static_cast<long>(line.size()) - 1; k >= 0; --k) {
                if (line[static_cast<size_t>(k)].character == L' ') {
                    space = k;
                    break;
                }
            }
            if (space >= 0) {
                // Break at the last space: it and everything after it are laid out again.
                while (static_cast<long>(line.size()) > space) {
                    penX -= line.back().advance;
                    line.pop_back();
                }
                // The loop's own increment then steps past the space, which ends up on neither
                // line: if the d of "ab cd" does not fit, i goes from 4 to 2 and layout resumes at
                // c.
                i = lineIndices[static_cast<size_t>(space)];
                lineIndices.resize(static_cast<size_t>(space));
            } else if (line.size() > 1) {
                // Break inside a word: the last letter that fitted moves down with the rest.
                penX -= line.back().advance;
                line.pop_back();
                lineIndices.pop_back();
                // Allows for the loop's increment: if the d of "abcd" does not fit, i goes from 3
                // to 1 and the next line starts at c.
                i -= 2;
            } else {
                // A single glyph fills the line: keep it, or the same two letters would be
                // split off and laid out again for ever.
                i -= 1;
            }
            finishLine(line, glyphs, penX, maxWidth, alignment);
            lineIndices.clear();
            penX = 0.0f;
            lineY += scale * g.lineHeight;
            continue;
        }
        PlacedGlyph placed;
        placed.imageName = g.imageName;
        placed.x = penX;
        // y grows downwards: a baseline at 40, scale 2 and top 9 put the glyph's upper edge at 22.
        placed.y = lineY - scale * g.top;
        placed.advance = scale * (g.advance - g.bearingX);
        placed.character = ch;
        line.push_back(placed);
        lineIndices.push_back(i);
        penX += placed.advance;
    }
    if (!line.empty()) {
        // Text that does not end in a newline still has its last line waiting here.
        finishLine(line, glyphs, penX, maxWidth, alignment);
    }
}
