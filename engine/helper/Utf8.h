#pragma once

#include <string>
#include <string_view>

// Strict-but-forgiving UTF-8 <-> wide conversion: malformed input becomes U+FFFD and never
// fails. wchar_t holds whole code points on Linux, so no surrogate pairs are produced; lone
// surrogates in wide input are encoded as U+FFFD.
namespace utf8 {

std::wstring decode(std::string_view bytes);
std::string encode(std::wstring_view text);

} // namespace utf8
