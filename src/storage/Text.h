#pragma once
// The small text helpers every layer needs, written once. All of them work on bytes and treat
// only the ASCII letters as letters, so UTF-8 text (umlauts) passes through unchanged.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kesta {

// Blanks only: what stored codes and course types are padded with.
inline constexpr std::string_view kBlank = " ";
// Blanks and every ASCII control character (codes 0..32): for input typed or pasted by a person.
extern const std::string_view kSpaceAndControl;

// The text without the leading and trailing characters found in `chars`.
std::string Trim(std::string_view text, std::string_view chars = kBlank);
std::string TrimLeft(std::string_view text, std::string_view chars = kBlank);
std::string TrimRight(std::string_view text, std::string_view chars = kBlank);

// ASCII letters changed to upper or lower case; every other byte is kept.
std::string ToUpper(std::string_view text);
std::string ToLower(std::string_view text);
// Equal when upper-cased as ToUpper does.
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

bool StartsWith(std::string_view text, std::string_view prefix);
bool EndsWith(std::string_view text, std::string_view suffix);
bool Contains(std::string_view text, std::string_view part);

// The parts between separators, empty parts kept ("a::b" gives "a", "", "b"; "" gives one empty
// part). With maxParts > 0 the last part keeps the rest of the text, separators included.
std::vector<std::string> Split(std::string_view text, char separator, std::size_t maxParts = 0);

// Every occurrence of `what` (not empty) replaced by `with`, left to right; replaced text is not
// searched again.
std::string ReplaceAll(std::string text, std::string_view what, std::string_view with);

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

}  // namespace kesta
