/*
 * Builds sort keys by folding each UTF-8 code point to lower-case ASCII through fold; for names,
 * leading particles are then moved behind the rest, and NameBefore compares those keys.
 */
#include "storage/Collation.h"

#include <vector>

#include "storage/Text.h"
#include "storage/TextEncoding.h"

namespace kesta {

namespace {

// Base letters of U+00C0 .. U+00FF ('*' = not a letter, kept as it is) and U+0100 .. U+017F.
const char kLatin1[] = "AAAAAAACEEEEIIIIDNOOOOO*OUUUUYTsaaaaaaaceeeeiiiidnooooo*ouuuuyty";
const char kLatinExtendedA[] =
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIiJjJjKkkLlLlLlLlLlNnNnNnnNnOoOoOoOoRrRrRrSsSsSsSsTtTtTtUuUuUuUuU"
    "uUuWwYyYZzZzZzs";

// The folded form of one code point: lower case ASCII, umlauts expanded.
std::string fold(char32_t c, std::string_view original) {
  // Letters that expand to two characters are handled before the tables, so "Müller" folds to
  // "mueller".
  switch (c) {
    case U'Ä':
    case U'ä':
    case U'Æ':
    case U'æ':
      return "ae";
    case U'Ö':
    case U'ö':
    case U'Ø':
    case U'ø':
    case U'Œ':
    case U'œ':
      return "oe";
    case U'Ü':
    case U'ü':
      return "ue";
    case U'ß':
      return "ss";
    default:
      break;
  }
  // A code point with no base letter, including a '*' table entry, keeps its original bytes.
  char base = 0;
  if (c < 0x80)
    base = static_cast<char>(c);
  else if (c >= 0xC0 && c <= 0xFF && kLatin1[c - 0xC0] != '*')
    base = kLatin1[c - 0xC0];
  else if (c >= 0x100 && c <= 0x17F)
    base = kLatinExtendedA[c - 0x100];
  if (!base) return std::string(original);
  return std::string(1, base >= 'A' && base <= 'Z' ? static_cast<char>(base - 'A' + 'a') : base);
}

const char* const kParticles[] = {"von", "vom", "van", "de",  "den", "der", "di",  "da",  "du",    "la", "le",
                                  "ten", "ter", "zu",  "zum", "zur", "und", "dos", "del", "della", "af"};

bool isParticle(const std::string& word) {
  for (const char* p : kParticles)
    if (word == p) return true;
  return false;
}

}  // namespace

std::string TextSortKey(std::string_view text) {
  std::string key;
  for (size_t i = 0; i < text.size();) {
    char32_t c = 0;
    const int n = Utf8SequenceLength(text, i, &c);
    // When no sequence length comes back, the byte is kept as it is and the scan moves on by one
    // byte.
    const size_t len = n > 0 ? static_cast<size_t>(n) : 1;
    key += n > 0 ? fold(c, text.substr(i, len)) : std::string(text.substr(i, 1));
    i += len;
  }
  return key;
}

std::string NameSortKey(std::string_view name) {
  const std::string key = TextSortKey(name);
  std::vector<std::string> words = Split(key, ' ');
  size_t first = 0;
  while (first + 1 < words.size() && (words[first].empty() || isParticle(words[first]))) ++first;
  std::string main, particles;
  for (size_t i = 0; i < words.size(); ++i) {
    if (words[i].empty()) continue;
    std::string& part = i < first ? particles : main;
    part += (part.empty() ? "" : " ") + words[i];
  }
  // The particles come after the name, behind a character that sorts before every letter.
  return particles.empty() ? main : main + "\x01" + particles;
}

bool NameBefore(std::string_view a, std::string_view b) {
  const std::string ka = NameSortKey(a), kb = NameSortKey(b);
  if (ka != kb) return ka < kb;
  // Equal keys fall back to the bytes: "Mueller" and "Müller" share the key "mueller", and
  // "Mueller" comes first.
  return a < b;
}

}  // namespace kesta
