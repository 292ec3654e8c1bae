/*
 * Tests the command-line "check" command. It prints the result lists and counts as text or JSON
 * and stores the course and hour counts, the phase and the messages in ABP_Schueler and
 * ABP_SchuelerFehlermeldungen. The tests cover that a result already stored is not written again,
 * even to a read-only file, and that class files need --student and keep all students. They also
 * cover exit codes for unreadable or wrong files and bad options, the order of reports for several
 * files, a language begun after the first opening, and returned packages read through an unpacked
 * copy while the package itself stays byte for byte as it was.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "storage/Dataset.h"
#include "support/PlanningFiles.h"
#include "support/StudentDescription.h"
#include "support/TempDir.h"

using namespace kesta;
using namespace kesta::test;

namespace {

// Lena's student 7 with BI in all six half-years holding Abitur number 4, and SW in all six.
const std::string kStudent = StudentDescription::Lena().id(7).plan(R"({"BI":"S S S S S S 4","SW":"S S S S S S"})");

}  // namespace

TEST(CheckCommand, PrintsTheListsAndCountsAndStoresThem) {
  TempDir dir;
  std::string file = MakePlanningFile(dir.path(), "s.kst", kStudent);
  std::string out, err;
  ASSERT_EQ(RunCli("check " + ShellQuote(file), &out, &err), 0) << err;
  EXPECT_NE(out.find("Ergebnisse der Prüfung für die Gesamtlaufbahn"), std::string::npos) << out;
  for (const char* heading : {"Belegungsverpflichtungen", "Klausurverpflichtungen", "Informationen", "EF.1", "Q2.2",
                              "Summe", "E-Phase: ", "Q-Phase: "})
    EXPECT_NE(out.find(heading), std::string::npos) << heading << "\n" << out;

  ASSERT_EQ(RunCli("check " + ShellQuote(file) + " --json", &out, &err), 0) << err;
  auto j = nlohmann::json::parse(out);
  // The default scope is the whole course: scope G and range 6; "--scope E1" below gives range 1
  // and stores phase E.
  EXPECT_EQ(j["range"], 6);
  EXPECT_EQ(j["scope"], "G");
  ASSERT_EQ(j["courses"].size(), 6u);
  ASSERT_EQ(j["hours"].size(), 6u);
  EXPECT_GT(j["courses"][0].get<int>(), 0);
  EXPECT_GT(j["creditable"].get<int>(), 0);

  auto c = OpenPlanningFile(file);
  EXPECT_EQ(Scalar(*c, "select PruefPhase from ABP_Schueler where ID=7"), "G");
  // The stored EF.1 count and sum must match the JSON's first entry of courses and its creditable
  // value.
  EXPECT_EQ(Scalar(*c, "select AnzK_E1 from ABP_Schueler where ID=7"), std::to_string(j["courses"][0].get<int>()));
  EXPECT_EQ(Scalar(*c, "select AnzK_Summe from ABP_Schueler where ID=7"), std::to_string(j["creditable"].get<int>()));
  EXPECT_EQ(Scalar(*c, "select count(*) from ABP_SchuelerFehlermeldungen where Schueler_ID=7"),
            std::to_string(j["messages"].size()));

  ASSERT_EQ(RunCli("check " + ShellQuote(file) + " --scope E1 --json", &out, &err), 0) << err;
  j = nlohmann::json::parse(out);
  EXPECT_EQ(j["range"], 1);
  EXPECT_EQ(j["heading"], "Ergebnisse der Prüfung für EF.1");
  EXPECT_EQ(Scalar(*c, "select PruefPhase from ABP_Schueler where ID=7"), "E");
}

// A check whose counts and messages are stored already writes nothing; a file without write
// permission gives the same result.
TEST(CheckCommand, AnUnchangedResultIsNotWrittenAgain) {
  TempDir dir;
  const std::string file = MakePlanningFile(dir.path(), "s.kst", kStudent);
  std::string first, out, err;
  ASSERT_EQ(RunCli("check " + ShellQuote(file) + " --json", &first, &err), 0) << err;
  // Bytes after the first check; the second check must leave them exactly so.
  const std::string stored = FileBytes(file);
  ASSERT_EQ(RunCli("check " + ShellQuote(file) + " --json", &out, &err), 0) << err;
  EXPECT_EQ(out, first);
  EXPECT_EQ(FileBytes(file), stored);

  // Read-only file: with the result already stored, check still exits 0 and prints the same JSON.
  ASSERT_EQ(chmod(file.c_str(), 0444), 0);
  EXPECT_EQ(RunCli("check " + ShellQuote(file) + " --json", &out, &err), 0) << err;
  EXPECT_EQ(out, first);
  // Permission is restored before the last comparison and the directory's cleanup.
  ASSERT_EQ(chmod(file.c_str(), 0644), 0);
  EXPECT_EQ(FileBytes(file), stored);
}

TEST(CheckCommand, ClassFilesNeedAStudentAndAreNeverReduced) {
  TempDir dir;
  std::string file = MakePlanningFile(dir.path(), "klasse.kst", R"({"base":"gy-g9","students":[
      {"ID":1,"Name":"Alt","Vorname":"Ann","Klasse":"EF","plan":{"D":"S - - - - -"}},
      {"ID":2,"Name":"Berg","Vorname":"Bo","Klasse":"EF","plan":{"D":"S - - - - -"}}]})");
  std::string out, err;
  // Without --student a file with two students is a usage error (exit 2), and stderr lists each
  // student as ID, name, first name and class separated by tabs.
  EXPECT_EQ(RunCli("check " + ShellQuote(file), &out, &err), 2);
  EXPECT_NE(err.find("1\tAlt\tAnn\tEF"), std::string::npos) << err;
  EXPECT_NE(err.find("2\tBerg\tBo\tEF"), std::string::npos) << err;
  ASSERT_EQ(RunCli("check " + ShellQuote(file) + " --student 2 --json", &out, &err), 0) << err;
  // Student 2 has a course only in EF.1, so the checked range is 1.
  EXPECT_EQ(nlohmann::json::parse(out)["range"], 1);
  auto c = OpenPlanningFile(file);
  // Checking one student leaves both rows in ABP_Schueler.
  EXPECT_EQ(Scalar(*c, "select count(*) from ABP_Schueler"), "2");
  // A student ID not in the file is also a usage error.
  EXPECT_EQ(RunCli("check " + ShellQuote(file) + " --student 9", &out, &err), 2);
}

TEST(CheckCommand, RefusedFilesEndWithTheirMessage) {
  TempDir dir;
  std::ofstream(dir.file("junk.kst")) << "no database";
  std::string file =
      MakePlanningFile(dir.path(), "b.kst", R"({"base":"gy-g9","tables":{"ABP_Schuldaten":[{"Schulnr":"123456"}]}})");
  std::string out, err;
  EXPECT_EQ(RunCli("check " + ShellQuote(dir.file("junk.kst")), &out, &err), 1);
  EXPECT_NE(err.find("Fehler beim Öffnen der Datei"), std::string::npos) << err;
  EXPECT_EQ(RunCli("check " + ShellQuote(file), &out, &err), 1);
  EXPECT_NE(err.find("ist keine Schülerdatei, sie kann nicht geöffnet werden."), std::string::npos) << err;
  // An unknown scope value gives exit code 2, the code for bad arguments.
  EXPECT_EQ(RunCli("check " + ShellQuote(file) + " --scope X", &out, &err), 2);
}

TEST(CheckCommand, SeveralFilesAreReportedInTheOrderGiven) {
  TempDir dir;
  std::vector<std::string> files;
  for (int i = 0; i < 3; ++i)
    files.push_back(
        MakePlanningFile(dir.path(), "s" + std::to_string(i) + ".kst",
                         R"({"base":"gy-g9","students":[{"Name":"A","Vorname":"B","plan":{"D":"S S - - - -"}}]})"));
  std::ofstream(dir.file("junk.kst")) << "no database";
  // The unreadable file goes to position 1, giving the order s0, junk, s1, s2.
  files.insert(files.begin() + 1, dir.file("junk.kst"));
  std::string args = "check --json";
  for (const auto& f : files) args += " " + ShellQuote(f);
  std::string out, err;
  // With several files the exit code is the worst of them, here 1 from the unreadable file.
  EXPECT_EQ(RunCli(args, &out, &err), 1) << "the worst exit code";
  auto j = nlohmann::json::parse(out);
  ASSERT_EQ(j.size(), 4u);
  for (size_t i = 0; i < files.size(); ++i) EXPECT_EQ(j[i]["file"], files[i]);
  EXPECT_EQ(j[1]["exitCode"], 1);
  // The failed file's entry has a null check and carries its error text in messages.
  EXPECT_TRUE(j[1]["check"].is_null());
  EXPECT_NE(j[1]["messages"].get<std::string>().find("Fehler beim Öffnen der Datei"), std::string::npos);
  EXPECT_EQ(j[2]["check"]["range"], 6) << "an EF.2 course makes the whole course the scope";
  // --student together with several files is refused with exit code 2.
  EXPECT_EQ(RunCli("check " + ShellQuote(files[0]) + " " + ShellQuote(files[2]) + " --student 1"), 2);
}

// A language begun on a college after the file was first opened follows the languages of the
// transferred sequence, as it does when it was chosen before: it is not the first one.
TEST(CheckCommand, ALanguageBegunAfterTheFirstOpeningFollowsTheRecordedOnes) {
  // D and E in all six half-years; the transferred sequence records E as first language from year
  // 5.
  StudentDescription student(R"({"D":"S S S S S S","E":"S S S S S S"})");
  student.base("wb-kl").student(R"({"PruefOrdnung":"APO-WBK10-KL",
      "sequence":[{"FachKrz":"E","StatistikKrz":"E5","Reihenfolge":"1","JahrgangVon":5,"AbschnittVon":1}]})");
  TempDir dir;
  // In before.kst S0 is in the plan when the file is first made; later.kst gets S0 only through a
  // click after the first check.
  const std::string before =
      MakePlanningFile(dir.path(), "before.kst", StudentDescription(student).plan(R"({"S0":"S - - - - -"})"));
  const std::string later = MakePlanningFile(dir.path(), "later.kst", student);
  std::string out, err;
  ASSERT_EQ(RunCli("check " + ShellQuote(later), &out, &err), 0) << err;  // the first opening takes the sequence over
  ASSERT_EQ(RunCli("act " + ShellQuote(later) + " click:E1:S0", &out, &err), 0) << err;
  for (const std::string& file : {before, later}) {
    ASSERT_EQ(RunCli("check " + ShellQuote(file) + " --json", &out, &err), 0) << err;
    const std::string codes = nlohmann::json::parse(out)["messages"].dump();
    // Neither file may get message FS_14, and both must store S0 with beginning year 10 and
    // sequence place 2.
    EXPECT_EQ(codes.find("FS_14"), std::string::npos) << file << "\n" << codes;
    EXPECT_EQ(Scalar(*OpenPlanningFile(file),
                     "select FS_BeginnJg || '/' || Sprachenfolge from ABP_SchuelerFaecher "
                     "where FachKrz='S0'"),
              "10/2")
        << file;
  }
}

// A returned package is checked, printed and read through an unpacked copy: it stays packed,
// byte for byte, and gives the result of the file inside it.
TEST(CheckCommand, APackageIsReadThroughACopyAndStaysAsItCame) {
  TempDir dir;
  const std::string plain = MakePlanningFile(dir.path(), "offen.kst", kStudent);
  const std::string packed = MakePlanningFile(dir.path(), "gepackt.kst", kStudent);
  std::string out, err, expected;
  // Packs one copy so the same student exists packed and plain.
  ASSERT_EQ(RunCli("pack " + ShellQuote(packed), &out, &err), 0) << err;
  const std::string bytes = FileBytes(packed);
  ASSERT_EQ(RunCli("check " + ShellQuote(plain) + " --json", &expected, &err), 0) << err;
  ASSERT_EQ(RunCli("check " + ShellQuote(packed) + " --json", &out, &err), 0) << err;
  // The packed file's check output equals the plain file's.
  EXPECT_EQ(out, expected);
  EXPECT_NE(err.find("ist ein Rücksendepaket; gelesen wird eine entpackte Kopie"), std::string::npos) << err;
  ASSERT_EQ(RunCli("print " + ShellQuote(packed) + " --pdf " + ShellQuote(dir.file("bogen.pdf")), &out, &err), 0)
      << err;
  // Neither check nor print changes a single byte of the package.
  EXPECT_EQ(FileBytes(packed), bytes);
}
