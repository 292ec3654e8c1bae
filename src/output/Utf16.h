#pragma once
#include <string>

namespace kesta {

// UTF-8 text as UTF-16 code units; malformed bytes become U+FFFD.
std::u16string Utf8ToUtf16(const std::string& text);
// UTF-16 code units as UTF-8; unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(const std::u16string& text);

}  // namespace kesta
