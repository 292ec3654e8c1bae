// The shared text helpers: which characters trimming removes, ASCII-only case, splitting.
#include <gtest/gtest.h>

#include "storage/Text.h"

namespace kesta {
namespace {

// Only characters in the given set are removed, and only from either end. Tab is not in kBlank, so
// it stays. A text made only of trimmed characters gives an empty string.
TEST(Text, TrimRemovesOnlyTheGivenCharacters) {
  struct {
    const char* text;
    std::string_view chars;
    const char* trimmed;
  } const cases[] = {
      {"  LK ", kBlank, "LK"},
      {"\tLK\t", kBlank, "\tLK\t"},  // stored codes are padded with blanks only
      {"\tLK\r\n", kSpaceAndControl, "LK"},
      {" \t S M ", " \t", "S M"},
      {"   ", kBlank, ""},
      {"", kSpaceAndControl, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Trim(c.text, c.chars), c.trimmed) << '"' << c.text << '"';
  // Embedded NUL characters count as control characters, which needs the length passed explicitly.
  EXPECT_EQ(Trim(std::string("\0x\0", 3), kSpaceAndControl), "x");
  EXPECT_EQ(TrimLeft(" update ; ", " "), "update ; ");
  EXPECT_EQ(TrimRight(" update ; ", " ;"), " update");
  EXPECT_EQ(TrimRight(";;", ";"), "");
}

TEST(Text, CaseChangesAsciiLettersOnly) {
  EXPECT_EQ(ToUpper("gk-s äöü"), "GK-S äöü");
  EXPECT_EQ(ToLower("Data Source=Ä"), "data source=Ä");
  EXPECT_TRUE(EqualsIgnoreCase("PxBi", "PXBI"));
  EXPECT_FALSE(EqualsIgnoreCase("PXBI", "PXBI "));
  EXPECT_FALSE(EqualsIgnoreCase("ä", "Ä"));
}

// Empty text gives one empty part. With a maximum of 3, the third part keeps the rest, colons
// included.
TEST(Text, SplitKeepsEmptyPartsAndTheRestAfterMaxParts) {
  using Parts = std::vector<std::string>;
  EXPECT_EQ(Split("a;;b", ';'), (Parts{"a", "", "b"}));
  EXPECT_EQ(Split("a;", ';'), (Parts{"a", ""}));
  EXPECT_EQ(Split("", ';'), (Parts{""}));
  EXPECT_EQ(Split("click:E1:Q1:x", ':', 3), (Parts{"click", "E1", "Q1:x"}));
  EXPECT_EQ(Split("click", ':', 3), (Parts{"click"}));
}

// Searching resumes after each inserted text, so replacing a by aa stops after two steps. An empty
// pattern leaves the text unchanged.
TEST(Text, ReplaceAllDoesNotSearchWhatItPutIn) {
  EXPECT_EQ(ReplaceAll("?? und ??", "??", "EF.2"), "EF.2 und EF.2");
  EXPECT_EQ(ReplaceAll("aa", "a", "aa"), "aaaa");
  EXPECT_EQ(ReplaceAll("abc", "", "x"), "abc");
  EXPECT_TRUE(EndsWith("bedarf.xls", ".xls"));
  // A text shorter than the ending never matches.
  EXPECT_FALSE(EndsWith("xls", ".xls"));
}

}  // namespace
}  // namespace kesta
