/*
 * Checks where a text layout puts each glyph: line breaks, alignment, scaling, pen movement and
 * characters the font lacks. Most cases use blockFont, whose round measures let positions be
 * worked out by hand, and compare through expectPlaced. With it at scale 1, y is the line's
 * baseline less 8, so lines sit at -8, 12 and 32. The layout reads glyphs from a map it is given
 * and turns to the callback for those not in it.
 */
#include "drawing/TextLayout.h"

#include <cctype>
#include <gtest/gtest.h>

namespace {

// Every letter is 10 wide at scale 1, 8 tall above the baseline, lines 20 apart.
GlyphMap blockFont() {
    GlyphMap glyphs;
    for (wchar_t c : std::wstring(L" ABCDEFG")) {
        glyphs[c] = GlyphInfo{std::wstring(L"F") + c, 10.0f, 0.0f, 10.0f, 8.0f, 20.0f};
    }
    return glyphs;
}

// The part of a placed glyph that the tables compare; image name and advance are checked in tests
// of their own.
struct Placed {
    wchar_t character;
    float x, y;
};

std::vector<Placed> placed(const TextLayout& layout) {
    std::vector<Placed> out;
    for (const PlacedGlyph& g : layout.glyphs) {
        out.push_back({g.character, g.x, g.y});
    }
    return out;
}

void expectPlaced(const TextLayout& layout, const std::vector<Placed>& expected) {
    const std::vector<Placed> actual = placed(layout);
    // Guards the indexing below. A failed ASSERT leaves just this helper, and the calling test
    // carries on.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "glyph " << i);
        EXPECT_EQ(actual[i].character, expected[i].character);
        EXPECT_FLOAT_EQ(actual[i].x, expected[i].x);
        EXPECT_FLOAT_EQ(actual[i].y, expected[i].y);
    }
}

struct LayoutCase {
    // Shown as the test's name once the characters a name cannot hold are replaced, so two cases
    // must still differ after that.
    const char* what;
    std::wstring text;
    float maxWidth;
    float scale;
    int alignment;
    std::vector<Placed> expected;
};

class TextLayoutCases : public testing::TestWithParam<LayoutCase> {};

} // namespace

TEST_P(TextLayoutCases, PlacesGlyphs) {
    const LayoutCase& c = GetParam();
    GlyphMap glyphs = blockFont();
    TextLayout layout;
    // No callback is needed, as the cases use letters blockFont has, besides line feeds.
    layout.layout(c.text, glyphs, c.maxWidth, c.scale, c.alignment, L"F", nullptr);
    expectPlaced(layout, c.expected);
}

// AB is 20 wide in a box of 100, so the free 80 gives a start of 0 for left, 40 for centred and 80
// for right. At scale 2 it is 40 wide and starts at (100 - 40) / 2 = 30, with y doubled to -16. An
// empty line still takes its 20: B after two line feeds is at 40 - 8 = 32.
INSTANTIATE_TEST_SUITE_P(
    Rules, TextLayoutCases,
    testing::Values(
        LayoutCase{"left", L"AB", 100, 1, 0, {{'A', 0, -8}, {'B', 10, -8}}},
        LayoutCase{"centred", L"AB", 100, 1, 1, {{'A', 40, -8}, {'B', 50, -8}}},
        LayoutCase{"right", L"AB", 100, 1, 2, {{'A', 80, -8}, {'B', 90, -8}}},
        LayoutCase{
            "alignment 3 shifts by maxWidth", L"AB", 100, 1, 3, {{'A', 100, -8}, {'B', 110, -8}}},
        LayoutCase{"scaled and centred", L"AB", 100, 2, 1, {{'A', 30, -16}, {'B', 50, -16}}},
        // A, B, space and C fit; D does not: the line breaks at the space, which is dropped.
        LayoutCase{"wrap at the last space",
                   L"AB CD",
                   45,
                   1,
                   0,
                   {{'A', 0, -8}, {'B', 10, -8}, {'C', 0, 12}, {'D', 10, 12}}},
        // Three letters fit a line; the third moves down with the rest of the word.
        LayoutCase{"long word breaks between letters",
                   L"ABCDEF",
                   35,
                   1,
                   0,
                   {{'A', 0, -8},
                    {'B', 10, -8},
                    {'C', 0, 12},
                    {'D', 10, 12},
                    {'E', 0, 32},
                    {'F', 10, 32}}},
        LayoutCase{
            "one letter per line", L"ABC", 15, 1, 0, {{'A', 0, -8}, {'B', 0, 12}, {'C', 0, 32}}},
        LayoutCase{"glyph wider than the box is placed anyway", L"A", 5, 1, 0, {{'A', 0, -8}}},
        LayoutCase{"line feeds, an empty line between",
                   L"A\n\nB",
                   100,
                   1,
                   0,
                   {{'A', 0, -8}, {'B', 0, 32}}},
        LayoutCase{"leading line feed", L"\nA", 100, 1, 1, {{'A', 45, 12}}},
        LayoutCase{"each line aligned on its own",
                   L"AB\nC",
                   100,
                   1,
                   2,
                   {{'A', 80, -8}, {'B', 90, -8}, {'C', 90, 12}}}),
    [](const testing::TestParamInfo<LayoutCase>& info) {
        std::string name;
        for (const char* p = info.param.what; *p; ++p) {
            // Test names may hold letters, digits and underscores, so "one letter per line"
            // becomes one_letter_per_line. The cast is needed because isalnum is undefined for
            // negative char values.
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        }
        return name;
    });

TEST(TextLayout, PenMovesByAdvanceLessBearing) {
    GlyphMap glyphs;
    glyphs[L'A'] = GlyphInfo{L"FA", 10.0f, 2.0f, 12.0f, 9.0f, 20.0f};
    TextLayout layout;
    // At scale 0.5 the second letter starts 5 to the right, equal to the first one's scaled
    // advance, and the top of 9 gives a y of -4.5.
    layout.layout(L"AA", glyphs, 100.0f, 0.5f, 0, L"F", nullptr);
    ASSERT_EQ(layout.glyphs.size(), 2u);
    EXPECT_FLOAT_EQ(layout.glyphs[0].advance, 5.0f);
    EXPECT_FLOAT_EQ(layout.glyphs[1].x, 5.0f);
    EXPECT_FLOAT_EQ(layout.glyphs[1].y, -4.5f);
    EXPECT_EQ(layout.glyphs[1].imageName, L"FA");
}

TEST(TextLayout, LayingOutAgainReplacesTheGlyphs) {
    GlyphMap glyphs = blockFont();
    TextLayout layout;
    layout.layout(L"ABC", glyphs, 100.0f, 1.0f, 0, L"F", nullptr);
    // The second text must start again at the first line's left edge, with nothing left of ABC.
    layout.layout(L"D", glyphs, 100.0f, 1.0f, 0, L"F", nullptr);
    expectPlaced(layout, {{'D', 0, -8}});
}

namespace {
// Knows one extra character; counts how often it is asked.
class OneExtraGlyph : public TextLayout::MissingGlyphCallback {
public:
    // Returning end() tells the layout there is no such glyph. A known one is put into the map
    // itself, so later layouts find it there without asking.
    GlyphMap::iterator loadMissingGlyph(wchar_t character, GlyphMap& glyphs,
                                        const std::wstring& fontName) override {
        asked.push_back(character);
        if (character != L'\u00E9') {
            return glyphs.end();
        }
        return glyphs.emplace(character, GlyphInfo{fontName + character, 6, 0, 6, 8, 20}).first;
    }
    // Characters in the order they were asked for, repeats included.
    std::wstring asked;
};
} // namespace

TEST(TextLayout, MissingGlyphIsAskedForOnceAndUnknownOnesAreSkipped) {
    GlyphMap glyphs = blockFont();
    OneExtraGlyph callback;
    TextLayout layout;
    // The unknown character takes no room: B stands at 10 + 6 = 16, straight after the 6 wide
    // accented letter.
    layout.layout(L"A\u00E9\u4E2DB", glyphs, 100.0f, 1.0f, 0, L"F", &callback);
    EXPECT_EQ(callback.asked, L"\u00E9\u4E2D");
    expectPlaced(layout, {{'A', 0, -8}, {L'\u00E9', 10, -8}, {'B', 16, -8}});
    EXPECT_EQ(layout.glyphs[1].imageName, L"F\u00E9");

    callback.asked.clear();
    // The map still holds the glyph added by the first layout, so the callback must stay unused.
    layout.layout(L"\u00E9", glyphs, 100.0f, 1.0f, 0, L"F", &callback);
    EXPECT_TRUE(callback.asked.empty());
    EXPECT_EQ(layout.glyphs.size(), 1u);
}
