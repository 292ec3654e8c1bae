/*
 * Tests a message catalogue. Init picks a table by school-form string, Suche looks a code up and
 * returns its group, sort key and text, or a not-found record, and AddEintrag appends one
 * pipe-separated line. The table tests split each raw source line with SplitAll and compare the
 * pieces with what the messenger loaded and with fixed code lists. Every test builds a fresh
 * TKestaMessenger and calls Init before any lookup; the one exception checks the empty state
 * before Init.
 */
#include "check/KestaMessenger.h"
#include "check/MessageTables.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace kesta;

namespace {

// The code order both tables must keep, as the catalogue has always listed them.
const std::vector<std::string> kCollegeCodes = {
    "D_1",        "FS_1",       "FS_2",       "FS_3",       "FS_4",        "GW_1",     "GW_2",     "RE_1",
    "M_1",        "NW_1",       "NW_2",       "VF_1",       "ANZ_1_KL",    "ANZ_1_AG", "ANZ_2_KL", "ANZ_2_AG",
    "D_10",       "D_11",       "D_12",       "D_13",       "FS_10",       "FS_11",    "FS_12",    "FS_13",
    "FS_14",      "FS_15",      "FS_16",      "ANZ_AGF1_A", "ANZ_AGF1_B",  "ABI_10",   "SW_RE_10", "SW_RE_11",
    "SW_RE_12",   "M_10",       "M_11",       "M_12",       "M_13",        "NW_10",    "M_NW_10",  "PF_10",
    "PF_11",      "PF_12",      "PF_13",      "PF_14",      "PF_LEITFACH", "LK_10",    "LK_11",    "GKS_10_KL",
    "GKS_11_KL",  "GKS_10_AG",  "GKS_11_AG",  "VF_10",      "ANZ_KL_1",    "ANZ_KL_2", "ANZ_AG_1", "ANZ_AG_2",
    "AGF1_SUMME", "AGF2_SUMME", "AGF3_SUMME", "LK1_10",     "LK1_11",      "ABIF_10",  "ABIF_11",  "ABIF_12",
    "ABIF_13",    "ABIF_14",    "ABIF_15",
};

// The code order the GY table must keep: eleven rows of nine plus one make 100 codes, the count
// InitReplacesTableBySchoolForm expects for every non-"WB" form.
const std::vector<std::string> kSchoolCodes = {
    "ABI_10",   "ABI_11",      "ABI_12",   "ABI_13",    "ABI_15",  "ABI_16",   "ABI_17", "ANZ_1",    "ANZ_10",
    "ANZ_11",   "ANZ_12",      "ANZ_13",   "ANZ_2",     "BIL_1",   "BIL_10",   "BIL_11", "BIL_12",   "BIL_13",
    "BIL_14",   "BIL_2",       "BIL_3",    "BIL_4",     "D_1",     "D_10",     "D_11",   "E1BEL_10", "FS_1",
    "FS_10",    "FS_11",       "FS_12",    "FS_13",     "FS_14",   "FS_2",     "FS_3",   "FS_4",     "FS_5",
    "FS_6",     "FS_7",        "FS_NW_1",  "FS_NW_2",   "FS_NW_3", "GE_1",     "GE_10",  "GKS_10",   "GKS_11",
    "GW_1",     "GW_10",       "GW_11",    "GW_12",     "KU_MU_1", "KU_MU_10", "L_1",    "L_10",     "L_11",
    "L_12",     "LI_IV_10",    "LK_10",    "LK_11",     "LK1_10",  "LK1_11",   "LK1_12", "LK1_13",   "M_1",
    "M_10",     "M_11",        "MEHRFACH", "NICHTSCHR", "NW_1",    "NW_10",    "NW_11",  "NW_FS_10", "NW_FS_11",
    "NW_FS_12", "NW_FS_13",    "PF_1",     "PF_10",     "PF_11",   "PF_12",    "PF_13",  "PF_14",    "PF_15",
    "PF_16",    "PF_LEITFACH", "RE_1",     "RE_10",     "RE_11",   "SP_1",     "SP_10",  "STD_10",   "SW_1",
    "SW_10",    "VF_1",        "VF_10",    "VF_11",     "VF_12",   "WST_10",   "WST_20", "WST_21",   "ZK_10",
    "ZK_11",
};

// Ties a school form to its raw source lines, their count and the expected code order; codes
// points at the file-scope vectors above, so the pointer stays valid for the whole run.
struct TableUnderTest {
  const char* schulform;
  const char* const* source;
  std::size_t count;
  const std::vector<std::string>* codes;
};

// kCollegeCodes has 67 entries, matching the "WB" count expected elsewhere.
const TableUnderTest kTables[] = {
    {"WB", CollegeMessageSource, CollegeMessageCount, &kCollegeCodes},
    {"GY", SchoolMessageSource, SchoolMessageCount, &kSchoolCodes},
};

// Splits a source line at every "|", so malformed lines show up as the wrong item count.
std::vector<std::string> SplitAll(const std::string& line) {
  // Trace for "A|B|C": a cut at index 1 pushes "A", a cut at 3 pushes "B", and then no separator
  // remains, so "C" is pushed. An empty line gives one empty item, and a trailing "|" gives a
  // trailing empty item.
  std::vector<std::string> items;
  std::size_t begin = 0;
  for (;;) {
    const std::size_t sep = line.find('|', begin);
    // With no further separator, npos as the length takes the rest of the line.
    items.push_back(line.substr(begin, sep == std::string::npos ? std::string::npos : sep - begin));
    if (sep == std::string::npos) return items;
    begin = sep + 1;
  }
}

// The whole not-found text is compared exactly, quotes around the code included.
std::string NotFound(const std::string& code) { return "Fehlertext zu \"" + code + "\" nicht gefunden"; }

}  // namespace

// Before Init the count is 0, and a lookup still returns a record: the not-found text, group "B"
// and sort key 0.
TEST(MessageCatalogue, EmptyBeforeInit) {
  TKestaMessenger messenger;
  EXPECT_EQ(messenger.Anzahl(), 0u);
  const TKestaMessageRec rec = messenger.Suche("D_1");
  EXPECT_EQ(rec.Text, NotFound("D_1"));
  EXPECT_EQ(rec.Gruppe, "B");
  EXPECT_EQ(rec.Sortierung, 0);
}

// One messenger is re-initialised case after case, so a table that is appended to
// instead of replaced shows up as a wrong count.
TEST(MessageCatalogue, InitReplacesTableBySchoolForm) {
  struct Case {
    const char* schulform;
    std::size_t anzahl;
  };
  // Only the exact string "WB" gives 67 entries. Lowercase, empty, a leading space or any other
  // form gives 100. The repeated "WB" after "GY" catches a table that is appended to instead of
  // replaced.
  static const Case kCases[] = {
      {"WB", 67}, {"GY", 100}, {"WB", 67}, {"GE", 100}, {"wb", 100}, {"", 100}, {"BK", 100}, {" WB", 100},
  };
  TKestaMessenger messenger;
  for (const Case& c : kCases) {
    // Labels each failure with the Init argument, since all cases share one test.
    SCOPED_TRACE(testing::Message() << "Init(\"" << c.schulform << "\")");
    messenger.Init(c.schulform);
    EXPECT_EQ(messenger.Anzahl(), c.anzahl);
  }
}

TEST(MessageCatalogue, SucheSpotChecks) {
  struct Case {
    const char* schulform;
    const char* code;
    const char* gruppe;
    int sortierung;
    std::string text;
  };
  // The "wb" and "GE" rows show that non-"WB" forms return the GY texts, which is also why the
  // college-only code ANZ_1_KL is not found under "GE".
  static const Case kCases[] = {
      // The same code means different things in the two tables.
      {"WB", "D_1", "B", 100, "Deutsch muss in EF.1 und EF.2 schriftlich belegt werden."},
      {"GY", "D_1", "B", 100, "Deutsch muss in EF.1 schriftlich belegt werden"},
      {"WB", "D_11", "B", 110, "Deutsch muss als 3. Abiturfach von Q1.1 bis Q2.2 schriftlich belegt werden."},
      {"GY", "D_11", "S", 110, "Deutsch muss von EF.1 bis wenigstens Q2.1 schriftlich belegt werden."},
      {"WB", "ABI_10", "B", 400,
       "Das Fach \"%s\" kann nicht Abiturfach sein, da es nicht in der E-Phase belegt wurde."},
      {"GY", "ABI_10", "B", 12200,
       "Unter den vier Abiturfächern müssen zwei der Fächer Deutsch, Mathematik oder Fremdsprache sein."},
      {"WB", "PF_12", "B", 1330,
       "Projektkurse können nur dann belegt werden, wenn gleichzeitig oder maximal zwei Semester vorher auch das Leitfach im gleichem Umfang belegt wurde."},
      {"GY", "PF_12", "B", 1330,
       "Projektkurse können nur dann belegt werden, wenn gleichzeitig oder maximal zwei Halbjahre vorher auch das Leitfach im gleichem Umfang belegt wurde."},
      // Only exactly "WB" selects the college table.
      {"wb", "D_1", "B", 100, "Deutsch muss in EF.1 schriftlich belegt werden"},
      {"GE", "ANZ_1_KL", "B", 0, NotFound("ANZ_1_KL")},
      {"WB", "ANZ_1_KL", "B", 800,
       "In EF.1 und EF.2 müssen jeweils mindestens 7 Fächer/Kurse belegt werden. Bei der Kurszählung werden Vertiefungskurse nicht mitgezählt."},
      {"WB", "FS_NW_3", "B", 0, NotFound("FS_NW_3")},
      // Lookup is exact: no case folding, no trimming.
      {"GY", "d_1", "B", 0, NotFound("d_1")},
      {"GY", "D_1 ", "B", 0, NotFound("D_1 ")},
      {"GY", "XYZ_99", "B", 0, NotFound("XYZ_99")},
      // Hints, quotes and "%s" kept as they stand, odd spelling and missing full stops included.
      {"GE", "FS_3", "I", 220,
       "Eine erfolgreiche Feststellungsprüfung in der Muttersprache am Ende der Sekundarstufe I und am Ende von EF.2 ist notwendig, um die Fremdsprachenbedingungen zu erfüllen."},
      {"WB", "ANZ_KL_2", "I", 1260,
       "In der Qualifikationsphase wurden mehr als 34 Kurse belegt, es können aber nur max. 34 Kurse gewertet werden (Vertiefungskurse werden nicht mitgezählt)."},
      {"GY", "MEHRFACH", "B", 9500, "Die Fächer \"%s\" und \"%s\" dürfen nicht gleichzeitig belegt werden."},
      {"WB", "PF_LEITFACH", "B", 1320, "Der Projetkurs \"%s\" hat kein 1. Leitfach"},
      {"WB", "GKS_11_KL", "B", 1120,
       "In der Qualifikationsphase müssen durchschnittlich 30 WStd belegt werden und die durchschnittliche WStd-Zahl 30 darf in einem Semester um höchstens zwei Stunden unterschritten werden"},
      // Entries no rule reports still belong to the tables.
      {"WB", "FS_16", "B", 260,
       "Es wurde bisher keine 2. Fremdsprache abschließend nachgewiesen. Diese muss spätestens beginnend in Q1.1 belegt werden (oder nur FHR möglich)."},
      {"GY", "STD_10", "B", 1510,
       "Die Summe der durchschnittlichen Jahreskursstunden von EF.1 bis Q2.2 darf 100 nicht unterschreiten."},
  };
  // One messenger serves every case, but Init runs before each lookup, so no case depends on the
  // one before it.
  TKestaMessenger messenger;
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.schulform << " / \"" << c.code << "\"");
    messenger.Init(c.schulform);
    const TKestaMessageRec rec = messenger.Suche(c.code);
    // Code must echo the query even for a not-found record, trailing space included.
    EXPECT_EQ(rec.Code, c.code);
    EXPECT_EQ(rec.Gruppe, c.gruppe);
    EXPECT_EQ(rec.Sortierung, c.sortierung);
    EXPECT_EQ(rec.Text, c.text);
  }
}

// Both added lines count, so 100 grows to 102. The duplicate D_1 still resolves to the table's
// entry with sort key 100, because the first match wins.
TEST(MessageCatalogue, AddEintragDropsPhaseAndFirstMatchWins) {
  TKestaMessenger messenger;
  messenger.Init("GY");
  messenger.AddEintrag("D_1|S|G|Zweiter Eintrag|5");
  messenger.AddEintrag("NEU_1|I|E|Text mit \"%s\" und Umlaut ä|42");
  EXPECT_EQ(messenger.Anzahl(), 102u);

  const TKestaMessageRec first = messenger.Suche("D_1");
  EXPECT_EQ(first.Text, "Deutsch muss in EF.1 schriftlich belegt werden");
  EXPECT_EQ(first.Sortierung, 100);

  const TKestaMessageRec added = messenger.Suche("NEU_1");
  EXPECT_EQ(added.Gruppe, "I");
  // The third field ("E") has no counterpart among the record fields checked, while quotes, "%s"
  // and the umlaut pass through unchanged.
  EXPECT_EQ(added.Text, "Text mit \"%s\" und Umlaut ä");
  EXPECT_EQ(added.Sortierung, 42);
}

// Every table line is loaded in the listed order, and each lookup returns exactly that line's
// text, group and sort key.
TEST(MessageCatalogueTables, CodesInListedOrderAndLoadedAsWritten) {
  for (const TableUnderTest& t : kTables) {
    SCOPED_TRACE(t.schulform);
    std::vector<std::string> codes;
    // Compares first fields only, so a wrong order is reported even when every entry loads
    // correctly.
    for (std::size_t i = 0; i < t.count; ++i) codes.push_back(SplitAll(t.source[i]).front());
    EXPECT_EQ(codes, *t.codes);

    TKestaMessenger messenger;
    messenger.Init(t.schulform);
    // ASSERT ends the whole test on a count mismatch, because the per-line loop below indexes by
    // the source count.
    ASSERT_EQ(messenger.Anzahl(), t.count);
    for (std::size_t i = 0; i < t.count; ++i) {
      const std::vector<std::string> items = SplitAll(t.source[i]);
      // Lines without five fields are skipped here; their index 3 and 4 would not mean text and
      // sort key.
      if (items.size() != 5) continue;  // reported by EntriesAreWellFormed
      SCOPED_TRACE(t.source[i]);
      const TKestaMessageRec rec = messenger.Suche(items[0]);
      EXPECT_EQ(rec.Gruppe, items[1]);
      EXPECT_EQ(rec.Text, items[3]);
      // Comparing through to_string means a key written as "0100" loads as 100 and fails here.
      EXPECT_EQ(std::to_string(rec.Sortierung), items[4]);
    }
  }
}

// Checks each raw line has five fields: a non-empty code, group B, S or I, a third field E or G,
// and a non-empty text with no tab or line break.
TEST(MessageCatalogueTables, EntriesAreWellFormed) {
  for (const TableUnderTest& t : kTables) {
    for (std::size_t i = 0; i < t.count; ++i) {
      SCOPED_TRACE(testing::Message() << t.schulform << ": " << t.source[i]);
      const std::vector<std::string> items = SplitAll(t.source[i]);
      // An ASSERT failure returns from the whole test, so lines after the first malformed one go
      // unchecked in that run.
      ASSERT_EQ(items.size(), 5u);
      EXPECT_FALSE(items[0].empty());
      EXPECT_TRUE(items[1] == "B" || items[1] == "S" || items[1] == "I");
      EXPECT_TRUE(items[2] == "E" || items[2] == "G");
      EXPECT_FALSE(items[3].empty());
      EXPECT_EQ(items[3].find_first_of("\r\n\t"), std::string::npos);
      // A sort key must be a plain decimal number; anything else would load as 0.
      EXPECT_FALSE(items[4].empty());
      // Digits only, so a sign, a space or a decimal point is rejected as well.
      EXPECT_EQ(items[4].find_first_not_of("0123456789"), std::string::npos);
    }
  }
}

// A duplicate code would silently shadow its second entry, since lookups take the first match.
TEST(MessageCatalogueTables, CodesAreUnique) {
  // The seen set is rebuilt per table, so a code such as D_1 may appear in both tables, just not
  // twice in one.
  for (const TableUnderTest& t : kTables) {
    SCOPED_TRACE(t.schulform);
    std::set<std::string> seen;
    for (std::size_t i = 0; i < t.count; ++i) {
      const std::string code = SplitAll(t.source[i]).front();
      EXPECT_TRUE(seen.insert(code).second) << "duplicate code " << code;
    }
  }
}
