// The encodings lists and spreadsheets arrive in: which bytes are UTF-8, how UTF-16 and
// Windows-1252 become UTF-8, and where a damaged UTF-16 text stops.
#include <gtest/gtest.h>

#include "storage/TextEncoding.h"

namespace kesta {
namespace {

// A well-formed sequence gives its byte count, 1 to 4. Every malformed one gives 0 rather than a
// shorter length.
TEST(TextEncoding, Utf8SequenceLengthRejectsEveryMalformedForm) {
  struct {
    const char* bytes;
    int length;
  } const cases[] = {
      {"A", 1},    {"\xC3\xA4", 2}, {"\xE2\x82\xAC", 3}, {"\xF0\x9F\x98\x80", 4}, {"\x80", 0},
      {"\xC3", 0}, {"\xC0\x80", 0}, {"\xE0\x80\x80", 0}, {"\xED\xA0\x80", 0},     {"\xF4\x90\x80\x80", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8SequenceLength(c.bytes, 0), c.length) << c.bytes;
  // The index counts bytes: M, a two-byte sequence and ller take 7, so the final byte is the first
  // invalid one.
  EXPECT_EQ(FirstInvalidUtf8("M\xC3\xBCller\xFC"), 7u);
  // An invalid byte is replaced by the three-byte replacement character, and the text after it is
  // kept.
  EXPECT_EQ(ValidUtf8("a\xFC"
                      "b"),
            "a\xEF\xBF\xBD"
            "b");
}

TEST(TextEncoding, Windows1252KeepsLatin1AndMapsTheHighControlRange) {
  struct {
    const char* bytes;
    const char* utf8;
  } const cases[] = {
      {"M\xFCller", "Müller"},
      {"\x80 \x84\x93\x96", "€ „“–"},
      {"\x8A\x9F", "ŠŸ"},
      {"\x81\x8D\x8F\x90\x9D", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},  // undefined: Latin-1
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Windows1252ToUtf8(c.bytes), c.utf8) << c.bytes;
}

// On failure the output keeps what was converted before the bad unit. The index counts 16-bit
// units, so a problem after A reports 1, and a trailing single byte counts as such a unit.
TEST(TextEncoding, Utf16BytesStopAtALoneSurrogateOrAnOddLength) {
  using namespace std::string_literals;
  struct {
    const char* name;
    std::string bytes;
    bool bigEndian;
    bool ok;
    const char* utf8;
    size_t badUnit;
  } const cases[] = {
      {"little endian", "M\0\xFC\0"s, false, true, "Mü", 0},
      {"big endian", "\0M\0\xFC"s, true, true, "Mü", 0},
      {"surrogate pair", "\x3D\xD8\x00\xDE"s, false, true, "😀", 0},
      {"lone high surrogate",
       "A\0\x3D\xD8"
       "B\0"s,
       false, false, "A", 1},
      {"lone low surrogate", "A\0\x00\xDE"s, false, false, "A", 1},
      {"odd length", "A\0B"s, false, false, "A", 1},
  };
  for (const auto& c : cases) {
    std::string out;
    size_t bad = 0;
    EXPECT_EQ(Utf16BytesToUtf8(c.bytes, c.bigEndian, out, bad), c.ok) << c.name;
    EXPECT_EQ(out, c.utf8) << c.name;
    EXPECT_EQ(bad, c.badUnit) << c.name;
  }
  // Converting to UTF-16 and back gives the same text, including a character outside the 16-bit
  // range.
  EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16("Jörg 😀")), "Jörg 😀");
}

}  // namespace
}  // namespace kesta
