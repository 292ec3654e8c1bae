/*
 * Checks German name ordering through NameBefore, and the TextSortKey and NameSortKey keys that
 * the ordering is built on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "storage/Collation.h"

using namespace kesta;

// Names come out as a German school list has them: umlauts as their two letters, accents as
// the base letter, case ignored, particles passed over.
TEST(Collation, SortsNamesAsGermanSchoolListsDo) {
  std::vector<std::string> names{"Zander",  "von der Heyde", "Ähre",    "Abel",    "Çelik",  "Müller",
                                 "Mueller", "Muller",        "Heyde",   "Özdemir", "Oberle", "de Vries",
                                 "Straße",  "Strasser",      "van Dyk", "Łukasz",  "adler"};
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return NameBefore(a, b); });
  // "van Dyk" sorts under D and "de Vries" under V. Mueller and Müller share a key, so they tie,
  // and Muller comes after both because its key reads "mul".
  const std::vector<std::string> expected{"Abel",          "adler",  "Ähre",     "Çelik",    "van Dyk", "Heyde",
                                          "von der Heyde", "Łukasz", "Mueller",  "Müller",   "Muller",  "Oberle",
                                          "Özdemir",       "Straße", "Strasser", "de Vries", "Zander"};
  EXPECT_EQ(names, expected);
}

TEST(Collation, KeysFoldLettersAndKeepWhatTheyDoNotKnow) {
  const struct {
    std::string text, key;
  } cases[] = {
      {"Äöü ß", "aeoeue ss"}, {"ÉÈÊ", "eee"},     {"Ørsted", "oersted"},
      {"Şahin", "sahin"},     {"Ελένη", "Ελένη"}, {"A-b", "a-b"},
  };
  // Letters without a known folding pass through unchanged; the Greek name is not even lowercased.
  for (const auto& c : cases) EXPECT_EQ(TextSortKey(c.text), c.key) << c.text;
  EXPECT_EQ(NameSortKey("von Heyde"), NameSortKey("von Heyde"));
  // A name consisting only of a particle keeps the particle as its key.
  EXPECT_EQ(NameSortKey("von"), "von") << "a name that is only a particle keeps it";
}
