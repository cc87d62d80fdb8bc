/*
 * Checks the conversion between UTF-8 bytes and wide strings in both directions, including how
 * malformed input is replaced by U+FFFD instead of being rejected.
 */
#include "helper/Utf8.h"

#include <gtest/gtest.h>

namespace {

struct DecodeCase {
    const char* label;
    std::string bytes;
    std::wstring text;
};

class Utf8Decode : public testing::TestWithParam<DecodeCase> {};

TEST_P(Utf8Decode, GivesTheExpectedText) {
    EXPECT_EQ(utf8::decode(GetParam().bytes), GetParam().text);
}

// A sequence cut short gives one U+FFFD and the byte that broke it is kept: E2 82 followed by z
// becomes U+FFFD and z. Bytes that can never start a sequence are replaced one by one, so C0 AF
// gives two and F5 80 80 80 gives four, while the encoded surrogate ED A0 80 gives one.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8Decode,
    testing::Values(DecodeCase{"ascii", "abc", L"abc"},
                    DecodeCase{"twoByte", "\xC3\xA9", L"\u00E9"},
                    DecodeCase{"threeByte", "\xE2\x82\xAC", L"\u20AC"},
                    DecodeCase{"fourByte", "\xF0\x9F\x99\x82", L"\U0001F642"},
                    DecodeCase{"loneContinuation", "a\x80z", L"a\uFFFDz"},
                    DecodeCase{"truncatedKeepsNext", "\xE2\x82z", L"\uFFFDz"},
                    DecodeCase{"overlong", "\xC0\xAF", L"\uFFFD\uFFFD"},
                    DecodeCase{"surrogate", "\xED\xA0\x80", L"\uFFFD"},
                    DecodeCase{"beyondUnicode", "\xF5\x80\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD"},
                    DecodeCase{"truncatedAtEnd", "ok\xF0\x9F", L"ok\uFFFD"}),
    [](const testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.label); });

TEST(Utf8Encode, RoundTripsEveryPlane) {
    const std::wstring text = L"a\u00E9\u20AC\U0001F642";
    EXPECT_EQ(utf8::encode(text), "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x99\x82");
    EXPECT_EQ(utf8::decode(utf8::encode(text)), text);
}

TEST(Utf8Encode, ReplacesCodePointsThatUtf8CannotHold) {
    std::wstring text;
    // A lone surrogate and a value above 0x10FFFF each become EF BF BD, the encoding of U+FFFD.
    text.push_back(static_cast<wchar_t>(0xD800));
    text.push_back(static_cast<wchar_t>(0x110000));
    EXPECT_EQ(utf8::encode(text), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

} // namespace
