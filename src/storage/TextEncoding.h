#pragma once
// Every text encoding the program reads or writes, in one place: UTF-8 (what all our text is),
// UTF-16 (spreadsheets, lists saved by Excel) and Windows-1252 (lists German spreadsheet programs
// save as "CSV"). Everything else holds UTF-8 and converts only here.
#include <cstddef>
#include <string>
#include <string_view>

namespace kesta {

// --- UTF-8: the one check every reader and writer of text uses ---

// The length (1..4) of the well-formed UTF-8 sequence at `at`, 0 when the bytes there are not
// one: a stray continuation byte, a cut sequence, an overlong form (C0 80, E0 80 80), a
// surrogate (ED A0 80) or a code point above U+10FFFF (F4 90 80 80). The code point is stored
// in `codePoint` when given.
int Utf8SequenceLength(std::string_view text, std::size_t at, char32_t* codePoint = nullptr);
// The offset of the first byte that is not well-formed UTF-8; npos when the whole text is.
std::size_t FirstInvalidUtf8(std::string_view text);
// The text with every byte that is not well-formed UTF-8 replaced by U+FFFD.
std::string ValidUtf8(std::string_view text);
// Appends the code point in UTF-8 (one to four bytes); the caller keeps it at most U+10FFFF.
void AppendUtf8(std::string& out, char32_t codePoint);

// --- UTF-16 ---

// UTF-8 text as UTF-16 code units; malformed bytes become U+FFFD.
std::u16string Utf8ToUtf16(const std::string& text);
// UTF-16 code units as UTF-8; unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(const std::u16string& text);
// UTF-16 bytes of the given byte order (no byte-order mark) as UTF-8. False at an odd length or
// a lone surrogate: `out` then holds the text before it and `badUnit` the code unit's index.
bool Utf16BytesToUtf8(std::string_view bytes, bool bigEndian, std::string& out, std::size_t& badUnit);

// --- Windows-1252 ---

// Windows-1252 bytes as UTF-8. Every byte is a character; the five bytes the code page leaves
// undefined (81 8D 8F 90 9D) keep their Latin-1 code point, as Windows itself reads them.
std::string Windows1252ToUtf8(std::string_view bytes);

}  // namespace kesta
