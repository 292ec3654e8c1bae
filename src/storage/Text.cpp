/*
 * Provides byte-wise text helpers. Case mapping changes only A–Z and a–z, so bytes of 0x80 and
 * above, and with them UTF-8 sequences, pass unchanged. Trimming and searching use string_view
 * lookups against the given character set, and every helper returns a new string.
 */
#include "storage/Text.h"

namespace kesta {

namespace {
// The 33 bytes 0 through 32, space included. The list starts with a real NUL byte, and no
// terminator is added by the initializer.
constexpr char kControlChars[] = {'\0',   '\x01', '\x02', '\x03', '\x04', '\x05', '\x06', '\x07', '\x08',
                                  '\x09', '\x0a', '\x0b', '\x0c', '\x0d', '\x0e', '\x0f', '\x10', '\x11',
                                  '\x12', '\x13', '\x14', '\x15', '\x16', '\x17', '\x18', '\x19', '\x1a',
                                  '\x1b', '\x1c', '\x1d', '\x1e', '\x1f', ' '};

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

// The explicit length is needed: a view built from the pointer alone would stop at the leading
// '\0' and be empty.
const std::string_view kSpaceAndControl(kControlChars, sizeof kControlChars);

std::string Trim(std::string_view text, std::string_view chars) {
  const std::size_t first = text.find_first_not_of(chars);
  // A text made only of `chars` gives an empty string.
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(chars) - first + 1));
}

std::string TrimLeft(std::string_view text, std::string_view chars) {
  const std::size_t first = text.find_first_not_of(chars);
  return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}

std::string TrimRight(std::string_view text, std::string_view chars) {
  const std::size_t last = text.find_last_not_of(chars);
  return last == std::string_view::npos ? std::string() : std::string(text.substr(0, last + 1));
}

std::string ToUpper(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = UpperAscii(c);
  return result;
}

std::string ToLower(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = LowerAscii(c);
  return result;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  return true;
}

// substr clamps, so a prefix longer than the text compares unequal.
bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

std::vector<std::string> Split(std::string_view text, char separator, std::size_t maxParts) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  // With maxParts set, the loop stops after maxParts-1 parts and the last part takes the rest:
  // Split("a:b:c", ':', 2) gives "a" and "b:c".
  while (maxParts == 0 || parts.size() + 1 < maxParts) {
    const std::size_t at = text.find(separator, start);
    if (at == std::string_view::npos) break;
    parts.emplace_back(text.substr(start, at - start));
    start = at + 1;
  }
  parts.emplace_back(text.substr(start));
  return parts;
}

std::string ReplaceAll(std::string text, std::string_view what, std::string_view with) {
  if (what.empty()) return text;
  // The search resumes after the inserted text, so replacing "a" with "aa" ends. ReplaceAll("aaa",
  // "aa", "b") gives "ba".
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
  return text;
}

}  // namespace kesta
