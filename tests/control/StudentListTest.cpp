#include <gtest/gtest.h>

#include "control/StudentList.h"

using namespace kesta;

namespace {

// "Name|Vorname|Klasse|…" of every student, one per line, for comparing whole lists.
std::string summary(const StudentList& list) {
  std::string out;
  for (const StudentListEntry& s : list.students) {
    out += std::to_string(s.line) + ":";
    for (const auto& [column, value] : s.columns) out += column + "=" + value + "|";
    if (!s.counsellorMail.empty()) out += "mail=" + s.counsellorMail + "|";
    out += "\n";
  }
  return out;
}

std::string problems(const StudentList& list) {
  std::string out;
  for (const StudentListProblem& p : list.problems) out += std::to_string(p.line) + ": " + p.reason + "\n";
  return out;
}

}  // namespace

TEST(StudentList, ReadsWhatSpreadsheetProgramsWrite) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string expected;
  };
  const Case cases[] = {
      {"UTF-8 with byte-order mark, semicolons, CRLF",
       "\xEF\xBB\xBFName;Vorname;Klasse\r\nM\xC3\xBCller;J\xC3\xB6rg;EF\r\nStra\xC3\x9F"
       "e;Ann;EF\r\n",
       "2:Name=Müller|Vorname=Jörg|Klasse=EF|\n3:Name=Straße|Vorname=Ann|Klasse=EF|\n"},
      {"Windows-1252 as German Excel saves it", "Name;Vorname;Klasse\nM\xFCller;J\xF6rg;EF\nGro\xDF;\x80va;Q1\n",
       "2:Name=Müller|Vorname=Jörg|Klasse=EF|\n3:Name=Groß|Vorname=€va|Klasse=Q1|\n"},
      {"commas, quotes with separators and doubled quotes inside",
       "Vorname,Name,Klasse\nAnn,\"O\"\"Brien, Jr.\",EF\n\"Bo\" , Lee ,EF\n",
       "2:Vorname=Ann|Name=O\"Brien, Jr.|Klasse=EF|\n3:Vorname=Bo|Name=Lee|Klasse=EF|\n"},
      {"a quoted line break keeps the line numbers of later lines",
       "Name;Vorname;Klasse;Kommentar\nA;B;EF;\"zwei\r\nZeilen\"\nC;D;EF;\n",
       "2:Name=A|Vorname=B|Klasse=EF|Kommentar=zwei\nZeilen|\n4:Name=C|Vorname=D|Klasse=EF|\n"},
      {"blank lines, empty trailing fields and no final line break", "Name;Vorname;Klasse;;\n;;;;\nA;B;EF;;\n\nC;D;EF",
       "3:Name=A|Vorname=B|Klasse=EF|\n5:Name=C|Vorname=D|Klasse=EF|\n"},
      {"values in stored form, header words in any case, the counsellor's address",
       "nachname;VORNAME;Klasse;Geschlecht;Geburtsdatum;BeratungslehrerEMail;PruefOrdnung\n"
       "A;B;EF;m;1.2.2008;x@y.de;APO-GOSt(C)10/G9\nC;D;EF;W;2008-12-31;;\n",
       "2:Name=A|Vorname=B|Klasse=EF|Geschlecht=3|Geburtsdatum=2008-02-01|PruefOrdnung=APO-GOSt(C)10/G9|mail=x@y.de|\n"
       "3:Name=C|Vorname=D|Klasse=EF|Geschlecht=4|Geburtsdatum=2008-12-31|\n"},
  };
  for (const Case& c : cases) {
    const StudentList list = ReadStudentList(c.bytes);
    EXPECT_EQ(problems(list), "") << c.what;
    EXPECT_EQ(summary(list), c.expected) << c.what;
  }
}

TEST(StudentList, ReportsEveryBadLineWithItsReason) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string expected;
  };
  const Case cases[] = {
      {"a missing column", "Name;Vorname\nA;B\n", "1: Die Spalte \"Klasse\" fehlt\n"},
      {"unknown, doubled and program-owned columns", "Name;Vorname;Klasse;Schuhgröße;name;AnzK_E1\n",
       "1: Unbekannte Spalte \"Schuhgröße\"\n1: Die Spalte \"Name\" kommt doppelt vor\n1: Unbekannte Spalte \"AnzK_E1\"\n"},
      {"an empty list", "", "1: Die Schülerliste ist leer\n"},
      {"a header without students", "Name;Vorname;Klasse\n\n", "1: Die Schülerliste enthält keinen Schüler\n"},
      {"bad lines among good ones",
       "Name;Vorname;Klasse;Geschlecht;Geburtsdatum\n"
       "A;B;EF;m;01.01.2008\n"
       "C;D;EF\n"
       "E;;EF;w;\n"
       "F;G;EF;x;31.02.2008\n"
       "H;I;Klasse-mit-zu-vielen-Zeichen;;\n"
       "A;B;EF;;\n"
       "J;\"K;EF;;\n",
       "3: 3 Felder statt 5 wie in der Kopfzeile\n"
       "4: \"Vorname\" ist leer\n"
       "5: Geschlecht \"x\" ist weder m (3) noch w (4)\n"
       "5: Spalte \"Geburtsdatum\" erwartet ein Datum wie 31.12.2008, nicht \"31.02.2008\"\n"
       "6: Wert zu lang für Spalte \"Klasse\" (höchstens 15 Zeichen)\n"
       "7: Derselbe Schüler steht schon in Zeile 2 (A_B_EF.kst)\n"
       "8: Das Anführungszeichen aus Zeile 8 wird nicht geschlossen\n"},
      {"text after a closing quote", "Name;Vorname;Klasse\n\"A\"x;B;EF\n",
       "2: Nach einem Feld in Anführungszeichen folgt \"x\" statt eines Trennzeichens\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(problems(ReadStudentList(c.bytes)), c.expected) << c.what;
}

TEST(StudentList, DecodesOnlyTextThatIsNotUtf8AsWindows1252) {
  EXPECT_EQ(DecodeSpreadsheetText("\xEF\xBB\xBF"
                                  "abc"),
            "abc");
  EXPECT_EQ(DecodeSpreadsheetText("\xC3\xA4"), "ä");   // valid UTF-8 stays
  EXPECT_EQ(DecodeSpreadsheetText("\xE4\x84"), "ä„");  // not UTF-8: both bytes are Windows-1252
  EXPECT_EQ(DecodeSpreadsheetText("\xC0\xAF"), "À¯");  // an overlong form is not UTF-8
}
