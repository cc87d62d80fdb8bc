// UTF-8 <-> wide conversions: valid text round-trips exactly, anything else never crashes and
// comes out with U+FFFD in place of what could not be read.
#include "FuzzSupport.h"

#include "helper/Utf8.h"

#include <cstring>
#include <string>

namespace {

constexpr wchar_t kReplacement = 0xFFFD;

bool isScalarValue(wchar_t c) {
    return c >= 0 && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
}

void checkBytes(std::string_view bytes) {
    const std::wstring text = utf8::decode(bytes);
    FUZZ_CHECK(text.size() <= bytes.size());
    for (wchar_t c : text) {
        FUZZ_CHECK(isScalarValue(c));
    }
    const std::string again = utf8::encode(text);
    FUZZ_CHECK(fuzz::isValidUtf8(again));
    FUZZ_CHECK(utf8::decode(again) == text);
    if (fuzz::isValidUtf8(bytes)) {
        FUZZ_CHECK(again == bytes);
    } else {
        FUZZ_CHECK(text.find(kReplacement) != std::wstring::npos);
    }
    // Bytes below 0x80 are never swallowed by a broken sequence before them.
    size_t ascii = 0;
    for (char b : bytes) {
        ascii += static_cast<unsigned char>(b) < 0x80 ? 1 : 0;
    }
    size_t asciiOut = 0;
    for (wchar_t c : text) {
        asciiOut += c < 0x80 ? 1 : 0;
    }
    FUZZ_CHECK(asciiOut == ascii);
}

// The same bytes read as wide characters, any 32-bit value included.
void checkWide(const uint8_t* data, size_t size) {
    std::wstring text(size / sizeof(wchar_t), L'\0');
    std::memcpy(text.data(), data, text.size() * sizeof(wchar_t));
    const std::string bytes = utf8::encode(text);
    FUZZ_CHECK(fuzz::isValidUtf8(bytes));
    const std::wstring back = utf8::decode(bytes);
    FUZZ_CHECK(back.size() == text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        FUZZ_CHECK(back[i] == (isScalarValue(text[i]) ? text[i] : kReplacement));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    checkBytes(std::string_view(reinterpret_cast<const char*>(data), size));
    checkWide(data, size);
    return 0;
}
