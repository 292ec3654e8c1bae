/*
 * Tests of ReadStudentList, which takes the raw bytes of a student list and returns students,
 * problems, warnings and a notice. Each test flattens the result with summary or problems into one
 * string and compares it with an expected text, so a whole list is checked in one assertion. Cases
 * are tables of a description, the input bytes and the expected text. Each description is streamed
 * into its assertion's failure message so the failing case is named.
 */
#include <gtest/gtest.h>

#include "control/StudentList.h"

using namespace kesta;

namespace {

// "Name|Vorname|Klasse|…" of every student, one per line, for comparing whole lists.
std::string summary(const StudentList& list) {
  // Each entry becomes its source line, a colon, every column=value pair in the order columns
  // yields them, then mail= only when counsellorMail is set. For example
  // "2:Name=A|Vorname=B|Klasse=EF|\n".
  std::string out;
  for (const StudentListEntry& s : list.students) {
    out += std::to_string(s.line) + ":";
    for (const auto& [column, value] : s.columns) out += column + "=" + value + "|";
    // The counsellor address is not one of the columns, so it is shown separately. An entry
    // without one shows no mail field at all.
    if (!s.counsellorMail.empty()) out += "mail=" + s.counsellorMail + "|";
    out += "\n";
  }
  return out;
}

// One "line: reason" line per problem. A list without problems gives "", which is what successful
// cases compare with.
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
  // Problems are compared first, so a refused case shows its reason before the summary mismatch.
  for (const Case& c : cases) {
    const StudentList list = ReadStudentList(c.bytes);
    EXPECT_EQ(problems(list), "") << c.what;
    EXPECT_EQ(summary(list), c.expected) << c.what;
  }
}

// An office export: its ID under any of the documented headers, columns with no place in the
// file ignored and named once, every Geschlecht, denomination codes cut to the file's width.
TEST(StudentList, TakesAnOfficeExport) {
  const StudentList list = ReadStudentList(
      "Schülernummer;Name;Vorname;Klasse;Straße;Geschlecht;Konfession;AnzK_E1;E-Mail-Adresse\n"
      "17;A;B;EF;Weg 1;d;ISL;3;a@b.de\n"
      "18;C;D;EF;Weg 2;X;rk;;\n"
      "19;E;F;EF;;divers;ALEV;;\n");
  // Schülernummer is stored as GU_ID. Geschlecht d and divers both become 5 and X becomes 6.
  // Konfession codes are cut to two characters, while "rk" already fits and is kept as it is.
  EXPECT_EQ(problems(list), "");
  EXPECT_EQ(summary(list),
            "2:GU_ID=17|Name=A|Vorname=B|Klasse=EF|Geschlecht=5|Konfession=IS|\n"
            "3:GU_ID=18|Name=C|Vorname=D|Klasse=EF|Geschlecht=6|Konfession=rk|\n"
            "4:GU_ID=19|Name=E|Vorname=F|Klasse=EF|Geschlecht=5|Konfession=AL|\n");
  // Ignored columns are named once, in header order. The cut codes go into a single warning
  // listing ALEV before ISL, although ISL appears first in the file.
  EXPECT_EQ(list.warnings,
            (std::vector<std::string>{
                "Diese Spalten sind keine Schülerdaten und wurden nicht übernommen: \"Straße\", \"AnzK_E1\", "
                "\"E-Mail-Adresse\".",
                "Die Konfession hat in der Planungsdatei zwei Zeichen; gespeichert wurden \"ALEV\" als \"AL\", "
                "\"ISL\" als \"IS\"."}));
  // Each alias yields GU_ID, and the ID value "X-1" is kept as text.
  for (const char* header : {"ID", "Schüler-ID", "SchuelerID", "Schüler-Nr.", "GU_ID"})
    EXPECT_EQ(summary(ReadStudentList(std::string(header) + ";Name;Vorname;Klasse\nX-1;A;B;EF\n")),
              "2:GU_ID=X-1|Name=A|Vorname=B|Klasse=EF|\n")
        << header;
}

TEST(StudentList, ReportsEveryBadLineWithItsReason) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string expected;
  };
  const Case cases[] = {
      {"a missing column", "Name;Vorname\nA;B\n", "1: Die Spalte \"Klasse\" fehlt\n"},
      {"a doubled column, also under another of its names", "Name;Vorname;Klasse;Schuhgröße;name;ID;Schülernummer\n",
       "1: Die Spalte \"Name\" kommt doppelt vor\n1: Die Spalte \"GU_ID\" kommt doppelt vor\n"},
      {"an empty list", "", "1: Die Schülerliste ist leer\n"},
      {"a header without students", "Name;Vorname;Klasse\n\n", "1: Die Schülerliste enthält keinen Schüler\n"},
      {"bad lines among good ones",
       "Name;Vorname;Klasse;Geschlecht;Geburtsdatum\n"
       "A;B;EF;m;01.01.2008\n"
       "C;D;EF\n"
       "E;;EF;w;\n"
       "F;G;EF;q;31.02.2008\n"
       "H;I;Klasse-mit-zu-vielen-Zeichen;;\n"
       "A;B;EF;;\n"
       "J;\"K;EF;;\n",
       "3: 3 Felder statt 5 wie in der Kopfzeile\n"
       "4: \"Vorname\" ist leer\n"
       "5: Geschlecht \"q\" ist keines von m (3), w (4), d (5) oder x (6)\n"
       "5: Spalte \"Geburtsdatum\" erwartet ein Datum wie 31.12.2008, nicht \"31.02.2008\"\n"
       "6: Wert zu lang für Spalte \"Klasse\" (höchstens 15 Zeichen)\n"
       "7: Derselbe Schüler steht schon in Zeile 2 (A_B_EF.kst)\n"
       "8: Das Anführungszeichen aus Zeile 8 wird nicht geschlossen\n"},
      {"text after a closing quote", "Name;Vorname;Klasse\n\"A\"x;B;EF\n",
       "2: Nach einem Feld in Anführungszeichen folgt \"x\" statt eines Trennzeichens\n"},
  };
  // Only problems are compared here; whether bad lines still produce students is not checked.
  for (const Case& c : cases) EXPECT_EQ(problems(ReadStudentList(c.bytes)), c.expected) << c.what;
}

// Every encoding a spreadsheet program saves a list in is read to the same names; Windows-1252
// only when nothing in the file is UTF-8, and then said so; damaged UTF-8 and control
// characters are refused with their line.
TEST(StudentList, ReadsEachEncodingOrRefusesItsLine) {
  // Builds UTF-16 bytes: the byte-order mark for the chosen order, then each char16_t as two
  // bytes. Characters outside the basic plane already arrive as surrogate pairs in the u16string.
  auto utf16 = [](const std::u16string& text, bool bigEndian) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t u : text) {
      const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
      bytes += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
    }
    return bytes;
  };
  const std::u16string list16 = u"Name;Vorname;Klasse\r\nMüller;Jörg;EF\r\nŁukasz;Zoë 😀;Q1\r\n";
  // The names every readable case must yield, written as Name,Vorname,Klasse per student.
  const std::string names = "Müller,Jörg,EF|Łukasz,Zoë 😀,Q1|";
  const struct {
    const char* what;
    std::string bytes;
    std::string names;    // "Name,Vorname,Klasse|..." when read
    std::string problem;  // "line: part of the reason" when refused
    // Expected only where the file falls back to Windows-1252, which sets list.notice.
    bool notice;
  } cases[] = {
      {"UTF-8", "Name;Vorname;Klasse\nMüller;Jörg;EF\nŁukasz;Zoë 😀;Q1\n", names, "", false},
      {"UTF-8 with BOM and CR LF", "\xEF\xBB\xBFName;Vorname;Klasse\r\nMüller;Jörg;EF\r\nŁukasz;Zoë 😀;Q1\r\n", names,
       "", false},
      {"UTF-8 with CR only", "Name;Vorname;Klasse\rMüller;Jörg;EF\rŁukasz;Zoë 😀;Q1\r", names, "", false},
      {"UTF-16 little-endian", utf16(list16, false), names, "", false},
      {"UTF-16 big-endian", utf16(list16, true), names, "", false},
      {"UTF-16 cut in half a unit", utf16(list16, false).substr(0, 53), "", "2: als UTF-16 gespeichert", false},
      {"Windows-1252", "Name;Vorname;Klasse\r\nM\xFCller;J\xF6rg;EF\r\n", "Müller,Jörg,EF|", "", true},
      {"UTF-8 with one stray byte", "Name;Vorname;Klasse\nMüller;Jörg;EF\nA\xFC;B;EF\n", "", "3: das Byte FC", false},
      {"a surrogate in UTF-8", "Name;Vorname;Klasse\nMüller;A\xED\xA0\x80;EF\n", "", "2: das Byte ED", false},
      {"an overlong form in UTF-8", "Name;Vorname;Klasse\nMüller;A\xE0\x80\x80;EF\n", "", "2: das Byte E0", false},
      {"above U+10FFFF in UTF-8", "Name;Vorname;Klasse\nMüller;A\xF4\x90\x80\x80;EF\n", "", "2: das Byte F4", false},
      {"a surrogate and nothing else beyond ASCII", "Name;Vorname;Klasse\nA\xED\xA0\x80;B;EF\n", "Aí\xC2\xA0€,B,EF|",
       "", true},
      {"a NUL byte", std::string("Name;Vorname;Klasse\nA;B\0C;EF\n", 29), "", "2: Steuerzeichen 00", false},
  };
  for (const auto& c : cases) {
    const StudentList list = ReadStudentList(c.bytes);
    std::string read, problem;
    // Dereferences Column unchecked, so every student read must have all three columns.
    for (const StudentListEntry& s : list.students)
      read += *s.Column("Name") + "," + *s.Column("Vorname") + "," + *s.Column("Klasse") + "|";
    for (const StudentListProblem& p : list.problems) problem += std::to_string(p.line) + ": " + p.reason + "\n";
    EXPECT_EQ(read, c.names) << c.what << "\n" << problem;
    if (c.problem.empty()) {
      EXPECT_EQ(problem, "") << c.what;
    } else {
      // The expected problem is split after ": " into its "line: " prefix and its reason fragment.
      // Each part must appear somewhere in the joined problem text, not necessarily in the same
      // message.
      EXPECT_NE(problem.find(c.problem.substr(0, c.problem.find(':') + 2)), std::string::npos)
          << c.what << ": " << problem;
      EXPECT_NE(problem.find(c.problem.substr(c.problem.find(':') + 2)), std::string::npos)
          << c.what << ": " << problem;
    }
    // The notice must be set exactly when the case expects the Windows-1252 fallback.
    EXPECT_EQ(!list.notice.empty(), c.notice) << c.what << ": " << list.notice;
  }
}
