/*
 * Runs the command-line tool's make-file command through RunCli and checks both the exit code and
 * the file it writes. Exit code 0 means success, 2 means bad input or arguments, and 1 means the
 * output could not be written. Results are read back through OpenPlanningFile and Dataset, or
 * Scalar, to compare stored rows with the JSON description. makeFile writes the description to
 * in.json and always targets out.kst in the same folder. The paths pass through ShellQuote because
 * they become part of a command line.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "storage/Dataset.h"
#include "support/PlanningFiles.h"
#include "support/TempDir.h"

using namespace kesta;
using namespace kesta::test;

namespace {

// When err is non-null it receives the tool's error output, which the tests search for the German
// message.
int makeFile(const TempDir& dir, const std::string& description, std::string* err = nullptr) {
  std::ofstream(dir.file("in.json")) << description;
  return RunCli("make-file " + ShellQuote(dir.file("in.json")) + " " + ShellQuote(dir.file("out.kst")), nullptr, err);
}

}  // namespace

TEST(MakeFile, WritesAnEncryptedFileWithCatalogueCopies) {
  TempDir dir;
  // The apostrophe in "O'Brien" must survive into the stored Name.
  ASSERT_EQ(makeFile(dir, R"({"base":"gy-g9","students":[{"Name":"O'Brien","Vorname":"Ann","Klasse":"EF",
                              "plan":{"D":"S S S S S M","M":"S S LK LK LK LK 1"}}]})"),
            0);
  // Plain SQLite cannot read it.
  std::string err;
  // The plain sqlite3 shell opens the file without the key, so it must fail with "file is not a
  // database".
  int rc = std::system(("sqlite3 " + ShellQuote(dir.file("out.kst")) + " 'select * from ABP_Version' 2>" +
                        dir.file("err") + " >/dev/null")
                           .c_str());
  EXPECT_NE(rc, 0);
  std::ifstream errFile(dir.file("err"));
  std::getline(errFile, err);
  EXPECT_NE(err.find("file is not a database"), std::string::npos) << err;

  // OpenPlanningFile succeeds where the plain shell failed.
  auto c = OpenPlanningFile(dir.file("out.kst"));
  Dataset q(*c);
  q.setSql("select Version from ABP_Version");
  q.open();
  EXPECT_EQ(q.asString("Version"), "20130220");
  q.setSql("select Name from ABP_Schueler");
  q.open();
  EXPECT_EQ(q.asString("Name"), "O'Brien");

  // Each student row is joined to the subject catalogue by FachKrz and to the subject groups by
  // StatistikKrz. The copies kept in ABP_SchuelerFaecher must match those sources.
  q.setSql(
      "select SF.*, F.ID as FID, FG.FachgruppeKrz, FG.Aufgabenfeld as AF from ABP_SchuelerFaecher SF, ABP_Faecher F, "
      "ABP_Fachgruppen FG where F.FachKrz=SF.FachKrz and FG.Fach=F.StatistikKrz order by SF.FachKrz");
  q.open();
  ASSERT_EQ(q.recordCount(), 2);
  const struct {
    const char* fach;
    const char* plan;
    long long abi;
  } rows[] = {{"D", "SSSSSM", 0}, {"M", "SSLKLKLKLK", 1}};
  for (const auto& r : rows) {
    ASSERT_TRUE(q.locate("FachKrz", Value(r.fach))) << r.fach;
    std::string plan;
    for (const char* k : {"Kursart_E1", "Kursart_E2", "Kursart_Q1", "Kursart_Q2", "Kursart_Q3", "Kursart_Q4"})
      plan += q.asString(k);
    EXPECT_EQ(plan, r.plan) << r.fach;
    EXPECT_EQ(q.asInt("AbiturFach"), r.abi) << r.fach;
    EXPECT_EQ(q.asInt("Fach_ID"), q.asInt("FID")) << r.fach;
    EXPECT_EQ(q.asString("Fachgruppe"), q.asString("FachgruppeKrz")) << r.fach;
    EXPECT_EQ(q.asInt("Aufgabenfeld"), q.asInt("AF")) << r.fach;
    // Every row built from a plan gets these two values, whatever the plan says.
    EXPECT_EQ(q.asString("Konflikt_AF"), "N") << r.fach;
    EXPECT_EQ(q.asString("Aendern_Q4"), "2") << r.fach;
  }
}

TEST(MakeFile, MergesTablesOverTheBase) {
  TempDir dir;
  ASSERT_EQ(makeFile(dir, R"J({"base":"gy-g9","version":null,"tables":{
      "ABP_Schuldaten":[{"SchulformKrz":"GE"}],
      "ABP_Faecher":[{"FachKrz":"D","Bezeichnung":"Deutsch (neu)"},
                     {"FachKrz":"XY","Bezeichnung":"Neu","StatistikKrz":"XY","Sortierung":999}]}})J"),
            0);
  auto c = OpenPlanningFile(dir.file("out.kst"));
  EXPECT_FALSE(c->tableExists("ABP_Version"));
  Dataset q(*c);
  q.setSql("select SchulformKrz, Bezeichnung1, (select count(*) from ABP_Schuldaten) as N from ABP_Schuldaten");
  q.open();
  EXPECT_EQ(q.asString("SchulformKrz"), "GE");
  // The base's Bezeichnung1 survives, which shows the given row is merged into the base row rather
  // than replacing it. The count of 1 shows no second row was added.
  EXPECT_FALSE(q.asString("Bezeichnung1").empty());
  EXPECT_EQ(q.asInt("N"), 1);
  q.setSql("select * from ABP_Faecher where FachKrz in ('D','XY') order by FachKrz");
  q.open();
  EXPECT_EQ(q.asString("Bezeichnung"), "Deutsch (neu)");
  // Only Bezeichnung was given for D, so the base's StatistikKrz stays.
  EXPECT_EQ(q.asString("StatistikKrz"), "D") << "merged column by column";
  q.next();
  EXPECT_GT(q.asInt("ID"), 1) << "a new subject gets the next key";
}

// Keys continue after the largest one given so far, and a subject named in "plan" and in "rows"
// of the same student is one row.
TEST(MakeFile, NumbersStudentsAndRowsAfterTheKeysGiven) {
  TempDir dir;
  // A gets ID 1 and C gets 11, after B's explicit 10. A's D appears both in plan and in rows, and
  // becomes one row carrying FS_BeginnJg "5". A's E row takes the explicit ID 40, so later rows
  // continue at 41, 42 and 43.
  ASSERT_EQ(makeFile(dir, R"J({"base":"gy-g9","students":[
      {"Name":"A","Vorname":"a","plan":{"D":"S S S S S S"},"rows":{"D":{"FS_BeginnJg":"5"},"E":{"ID":40}}},
      {"ID":10,"Name":"B","Vorname":"b","plan":{"D":"S S - - - -"}},
      {"Name":"C","Vorname":"c","plan":{"D":"M M - - - -","M":"S S - - - -"}}]})J"),
            0);
  auto c = OpenPlanningFile(dir.file("out.kst"));
  // Each item is Name, FachKrz, ID and FS_BeginnJg joined together. "AD15" is A, D, ID 1 and "5".
  // "AE40" is A, E, ID 40, with no FS_BeginnJg.
  EXPECT_EQ(Scalar(*c, "select group_concat(ID, ' ') from (select ID from ABP_Schueler order by ID)"), "1 10 11");
  EXPECT_EQ(Scalar(*c,
                   "select group_concat(S.Name || SF.FachKrz || SF.ID || coalesce(SF.FS_BeginnJg, ''), ' ') from "
                   "(select * from ABP_SchuelerFaecher order by ID) SF join ABP_Schueler S on S.ID=SF.Schueler_ID"),
            "AD15 AE40 BD41 CD42 CM43");
}

TEST(MakeFile, BadInputEndsWithExitTwoAndLeavesNoFile) {
  const struct {
    const char* description;
    const char* message;
  } cases[] = {
      {R"({"base":"nowhere"})", "Unbekannte Schule \"nowhere\" (base)"},
      {R"({"base":"../etc/passwd"})", "Unbekannte Schule"},
      {R"({"tables":{"ABP_Foo":[]}})", "Unbekannte Tabelle \"ABP_Foo\" (tables.ABP_Foo)"},
      {R"({"tables":{"ABP_Faecher":[{"FachKrz":"X","Farbe":"rot"}]}})",
       "Unbekannte Spalte \"Farbe\" in Tabelle \"ABP_Faecher\" (tables.ABP_Faecher[0])"},
      {R"({"base":"gy-g9","students":[{"Name":"A","Vorname":"B","plan":{"QQ":"S S S S S S"}}]})",
       "Unbekanntes Fach \"QQ\" (students[0].plan.QQ)"},
      {R"({"base":"gy-g9","students":[{"Name":"A","Vorname":"B","plan":{"D":"S S S"}}]})", "(students[0].plan.D)"},
      {R"({"base":"gy-g9","students":[{"Name":"A","Vorname":"B","plan":{"D":"S S S S S S 5"}}]})",
       "Ungültige Abiturfachnummer \"5\""},
      {R"({"base":"gy-g9","students":[{"Name":"A","Vorname":"B","plan":{"D":"LK S S S S S"}}]})",
       "Ungültige Kursart \"LK\" in Kursart_E1"},
      {R"({"base":"gy-g9","students":[{"Vorname":"B"}]})", "\"Name\" fehlt (students[0])"},
      {R"({"legacy":true,"students":[{"Name":"A","Vorname":"B","BLL_Art":"K"}]})", "Spalte \"BLL_Art\""},
      {R"({"base":"gy-g9", "students": [)", "ist kein gültiges JSON: Fehler in Zeile 1, Spalte 31"},
      {R"({"colour":"blue"})", "Unbekannter Schlüssel \"colour\""},
      {R"({"base":"gy-g9","students":[{"Name":"A\u0000B","Vorname":"B"}]})",
       "Steuerzeichen im Wert für Spalte \"Name\""},
      {R"({"tables":{"ABP_Faecher":[{"FachKrz":"X","StatistikKrz":"X"}]}})", "NOT NULL constraint failed"},
      {R"({"base":"gy-g9","students":[{"ID":9223372036854775807,"Name":"A","Vorname":"B"},{"Name":"C","Vorname":"D"}]})",
       "Keine freie ID mehr"},
  };
  for (const auto& c : cases) {
    // Each case has its own folder, so the check that only in.json remains is independent of the
    // other cases.
    TempDir dir;
    std::string err;
    EXPECT_EQ(makeFile(dir, c.description, &err), 2) << c.description;
    EXPECT_NE(err.find(c.message), std::string::npos) << c.description << "\n" << err;
    size_t files = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.path())) files += e.path().filename() != "in.json";
    EXPECT_EQ(files, 0u) << "nothing but the input is left: " << c.description;
  }
}

// The output never replaces the description, a folder as output is a failed write (exit 1),
// and the new file is readable by the user alone.
TEST(MakeFile, OutputPathsAndTheNewFilesMode) {
  TempDir dir;
  const std::string description = R"({"base":"gy-g9","students":[{"Name":"A","Vorname":"B"}]})";
  std::ofstream(dir.file("in.json")) << description;
  std::string err;
  // The "/./" spelling names in.json by a different path. It must still be recognised as the
  // description, and the description's bytes must stay unchanged.
  EXPECT_EQ(RunCli("make-file " + ShellQuote(dir.file("in.json")) + " " + ShellQuote(dir.path() + "/./in.json"),
                   nullptr, &err),
            2);
  EXPECT_NE(err.find("ist die Beschreibung selbst"), std::string::npos) << err;
  EXPECT_EQ(FileBytes(dir.file("in.json")), description);

  // A folder named like an output file makes the write fail with exit code 1, and the folder
  // itself is left in place.
  std::filesystem::create_directory(dir.file("folder.kst"));
  EXPECT_EQ(
      RunCli("make-file " + ShellQuote(dir.file("in.json")) + " " + ShellQuote(dir.file("folder.kst")), nullptr, &err),
      1);
  EXPECT_NE(err.find("konnte nicht erstellt werden"), std::string::npos) << err;
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("folder.kst")));

  ASSERT_EQ(makeFile(dir, description), 0);
  // The permissions must be exactly owner read and owner write, with nothing for group or others.
  EXPECT_EQ(std::filesystem::status(dir.file("out.kst")).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  size_t files = 0;
  // Any name containing "kesta-tmp" counts as a leftover temporary file.
  for (auto& e : std::filesystem::directory_iterator(dir.path()))
    files += e.path().filename().string().find("kesta-tmp") != std::string::npos;
  EXPECT_EQ(files, 0u) << "no temporary file is left";
}

TEST(MakeFile, HelpAndVersion) {
  std::string out;
  EXPECT_EQ(RunCli("--help", &out), 0);
  EXPECT_NE(out.find("make-file"), std::string::npos);
  EXPECT_EQ(RunCli("--version", &out), 0);
  // The version text must begin with "kesta-cli ". An unknown command ends with exit code 2, like
  // bad input.
  EXPECT_EQ(out.rfind("kesta-cli ", 0), 0u);
  EXPECT_EQ(RunCli("frobnicate"), 2);
}
