/*
 * Exercises the catalogue editor for subjects, subject combinations and counsellors on a planning
 * file opened from a JSON description. Saves go through the catalogue's Save rather than a plain
 * post, and the tests check what that adds: copies of subject data rewritten in student rows,
 * backup rows and combinations, a save undone when a dependent update fails, defaults and
 * numbering for new subjects, combination keys, and the password question for a new counsellor. A
 * helper flattens query results into "a/b;c/d;" strings so a whole table compares in one
 * expectation.
 */
#include <gtest/gtest.h>

#include "storage/SqlText.h"
#include "support/OpenedPlanningFile.h"
#include "workspace/SubjectCatalogue.h"

using namespace kesta;
using namespace kesta::test;

namespace {

// Biology (ID 16) with two students' rows carrying stale copies, so that a rewrite shows; a
// backup row; and a combination naming it on either side.
const char* const kCatalogue = R"({"base":"gy-g9",
  "tables":{
    "ABP_SchuelerFaecherSicherung":[{"ID":1,"Schueler_ID":1,"Fach_ID":16,"FachKrz":"BI","Sortierung":1,"Fachgruppe":"XX","Aufgabenfeld":99}],
    "ABP_NichtMoeglAbiFachKombi":[
      {"Fach1_Krz":"BI","Fach2_Krz":"CH","Fach1_ID":16,"Fach2_ID":17,"Typ":"-","Phase":"E1Q4","PK":"16--17--"},
      {"Fach1_Krz":"PH","Fach2_Krz":"BI","Fach1_ID":18,"Fach2_ID":16,"Typ":"+","Phase":"E1Q4","PK":"16--18-+"}],
    "ABP_Lehrer":[{"Name":"Adam","Kennwort":"alt"}],
    "ABP_Schuldaten":[{"Kennwort":"gEheim"}]},
  "students":[
    {"ID":1,"Name":"A","Vorname":"B","plan":{"BI":"S S S S S S","CH":"S S S S S S"},
     "rows":{"BI":{"Sortierung":1,"Fachgruppe":"XX","Aufgabenfeld":99},"CH":{"Sortierung":2,"Fachgruppe":"YY","Aufgabenfeld":98}}},
    {"ID":2,"Name":"C","Vorname":"D","plan":{"BI":"M M - - - -"},
     "rows":{"BI":{"Sortierung":1,"Fachgruppe":"XX","Aufgabenfeld":99}}}]})";

// Binds a catalogue to the opened file, so the catalogue and the tests share the same datasets and
// connection.
struct Catalogue : OpenedPlanningFile {
  SubjectCatalogue cat{dm};
  explicit Catalogue(const std::string& description = kCatalogue) : OpenedPlanningFile(description) {}
  // Renders every row as its fields joined by "/", with NULL for null fields, so an expectation
  // spells out the whole result.
  std::string rows(const std::string& sql) {
    Dataset q(dm.conABP);
    q.setSql(sql);
    q.open();
    std::string out;
    for (q.first(); !q.eof(); q.next()) {
      for (const std::string& f : q.fieldNames()) out += (q.isNull(f) ? "NULL" : q.asString(f)) + "/";
      // The last "/" of each row becomes ";", so two rows of two fields read "a/b;c/d;".
      out.back() = ';';
    }
    return out;
  }
  // Saving through the catalogue, not by posting the dataset, is what triggers the dependent
  // rewrites the tests inspect.
  void editSubject(long long id, const char* field, const Value& value) {
    ASSERT_TRUE(dm.qryFaecher.locate("ID", Value(id)));
    dm.qryFaecher.edit();
    dm.qryFaecher.setValue(field, value);
    cat.Save(dm.qryFaecher);
  }
};

// Rows come out ordered by student, then subject number, so biology (16) precedes chemistry in
// student 1's rows.
const char* const kStudentRows =
    "select Schueler_ID, FachKrz, Sortierung, Fachgruppe, Aufgabenfeld from ABP_SchuelerFaecher order by Schueler_ID, Fach_ID";
// The backup table has a single biology row with the same stale values as the student rows.
const char* const kBackupRow = "select FachKrz, Sortierung, Fachgruppe, Aufgabenfeld from ABP_SchuelerFaecherSicherung";
// Ordering by Typ puts the "+" row before the "-" row, since '+' sorts below '-', which gives the
// "PH/BI;BI/CH;" order seen below.
const char* const kCombinations = "select Fach1_Krz, Fach2_Krz from ABP_NichtMoeglAbiFachKombi order by Typ";

}  // namespace

// The stale XX/99 copies reveal any rewrite. Changing the order rewrites all four copied fields
// from the catalogue (85/NW/8), and chemistry's rows never change. A new statistic code brings its
// group (GE gives GW/5), while a code without a group row (B9) keeps XX/99 but still gets
// biology's order 80. Only a code change touches the combination names.
TEST(SubjectCatalogue, ChangedKeyFieldsRewriteTheStudentRows) {
  struct Case {
    const char* name;
    const char* field;
    Value value;
    const char* studentRows;
    const char* backupRow;
    const char* combinations;
  } const cases[] = {
      {"name only: nothing is rewritten", "Bezeichnung", Value("Bio"), "1/BI/1/XX/99;1/CH/2/YY/98;2/BI/1/XX/99;",
       "BI/1/XX/99;", "PH/BI;BI/CH;"},
      {"order: code, order, group and Aufgabenfeld of every row of the subject", "Sortierung", Value(85),
       "1/BI/85/NW/8;1/CH/2/YY/98;2/BI/85/NW/8;", "BI/85/NW/8;", "PH/BI;BI/CH;"},
      {"statistic code: the group of the new code", "StatistikKrz", Value("GE"),
       "1/BI/80/GW/5;1/CH/2/YY/98;2/BI/80/GW/5;", "BI/80/GW/5;", "PH/BI;BI/CH;"},
      {"statistic code without a group row: the group stays", "StatistikKrz", Value("B9"),
       "1/BI/80/XX/99;1/CH/2/YY/98;2/BI/80/XX/99;", "BI/80/XX/99;", "PH/BI;BI/CH;"},
      {"code: student rows, backup and both sides of the combinations", "FachKrz", Value("BIO"),
       "1/BIO/80/NW/8;1/CH/2/YY/98;2/BIO/80/NW/8;", "BIO/80/NW/8;", "PH/BIO;BIO/CH;"},
  };
  for (const Case& c : cases) {
    Catalogue f;
    f.editSubject(16, c.field, c.value);
    EXPECT_EQ(f.rows(kStudentRows), c.studentRows) << c.name;
    EXPECT_EQ(f.rows(kBackupRow), c.backupRow) << c.name;
    EXPECT_EQ(f.rows(kCombinations), c.combinations) << c.name;
    // After a successful save the flag for a changed key is cleared again.
    EXPECT_FALSE(f.cat.SubjectKeyChanged) << c.name;
    // The dataset is left on the edited subject, not moved by the rewrite.
    EXPECT_EQ(f.dm.qryFaecher.asInt("ID"), 16) << c.name;
  }
}

// BI is offered while biology carries it, and the hidden codes never are; once the saved change
// moves biology to GE, BI drops out of the list.
TEST(SubjectCatalogue, StatisticCodeListFollowsASavedChange) {
  Catalogue f;
  f.cat.qryFaecherLookup.open();
  EXPECT_TRUE(f.cat.qryFaecherLookup.locate("StatistikKrz", Value("BI")));
  for (const char* hidden : {"PX", "LI", "IV"})
    EXPECT_FALSE(f.cat.qryFaecherLookup.locate("StatistikKrz", Value(hidden)));
  f.editSubject(16, "StatistikKrz", Value("GE"));
  EXPECT_FALSE(f.cat.qryFaecherLookup.locate("StatistikKrz", Value("BI")));
}

// Without the backup table the order change still reaches the student rows. Without the
// combination table, the code change throws, and the subject row, the student rows and the dataset
// field all keep BI. The changed-key flag stays set after the failure.
TEST(SubjectCatalogue, FailedDependentUpdateUndoesTheSave) {
  Catalogue f;
  // The backup table may be missing; a missing combination table is an error.
  f.dm.conABP.execute("drop table ABP_SchuelerFaecherSicherung");
  f.editSubject(16, "Sortierung", Value(85));
  EXPECT_EQ(f.rows(kStudentRows), "1/BI/85/NW/8;1/CH/2/YY/98;2/BI/85/NW/8;");

  f.dm.conABP.execute("drop table ABP_NichtMoeglAbiFachKombi");
  EXPECT_THROW(f.editSubject(16, "FachKrz", Value("BIO")), DbError);
  EXPECT_EQ(f.rows("select FachKrz from ABP_Faecher where ID=16"), "BI;");
  EXPECT_EQ(f.rows(kStudentRows), "1/BI/85/NW/8;1/CH/2/YY/98;2/BI/85/NW/8;");
  EXPECT_EQ(f.dm.qryFaecher.asString("FachKrz"), "BI");
  EXPECT_TRUE(f.cat.SubjectKeyChanged);
}

// Deleting PXGE (number 24) leaves row 90 naming 24 with no subject name. The new subject then
// gets 25, so row 90 does not suddenly point at it, and it receives the default flags checked
// below.
TEST(SubjectCatalogue, NewSubjectGetsDefaultsAndANumberNoOldRowNames) {
  Catalogue f;
  f.dm.OpenStudentRows(1);
  // Deleting the subject with the highest number leaves its students' rows behind.
  ASSERT_TRUE(f.dm.qryFaecher.locate("FachKrz", Value("PXGE")));
  f.dm.conABP.execute("insert into ABP_SchuelerFaecher (ID, Schueler_ID, Fach_ID, FachKrz) values (90, 1, 24, 'PXGE')");
  f.dm.qrySchuelerFaecher.requery();
  f.cat.DeleteSubject();
  EXPECT_FALSE(f.dm.qryFaecher.locate("FachKrz", Value("PXGE")));
  ASSERT_TRUE(f.dm.qrySchuelerFaecher.locate("ID", Value(90)));
  EXPECT_TRUE(f.dm.qrySchuelerFaecher.isNull("FachBez"));

  f.dm.qryFaecher.insert();
  f.dm.qryFaecher.setValue("FachKrz", Value("IF2"));
  f.dm.qryFaecher.setValue("Bezeichnung", Value("Informatik 2"));
  f.dm.qryFaecher.setValue("StatistikKrz", Value("IF"));
  f.cat.Save(f.dm.qryFaecher);
  EXPECT_EQ(f.rows("select ID, IstSprache, Unterichtssprache, AlsNeueFSInSII, E1||E2||Q1||Q2||Q3||Q4, Abi_Moegl, "
                   "LK_Moegl, NurMuendlich from ABP_Faecher where FachKrz='IF2'"),
            "25/N/D/N/JJJJJJ/J/J/N;");
  EXPECT_EQ(f.dm.qryFaecher.asString("FachKrz"), "IF2");
  // The leftover row keeps its number 24 and is not attached to the new subject.
  EXPECT_EQ(f.rows("select Fach_ID from ABP_SchuelerFaecher where ID=90"), "24;");
}

// Subject EKE has number 12 in the base and X40 has 40. The key is always smaller number, course
// type, larger number, course type, then Typ, for example "12--40-LK-". Stored rows of type "-"
// put the larger number first and those of type "+" the smaller. Each course type stays with its
// subject, and a whole-course phase (E1Q4) empties both course types. Entering the same subject
// twice keeps the order typed.
TEST(SubjectCatalogue, CombinationKeys) {
  struct Case {
    const char* name;
    char typ;
    const char *fach1, *kursart1, *fach2, *kursart2, *phase;
    const char* pk;
    const char* stored;  // Fach1_ID/Fach2_ID/Kursart1/Kursart2
  } const cases[] = {
      {"smaller number second", '-', "X40", "LK", "EKE", "", "Q1Q4", "12--40-LK-", "40/12/LK/;"},
      {"whole course clears the course types", '-', "X40", "LK", "EKE", "", "E1Q4", "12--40--", "40/12/NULL/NULL;"},
      {"required combination, smaller first", '+', "EKE", "M", "X40", "S", "Q1Q2", "12-M-40-S+", "12/40/M/S;"},
      {"codes are found without regard to case", '-', "x40", "S", "eke", "M", "Q3Q4", "12-M-40-S-", "40/12/S/M;"},
      {"the same subject twice", '+', "EKE", "M", "EKE", "S", "E2Q1", "12-M-12-S+", "12/12/M/S;"},
  };
  for (const Case& c : cases) {
    Catalogue f(
        R"({"base":"gy-g9","tables":{"ABP_Faecher":[{"ID":40,"FachKrz":"X40","Bezeichnung":"Vierzig","StatistikKrz":"IF"}]},
                   "students":[{"ID":1,"Name":"A","Vorname":"B"}]})");
    // Both datasets write into ABP_NichtMoeglAbiFachKombi; each sets its own Typ on insert, and
    // both default the phase to E1Q4.
    Dataset& d = c.typ == '-' ? f.dm.qryNMFachKombi : f.dm.qryProfil;
    d.insert();
    EXPECT_EQ(d.asString("Typ"), std::string(1, c.typ)) << c.name;
    EXPECT_EQ(d.asString("Phase"), "E1Q4") << c.name;
    d.setValue("Fach1_Krz", Value(c.fach1));
    d.setValue("Kursart1", Value(c.kursart1));
    d.setValue("Fach2_Krz", Value(c.fach2));
    d.setValue("Kursart2", Value(c.kursart2));
    d.setValue("Phase", Value(c.phase));
    f.cat.Save(d);
    EXPECT_EQ(d.asString("PK"), c.pk) << c.name;
    EXPECT_EQ(f.rows("select PK from ABP_NichtMoeglAbiFachKombi"), std::string(c.pk) + ";") << c.name;
    EXPECT_EQ(f.rows("select Fach1_ID, Fach2_ID, Kursart1, Kursart2 from ABP_NichtMoeglAbiFachKombi"), c.stored)
        << c.name;
  }
}

// An unknown code aborts the save with one message and leaves the dataset in Insert state so the
// entry can be corrected, while the table keeps its two rows.
TEST(SubjectCatalogue, CombinationOfAnUnknownSubjectIsRefused) {
  Catalogue f;
  Dataset& d = f.dm.qryNMFachKombi;
  d.insert();
  d.setValue("Fach1_Krz", Value("BI"));
  d.setValue("Fach2_Krz", Value("ZZ"));
  EXPECT_THROW(f.cat.Save(d), PostAborted);
  EXPECT_EQ(d.state(), Dataset::State::Insert);
  ASSERT_EQ(f.prompter.shown.size(), 1u);
  EXPECT_EQ(f.prompter.shown[0].text, "Das Fach \"ZZ\" ist im Fächerangebot nicht vorhanden.");
  EXPECT_EQ(f.rows("select count(*) from ABP_NichtMoeglAbiFachKombi"), "2;");
}

// With the tag at 0 a new counsellor brings a question. Answering no, or cancelling the dialog,
// stores the school password exactly as it stands, while a typed password is stored scrambled and
// confirmed with a message. With the tag set, nothing is asked.
TEST(SubjectCatalogue, NewCounsellorAndThePasswordQuestion) {
  struct Case {
    const char* name;
    int tag;
    Prompter::Answer answer;
    std::optional<std::string> typed;  // what the password dialog returns
    std::string kennwort;              // stored for the new counsellor
    std::vector<std::string> shown;
  } const cases[] = {
      {"no password wanted: the school password as stored",
       0,
       Prompter::Answer::No,
       "neu",
       "gEheim",
       {"Wollen Sie nun ein Kennwort für den neu angelegten Benutzer eingeben?"}},
      {"typed password, scrambled",
       0,
       Prompter::Answer::Yes,
       "neu",
       ScramblePassword("neu"),
       {"Wollen Sie nun ein Kennwort für den neu angelegten Benutzer eingeben?", "Benutzer-Kennwort geändert"}},
      {"dialog cancelled",
       0,
       Prompter::Answer::Yes,
       std::nullopt,
       "gEheim",
       {"Wollen Sie nun ein Kennwort für den neu angelegten Benutzer eingeben?"}},
      {"tag set: no question", 1, Prompter::Answer::Yes, "neu", "gEheim", {}},
  };
  for (const Case& c : cases) {
    Catalogue f;
    std::vector<std::string> captions;
    // Replaces the password dialog; it records each caption and returns the case's typed value,
    // with nullopt standing for cancel.
    f.cat.EnterPassword = [&](const std::string& caption) {
      captions.push_back(caption);
      return c.typed;
    };
    f.cat.qryLehrerTag = c.tag;
    f.prompter.answers = {c.answer};
    f.cat.qryLehrer.open();
    f.cat.qryLehrer.insert();
    f.cat.qryLehrer.setValue("Name", Value("Zorn"));
    f.cat.Save(f.cat.qryLehrer);
    EXPECT_EQ(f.rows("select Name, Kennwort from ABP_Lehrer order by Name"), "Adam/alt;Zorn/" + c.kennwort + ";")
        << c.name;
    std::vector<std::string> shown;
    for (const auto& s : f.prompter.shown) shown.push_back(s.text);
    EXPECT_EQ(shown, c.shown) << c.name;
    // The dialog opens only when the question was asked and answered yes.
    const bool asked = c.answer == Prompter::Answer::Yes && c.tag == 0;
    EXPECT_EQ(captions, asked ? std::vector<std::string>{"Benutzer-Kennwort eingeben"} : std::vector<std::string>{})
        << c.name;
    EXPECT_EQ(f.cat.qryLehrer.asString("Name"), "Zorn") << c.name;

    // Saving an existing counsellor asks nothing.
    f.prompter.shown.clear();
    f.cat.qryLehrer.edit();
    f.cat.qryLehrer.setValue("Name", Value("Zorn-Ebert"));
    f.cat.Save(f.cat.qryLehrer);
    EXPECT_TRUE(f.prompter.shown.empty()) << c.name;
  }
}

TEST(SubjectCatalogue, PasswordScrambling) {
  // The literal is split after \xff because a hex escape would otherwise take the following 'd' as
  // a further digit. The inputs include multi-byte UTF-8 text and an invalid byte.
  for (const std::string text : {"", "geheim", "GEHEIM 20 Zeichen!!!", "Zürich-ß€𝄞",
                                 "abc\xff"
                                 "d"}) {
    // Scrambling is its own inverse, keeps the length, never produces a NUL byte and changes every
    // non-empty text.
    const std::string scrambled = ScramblePassword(text);
    EXPECT_EQ(ScramblePassword(scrambled), text) << text;
    EXPECT_EQ(scrambled.size(), text.size()) << text;
    EXPECT_EQ(scrambled.find('\0'), std::string::npos) << text;
    EXPECT_EQ(scrambled == text, text.empty()) << text;
  }
  // A single byte is scrambled by XOR with the key byte.
  EXPECT_EQ(ScramblePassword("A"), std::string(1, 'A' ^ kPasswordKeyByte));
  // "ü" (U+00FC) stays one valid two-byte character: U+00E9 "é".
  EXPECT_EQ(ScramblePassword("ü"), "é");
}
