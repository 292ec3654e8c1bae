#pragma once
// The small text helpers every layer needs, written once. All of them work on bytes and treat
// only the ASCII letters as letters, so UTF-8 text (umlauts) passes through unchanged. Encodings
// (UTF-8 checks, UTF-16, Windows-1252) live in storage/TextEncoding.h.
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

}  // namespace kesta
