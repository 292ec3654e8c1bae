/*
 * Tests TDM::OpenPlanningFile on files made by MakePlanningFile or written directly. It covers a
 * one-time schema upgrade of legacy files, warnings by stored version, refusal of files that are
 * not student files, and failure while another process holds the file. It also checks the value
 * clean-up done on opening. Each Opened gives a TDM its own scripted prompter, so every message
 * shown can be checked by kind and text. Failed opens must leave the file's bytes unchanged and
 * the module closed.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "storage/ConnectionString.h"
#include "storage/Schema.h"
#include "support/FileHeldInChild.h"
#include "support/PlanningFiles.h"
#include "support/TempDir.h"
#include "workspace/DataModule.h"

using namespace kesta;
using namespace kesta::test;

namespace {

// A legacy file with an old version and one student, used by both upgrade tests.
const char* const kLegacy = R"({"base":"gy-g9","legacy":true,"version":"20080101",
  "students":[{"Name":"Alt","Vorname":"Ann","plan":{"D":"S S S S S S"}}]})";

// prompter and clock are declared before dm, so they are constructed before dm is built from them
// and destroyed after it.
struct Opened {
  ScriptedPrompter prompter;
  Clock clock;
  TDM dm{prompter, clock};
};

}  // namespace

// The first open upgrades silently and adds every column of the planning schema, with defaults in
// existing rows. The inner block closes that module before a second one opens the file and finds
// nothing to upgrade.
TEST(OpenPlanningFile, UpgradesALegacyFileOnceAndFillsExistingRows) {
  TempDir dir;
  std::string file = MakePlanningFile(dir.path(), "legacy.kst", kLegacy);
  {
    Opened o;
    ASSERT_TRUE(o.dm.OpenPlanningFile(file));
    EXPECT_TRUE(o.dm.UpgradedOnLastOpen);
    EXPECT_TRUE(o.prompter.shown.empty());
    Connection& c = o.dm.conABP;
    for (const TableDef& t : PlanningSchema()) {
      auto columns = c.columnNames(t.name);
      for (const ColumnDef& col : t.columns)
        EXPECT_NE(std::find(columns.begin(), columns.end(), col.name), columns.end()) << t.name << "." << col.name;
    }
    const struct {
      const char* sql;
      const char* value;
    } filled[] = {
        {"select Einsprachler_S1 from ABP_Schueler", "N"},
        {"select BLL_Art from ABP_Schueler", "K"},
        {"select Zulassung from ABP_Schueler", "?"},
        {"select FS2_SekI_manuell from ABP_Schueler", "N"},
        {"select FS_NurMitSF from ABP_Schuldaten", "N"},
        {"select AutoPruefModus from ABP_Schuldaten", "J"},
        {"select Komprimieren from ABP_Schuldaten", "N"},
        {"select NurMuendlich from ABP_Faecher", "N"},
        {"select MdlPflichtPruefung from ABP_SchuelerFaecher", "?"},
        {"select Version from ABP_Version", "20130220"},
        {"select count(*) from ABP_Fachgruppen where Fach='S0' and FachgruppeKrz='FS' and Aufgabenfeld=2", "1"},
    };
    for (const auto& f : filled) EXPECT_EQ(Scalar(c, f.sql), f.value) << f.sql;
    EXPECT_EQ(Scalar(c, "select Bezeichnung from ABP_Fachgruppen where Fach='T0'"),
              "Türkisch, Beginn in der Einführungsphase");
  }
  Opened again;
  ASSERT_TRUE(again.dm.OpenPlanningFile(file));
  EXPECT_FALSE(again.dm.UpgradedOnLastOpen);
}

// A version newer than the program's gives one warning and no upgrade, the current version gives
// neither, and an older or null version is upgraded silently.
TEST(OpenPlanningFile, VersionCases) {
  const struct {
    const char* description;
    bool upgraded;
    bool warned;
  } cases[] = {
      {R"({"base":"gy-g9","version":"20991231"})", false, true},
      {R"({"base":"gy-g9","version":"20130220"})", false, false},
      {R"({"base":"gy-g9","version":"20120101"})", true, false},
      {R"({"base":"gy-g9","version":null})", true, false},
  };
  for (const auto& c : cases) {
    TempDir dir;
    std::string file = MakePlanningFile(dir.path(), "v.kst", c.description);
    Opened o;
    ASSERT_TRUE(o.dm.OpenPlanningFile(file)) << c.description;
    EXPECT_EQ(o.dm.UpgradedOnLastOpen, c.upgraded) << c.description;
    // ASSERT, so shown[0] is only read when exactly the expected number of messages was recorded.
    ASSERT_EQ(o.prompter.shown.size(), c.warned ? 1u : 0u) << c.description;
    if (c.warned) {
      EXPECT_EQ(o.prompter.shown[0].kind, "warning");
      EXPECT_EQ(
          o.prompter.shown[0].text,
          "Die ausgewählte Datei wurde mit einer neueren Programmversion erstellt als die derzeit verwendete. \n\r"
          "Es dringend empfohlen, ein Update auf die aktuelle Programmversion durchzuführen.");
    }
  }
  // An empty version table is upgraded again at every opening and still opens.
  TempDir dir;
  std::string file = MakePlanningFile(dir.path(), "null.kst", R"({"base":"gy-g9","version":null})");
  for (int i = 0; i < 2; ++i) {
    Opened o;
    ASSERT_TRUE(o.dm.OpenPlanningFile(file));
    EXPECT_TRUE(o.dm.UpgradedOnLastOpen);
  }
}

// A counsellor file, random bytes, an empty file, an SQLite database without the schema, and a
// missing path are all refused with one error. The counsellor file gets its own message; the
// others share a prefix.
TEST(OpenPlanningFile, RefusesWhatIsNoStudentFileAndLeavesItUntouched) {
  TempDir dir;
  std::string counsellor = MakePlanningFile(dir.path(), "berater.kst",
                                            R"({"base":"gy-g9","version":"20080101","legacy":true,
                                                "tables":{"ABP_Schuldaten":[{"Schulnr":"123456"}]}})");
  std::ofstream(dir.file("random.kst")) << std::string(5000, 'x');
  std::ofstream(dir.file("empty.kst")).close();
  std::string plain = dir.file("plain.kst");
  // Needs the sqlite3 command-line tool to create a valid database with an unrelated table.
  ASSERT_EQ(std::system(("sqlite3 " + plain + " 'create table t(x)'").c_str()), 0);

  const struct {
    std::string file;
    std::string message;
  } cases[] = {
      {counsellor, "Die Datei \"" + counsellor + "\" ist keine Schülerdatei, sie kann nicht geöffnet werden."},
      {dir.file("random.kst"), "Fehler beim Öffnen der Datei \"" + dir.file("random.kst") + "\": "},
      {dir.file("empty.kst"), "Fehler beim Öffnen der Datei \"" + dir.file("empty.kst") + "\": "},
      {plain, "Fehler beim Öffnen der Datei \"" + plain + "\": "},
      {dir.file("missing.kst"), "Fehler beim Öffnen der Datei \"" + dir.file("missing.kst") + "\": "},
  };
  for (const auto& c : cases) {
    std::string before = FileBytes(c.file);
    Opened o;
    EXPECT_FALSE(o.dm.OpenPlanningFile(c.file)) << c.file;
    ASSERT_EQ(o.prompter.shown.size(), 1u) << c.file;
    EXPECT_EQ(o.prompter.shown[0].kind, "error");
    // rfind from position 0 only matches at the start, so this checks that the message begins with
    // the expected text.
    EXPECT_EQ(o.prompter.shown[0].text.rfind(c.message, 0), 0u) << o.prompter.shown[0].text;
    EXPECT_EQ(FileBytes(c.file), before) << "untouched: " << c.file;
    EXPECT_FALSE(o.dm.IsOpen());
  }
}

// The upgrade needs exclusive access. While the child process holds the file, opening fails with
// that message and leaves the bytes unchanged; after release, a new module opens it.
TEST(OpenPlanningFile, UpgradeFailsWhileAnotherProcessHoldsTheFile) {
  TempDir dir;
  std::string file = MakePlanningFile(dir.path(), "legacy.kst", kLegacy);
  std::string before = FileBytes(file);
  FileHeldInChild other(file);
  ASSERT_TRUE(other.held());
  {
    Opened o;
    EXPECT_FALSE(o.dm.OpenPlanningFile(file));
    ASSERT_EQ(o.prompter.shown.size(), 1u);
    EXPECT_EQ(o.prompter.shown[0].text, "Datenbank konnte nicht im Exklusivmodus geöffnet werden");
  }
  other.release();
  EXPECT_EQ(FileBytes(file), before);
  Opened later;
  EXPECT_TRUE(later.dm.OpenPlanningFile(file));
}

// On opening, a blank course type and an AbiturFach of 0 become null, and E's begin grade "1" is
// stored as "10".
TEST(OpenPlanningFile, NormalisesOnOpening) {
  TempDir dir;
  std::string file =
      MakePlanningFile(dir.path(), "n.kst", R"({"base":"wb-kl","tables":{"ABP_Schuldaten":[{"Schulnr":"Kesta2"}]},
      "students":[{"Name":"A","Vorname":"B","plan":{"D":"S S S S S S"},
                   "rows":{"D":{"Kursart_Q1":" ","AbiturFach":0},"E":{"FS_BeginnJg":"1","Kursart_E1":"S"}}}]})");
  Opened o;
  ASSERT_TRUE(o.dm.OpenPlanningFile(file));
  Connection& c = o.dm.conABP;
  EXPECT_EQ(
      Scalar(
          c,
          "select coalesce(Kursart_Q1,'NULL') || '/' || coalesce(AbiturFach,'NULL') from ABP_SchuelerFaecher where FachKrz='D'"),
      "NULL/NULL");
  EXPECT_EQ(Scalar(c, "select FS_BeginnJg from ABP_SchuelerFaecher where FachKrz='E'"), "10");
  EXPECT_EQ(o.dm.Dateimodus, 0) << "marker digit 2 without sequence rows";
  EXPECT_FALSE(o.dm.BeginGrades.Contains("11"));
}
