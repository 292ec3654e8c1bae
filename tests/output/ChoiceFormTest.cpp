#include <gtest/gtest.h>

#include <functional>

#include "output/ChoiceForm.h"
#include "support/PlanningFiles.h"
#include "support/TempDir.h"

using namespace kesta;
using namespace kesta::test;

namespace {

// A planning file opened by the data module, as the print button finds it.
struct OpenedFile {
  explicit OpenedFile(const std::string& path) : dm(prompter, clock) {
    if (!dm.OpenPlanningFile(path)) throw std::runtime_error("not opened: " + path);
  }
  ScriptedPrompter prompter;
  FixedClock clock{{2013, 2, 20, 9, 5, 7}};
  TDM dm;
};

// Lena with two chosen subjects and sport without a course, two hints and their counts.
const char* const kLena = R"({"base":"gy-g9",
  "tables":{"ABP_Schuldaten":[{"BeratungsText":"Für ?? wähle ich (Stand ??):","Beratungshalbjahr":"EF.2"}],
    "ABP_SchuelerFehlermeldungen":[
      {"Schueler_ID":1,"Fehlercode":"I2","Fehlertext":"Zweiter Hinweis","Fehlergruppe":"I","Sortierung":20},
      {"Schueler_ID":1,"Fehlercode":"I1","Fehlertext":"Erster Hinweis","Fehlergruppe":"I","Sortierung":10}]},
  "students":[{"ID":1,"Name":"Berger","Vorname":"Lena","Klasse":"EF","Geschlecht":4,"PruefOrdnung":"APO-GOSt(C)10/G9",
    "PruefPhase":"G","Zeitstempel":"2013-02-19 14:05:33","DatumBeratung":"2013-02-01","Beratungslehrer":"Frau Beispiel",
    "AnzK_E1":11,"AnzK_Q4":9,"AnzS_E1":33,"AnzK_Summe":"36","AnzS_Summe":"102,5",
    "plan":{"D":"S S S S S S 3","E":"S S LK LK LK LK 1","SP":"- - - - - -"},
    "rows":{"E":{"Sprachenfolge":"1","FS_BeginnJg":"5"}}}]})";

}  // namespace

TEST(ChoiceForm, ReadsSchoolStudentLinesAndDetails) {
  TempDir dir;
  OpenedFile f(MakePlanningFile(dir.path(), "lena.kst", kLena));
  const ChoiceForm form = ReadChoiceForm(f.dm, {1}, true);

  EXPECT_EQ(form.bezeichnung1, "Städtisches Gymnasium am Stadtpark");
  EXPECT_EQ(form.heading, "Wahlbogen für das Halbjahr EF.2 von");
  EXPECT_EQ(form.counsellingText, "Für EF.2 wähle ich (Stand EF.2):");
  EXPECT_TRUE(form.parentSignature);
  EXPECT_EQ(form.printedAt, "20.02.2013 09:05:07");

  ASSERT_EQ(form.students.size(), 1u);
  const ChoiceFormStudent& s = form.students[0];
  EXPECT_EQ(s.nameVorname, "Berger, Lena");
  EXPECT_EQ(s.klasse, "EF");
  EXPECT_EQ(s.pruefOrdnung, "APO-GOSt(C)10/G9");
  EXPECT_EQ(s.zeitstempel, "19.02.13 14:05:33");
  EXPECT_EQ(s.datumBeratung, "01.02.2013");
  EXPECT_EQ(s.beratungslehrer, "Frau Beispiel");
  EXPECT_EQ(s.anzK[0], "11");
  EXPECT_EQ(s.anzK[5], "9");
  EXPECT_EQ(s.anzK[1], "");
  EXPECT_EQ(s.anzS[0], "33");
  EXPECT_EQ(s.anzKSumme, "36");
  EXPECT_EQ(s.anzSSumme, "102,5");
  EXPECT_EQ(s.bemerkungen, "-keine-");
  EXPECT_EQ(s.infotext, "Sonstige Hinweise zur Gesamtlaufbahn");
  EXPECT_EQ(s.infoMessages, (std::vector<std::string>{"Erster Hinweis", "Zweiter Hinweis"}));
  EXPECT_EQ(s.belegFehlerMsg, "") << "hints alone are no errors";
  EXPECT_EQ(s.studentSignature, "Unterschrift der Schülerin");

  ASSERT_EQ(s.subjects.size(), 3u);
  EXPECT_EQ(s.subjects[0].bezeichnung, "Deutsch");
  EXPECT_EQ(s.subjects[0].abiturFach, "3");
  EXPECT_EQ(s.subjects[1].bezeichnung, "Englisch");
  EXPECT_EQ(s.subjects[1].kursart, (std::array<std::string, 6>{"S", "S", "LK", "LK", "LK", "LK"}));
  EXPECT_EQ(s.subjects[1].fsBeginnJg, "5");
  EXPECT_EQ(s.subjects[1].sprachenfolge, "1");
  EXPECT_EQ(s.subjects[2].bezeichnung, "Sport");

  const ChoiceForm chosen = ReadChoiceForm(f.dm, {1}, false);
  ASSERT_EQ(chosen.students.size(), 1u);
  ASSERT_EQ(chosen.students[0].subjects.size(), 2u) << "sport has no course and is filtered out";
  EXPECT_EQ(chosen.students[0].subjects[1].bezeichnung, "Englisch");
}

TEST(ChoiceForm, VariantsOfTheStudentAndTheSchool) {
  struct Case {
    const char* name;
    const char* statement;  // run on the file before reading
    std::function<void(const ChoiceForm&)> check;
  };
  const Case cases[] = {
      {"an obligation message shows the error line",
       "insert into ABP_SchuelerFehlermeldungen (Schueler_ID, Fehlercode, Fehlertext, Fehlergruppe, Sortierung) "
       "values (1, 'B1', 'Deutsch fehlt', 'B', 1)",
       [](const ChoiceForm& f) {
         EXPECT_EQ(f.students[0].belegFehlerMsg, "Es liegen noch Belegungsfehler vor!");
         EXPECT_EQ(f.students[0].infoMessages.size(), 2u) << "the error is no hint";
       }},
      {"a male student signs as Schüler", "update ABP_Schueler set Geschlecht=3",
       [](const ChoiceForm& f) { EXPECT_EQ(f.students[0].studentSignature, "Unterschrift des Schülers"); }},
      {"the further-education college has no parent signature", "update ABP_Schuldaten set SchulformKrz='WB'",
       [](const ChoiceForm& f) { EXPECT_FALSE(f.parentSignature); }},
      {"an introductory-phase check titles the hints", "update ABP_Schueler set PruefPhase='E'",
       [](const ChoiceForm& f) { EXPECT_EQ(f.students[0].infotext, "Sonstige Hinweise zur Einführungsphase"); }},
      {"no stored scope gives the plain title", "update ABP_Schueler set PruefPhase=NULL",
       [](const ChoiceForm& f) { EXPECT_EQ(f.students[0].infotext, "Sonstige Hinweise"); }},
      {"an empty counselling text takes the default", "update ABP_Schuldaten set BeratungsText=''",
       [](const ChoiceForm& f) {
         EXPECT_EQ(f.counsellingText, "Hiermit wähle ich verbindlich für das Schulhalbjahr EF.2 die folgenden Fächer:");
       }},
      {"a comment replaces -keine-", "update ABP_Schueler set Kommentar='Latinum nachweisen'",
       [](const ChoiceForm& f) { EXPECT_EQ(f.students[0].bemerkungen, "Latinum nachweisen"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = MakePlanningFile(dir.path(), "lena.kst", kLena);
    OpenPlanningFile(path)->execute(c.statement);
    OpenedFile f(path);
    const ChoiceForm form = ReadChoiceForm(f.dm, {1}, true);
    ASSERT_EQ(form.students.size(), 1u);
    c.check(form);
  }
}

TEST(ChoiceForm, StudentsComeInClassAndNameOrderAndEmptyOnesAreLeftOut) {
  TempDir dir;
  OpenedFile f(MakePlanningFile(dir.path(), "klasse.kst", R"({"base":"gy-g9","students":[
      {"ID":1,"Name":"Zander","Vorname":"Zoe","Klasse":"EF","plan":{"D":"S S - - - -"}},
      {"ID":2,"Name":"Adam","Vorname":"Ali","Klasse":"EF","plan":{"D":"S S - - - -"}},
      {"ID":3,"Name":"Abel","Vorname":"Aaron","Klasse":"Q1","plan":{"D":"S S S S S S"}},
      {"ID":4,"Name":"Leer","Vorname":"Lea","Klasse":"EF","plan":{"D":"- - - - - -"}}]})"));
  const ChoiceForm all = ReadChoiceForm(f.dm, {1, 2, 3, 4}, true);
  std::vector<std::string> names;
  for (const auto& s : all.students) names.push_back(s.nameVorname);
  EXPECT_EQ(names, (std::vector<std::string>{"Adam, Ali", "Leer, Lea", "Zander, Zoe", "Abel, Aaron"}));

  const ChoiceForm chosen = ReadChoiceForm(f.dm, {4, 1}, false);
  ASSERT_EQ(chosen.students.size(), 1u) << "a student without chosen subjects has no block";
  EXPECT_EQ(chosen.students[0].id, 1);
}

TEST(ChoiceForm, DatesThatAreNoStoredDatesStayAsTheyAre) {
  EXPECT_EQ(FormatFormDateTime("2013-02-20"), "20.02.13 00:00:00");
  EXPECT_EQ(FormatFormDate("2013-02-20 14:05:33"), "20.02.2013");
  EXPECT_EQ(FormatFormDate(""), "");
  EXPECT_EQ(FormatFormDate("gestern"), "gestern");
}
