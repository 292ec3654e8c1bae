/*
 * Converts between UTF-8, UTF-16 and Windows-1252. Utf8SequenceLength is the one decoder for all
 * UTF-8 input: it classifies the lead byte, checks the continuation bytes and rejects overlong,
 * surrogate and out-of-range values. FirstInvalidUtf8, ValidUtf8 and Utf8ToUtf16 walk the text by
 * its lengths; ValidUtf8 and Utf8ToUtf16 put U+FFFD in place of one byte at a time wherever it
 * gives 0. UTF-16 goes back to UTF-8 through surrogate pairing and AppendUtf8, and Windows-1252
 * bytes map through a table for 0x80..0x9F and as code points otherwise.
 */
#include "storage/TextEncoding.h"

namespace kesta {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Windows-1252 characters 0x80..0x9F; the five undefined ones keep their Latin-1 code point.
constexpr char16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool isHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

}  // namespace

int Utf8SequenceLength(std::string_view text, std::size_t at, char32_t* codePoint) {
  const unsigned char b = static_cast<unsigned char>(text[at]);
  // Lead-byte patterns are 0xxxxxxx (1), 110xxxxx (2), 1110xxxx (3) and 11110xxx (4). A
  // continuation byte or 0xF8 and above gives 0. For example, 0xC3 >> 5 is 6, so its length is 2.
  // `at` must lie inside the text because it is read before any check.
  const int length = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || at + length > text.size()) return 0;
  char32_t c = length == 1 ? b : length == 2 ? b & 0x1F : length == 3 ? b & 0x0F : b & 0x07;
  for (int k = 1; k < length; ++k) {
    const unsigned char cont = static_cast<unsigned char>(text[at + k]);
    if ((cont & 0xC0) != 0x80) return 0;
    c = (c << 6) | (cont & 0x3F);
  }
  // The smallest code point each length may encode. C0 80 decodes to 0, which is below 0x80, so it
  // is rejected as overlong.
  static const char32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kSmallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  if (codePoint) *codePoint = c;
  return length;
}

std::size_t FirstInvalidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const int n = Utf8SequenceLength(text, i);
    if (n == 0) return i;
    i += static_cast<std::size_t>(n);
  }
  return std::string_view::npos;
}

std::string ValidUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const int n = Utf8SequenceLength(text, i);
    if (n == 0) {
      // EF BF BD is U+FFFD in UTF-8. Advancing by one byte gives each following byte its own
      // check, so a cut sequence E2 82 followed by 'a' yields two replacements and then 'a'.
      out += "\xEF\xBF\xBD";
      ++i;
    } else {
      out.append(text.substr(i, static_cast<std::size_t>(n)));
      i += static_cast<std::size_t>(n);
    }
  }
  return out;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::u16string Utf8ToUtf16(const std::string& text) {
  std::u16string out;
  for (size_t i = 0; i < text.size();) {
    char32_t c = 0;
    const int length = Utf8SequenceLength(text, i, &c);
    if (length == 0) {
      out += static_cast<char16_t>(kReplacement);
      ++i;
      continue;
    }
    if (c >= 0x10000) {
      // U+1F600 minus 0x10000 is 0xF600. Its top ten bits, 0x3D, give D83D and its low ten bits,
      // 0x200, give DE00.
      out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
    i += static_cast<size_t>(length);
  }
  return out;
}

std::string Utf16ToUtf8(const std::u16string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (isHighSurrogate(text[i]) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
      // The reverse of the split above: D83D DE00 gives back U+1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (isHighSurrogate(text[i]) || isLowSurrogate(text[i])) {
      c = kReplacement;
    }
    AppendUtf8(out, c);
  }
  return out;
}

bool Utf16BytesToUtf8(std::string_view bytes, bool bigEndian, std::string& out, std::size_t& badUnit) {
  std::u16string units;
  // A trailing odd byte is not turned into a unit; it is reported after the conversion.
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const unsigned char a = bytes[i], b = bytes[i + 1];
    units += static_cast<char16_t>(bigEndian ? (a << 8 | b) : (b << 8 | a));
  }
  // The check runs before any conversion, so `out` gets only the text before the first lone
  // surrogate. A lone surrogate is reported in preference to an odd length.
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char16_t u = units[i];
    if (isHighSurrogate(u) && i + 1 < units.size() && isLowSurrogate(units[i + 1])) {
      ++i;
    } else if (isHighSurrogate(u) || isLowSurrogate(u)) {
      badUnit = i;
      out = Utf16ToUtf8(units.substr(0, i));
      return false;
    }
  }
  out = Utf16ToUtf8(units);
  // At an odd length `out` holds the whole converted text, and badUnit is the index of the
  // incomplete unit.
  if (bytes.size() % 2 != 0) {
    badUnit = units.size();
    return false;
  }
  return true;
}

std::string Windows1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  // Outside 0x80..0x9F a byte equals its Latin-1 code point, so 0xE4 becomes U+00E4, written as C3
  // A4.
  for (const unsigned char c : bytes) AppendUtf8(out, c >= 0x80 && c < 0xA0 ? kCp1252High[c - 0x80] : char32_t{c});
  return out;
}

}  // namespace kesta
