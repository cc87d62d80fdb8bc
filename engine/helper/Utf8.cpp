/*
 * Converts between UTF-8 bytes and wide strings one code point at a time, keeping no state between
 * calls. Decoding sorts each lead byte by the length it announces, gathers the continuation bytes
 * and then checks the finished value. Encoding hands each wide character to a helper that writes
 * one to four bytes.
 */
#include "helper/Utf8.h"

namespace utf8 {
namespace {

constexpr wchar_t kReplacement = 0xFFFD;

bool isContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

void appendCodePoint(std::string& out, char32_t cp) {
    // A negative wchar_t becomes a huge char32_t in the caller's cast, so the upper bound catches
    // it too.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        cp = kReplacement;
    }
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        // U+00E9 gives 0xC0 | 3 = 0xC3 here, then 0x80 | 0x29 = 0xA9.
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

} // namespace

std::wstring decode(std::string_view bytes) {
    std::wstring out;
    // Each pass consumes at least one byte and appends one character, so the byte count is an
    // upper bound.
    out.reserve(bytes.size());
    size_t i = 0;
    const size_t n = bytes.size();
    while (i < n) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            out.push_back(static_cast<wchar_t>(lead));
            ++i;
            continue;
        }
        int length = 0;
        char32_t cp = 0;
        char32_t minimum = 0;
        // 0xC0 and 0xC1 could only begin overlong forms of ASCII, so they end in the last branch
        // with stray continuation bytes.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            cp = lead & 0x1F;
            minimum = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            cp = lead & 0x0F;
            minimum = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            cp = lead & 0x07;
            minimum = 0x10000;
        } else {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // A truncated or broken sequence yields one replacement and resumes at the first
        // byte that is not a continuation of it, so no valid character is swallowed.
        int taken = 1;
        while (taken < length && i + taken < n &&
               isContinuation(static_cast<unsigned char>(bytes[i + taken]))) {
            cp = (cp << 6) | (static_cast<unsigned char>(bytes[i + taken]) & 0x3F);
            ++taken;
        }
        // The minimum rejects overlong forms: E0 80 80 gathers to 0, below 0x800, and becomes one
        // replacement for all three bytes.
        if (taken < length || cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(kReplacement);
        } else {
            out.push_back(static_cast<wchar_t>(cp));
        }
        // For E2 82 41, taken stops at 2, so the next pass decodes 41 as a plain A.
        i += static_cast<size_t>(taken);
    }
    return out;
}

std::string encode(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        appendCodePoint(out, static_cast<char32_t>(c));
    }
    return out;
}

} // namespace utf8
