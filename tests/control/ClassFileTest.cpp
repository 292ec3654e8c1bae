/*
 * Tests the command-line "class-file" command. From a school description and a semicolon-separated
 * student list saved as Windows-1252, it writes one class file, or with --split one student file
 * per row in a folder. The tests check the stored names, sex codes and counsellor fields, the file
 * names built from name, first name and class, that each written file passes a check, and that a
 * second run never overwrites a student file. For each kind of bad input they expect an error
 * message and exit code, with neither the class file nor any student file written.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "support/PlanningFiles.h"
#include "support/TempDir.h"

using namespace kesta;
using namespace kesta::test;

namespace fs = std::filesystem;

namespace {

// School description on base "gy-g9", used as the first argument of every run.
const std::string kSchool = SchoolFile("gy-g9");

// Sorted file names in dir, or an empty list when the folder does not exist, so tests can assert
// "nothing written" without the folder being made.
std::vector<std::string> filesIn(const std::string& dir) {
  std::vector<std::string> names;
  if (fs::is_directory(dir))
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Windows-1252, as German spreadsheet programs save "CSV (Trennzeichen-getrennt)".
const std::string kList =
    "Name;Vorname;Klasse;Geschlecht;BeratungslehrerEMail;Beratungslehrer\r\n"
    "M\xFCller;J\xF6rg;EF;m;mueller@example.org;Herr Kurz\r\n"
    "\"O'Brien\";Ann;Q1/2;w;obrien@example.org;\r\n"
    "Yilmaz;Deniz;EF;;;\r\n";

}  // namespace

TEST(ClassFile, MakesTheClassFileAndOneFilePerStudentNamedAsTheReductionNamesThem) {
  TempDir dir;
  const std::string list = WriteFile(dir.file("liste.csv"), kList);
  // A one-row list with plain LF line ends and no Geschlecht column.
  const std::string single =
      WriteFile(dir.file("eine.csv"), "Name;Vorname;Klasse;BeratungslehrerEMail\nA;B;EF;a@example.org\n");
  std::string out, err;
  ASSERT_EQ(RunCli("class-file " + ShellQuote(kSchool) + " " + ShellQuote(single) + " " + ShellQuote(dir.file("a.kst")),
                   &out, &err),
            0)
      << err;
  // Without --split the single row's counsellor address is stored in ABP_Schuldaten.
  auto a = OpenPlanningFile(dir.file("a.kst"));
  EXPECT_EQ(Scalar(*a, "select BeratungslehrerEMail from ABP_Schuldaten"), "a@example.org");

  ASSERT_EQ(RunCli("class-file " + ShellQuote(kSchool) + " " + ShellQuote(list) + " --split " +
                       ShellQuote(dir.file("einzeln")),
                   &out, &err),
            0)
      << err;
  // Each name is Name_Vorname_Klasse: the quotes round O'Brien are dropped, "Q1/2" becomes "Q1_2",
  // and umlauts read as Windows-1252 appear correctly in the name.
  EXPECT_EQ(filesIn(dir.file("einzeln")),
            (std::vector<std::string>{"Müller_Jörg_EF.kst", "O'Brien_Ann_Q1_2.kst", "Yilmaz_Deniz_EF.kst"}));
  auto own = OpenPlanningFile(dir.file("einzeln/Müller_Jörg_EF.kst"));
  EXPECT_EQ(Scalar(*own, "select count(*) from ABP_Schueler"), "1");
  // Geschlecht "m" is stored as 3, the code the error message below gives for m.
  EXPECT_EQ(Scalar(*own, "select Name || ',' || Vorname || ',' || Klasse || ',' || Geschlecht from ABP_Schueler"),
            "Müller,Jörg,EF,3");
  // The school number comes from the school description, the counsellor fields from the student's
  // row.
  EXPECT_EQ(Scalar(*own, "select Schulnr || ',' || BeratungslehrerEMail || ',' || Beratungslehrer from ABP_Schuldaten"),
            "Kesta0,mueller@example.org,Herr Kurz");
  auto other = OpenPlanningFile(dir.file("einzeln/Yilmaz_Deniz_EF.kst"));
  // A row with an empty counsellor address gets the school's address from the description.
  EXPECT_EQ(Scalar(*other, "select BeratungslehrerEMail from ABP_Schuldaten"), "beratung@example.org");  // the school's

  // Each file opens as the program opens it and is checked.
  for (const std::string& name : filesIn(dir.file("einzeln")))
    EXPECT_EQ(RunCli("check " + ShellQuote(dir.file("einzeln/" + name)) + " --json", &out, &err), 0) << name << err;

  // A second run never overwrites a student's file.
  const std::string before = FileBytes(dir.file("einzeln/Yilmaz_Deniz_EF.kst"));
  // Exit code 1 and "gibt es schon": the existing file is kept byte for byte and no fourth file
  // appears.
  EXPECT_EQ(RunCli("class-file " + ShellQuote(kSchool) + " " + ShellQuote(list) + " --split " +
                       ShellQuote(dir.file("einzeln")),
                   &out, &err),
            1);
  EXPECT_NE(err.find("gibt es schon"), std::string::npos) << err;
  EXPECT_EQ(FileBytes(dir.file("einzeln/Yilmaz_Deniz_EF.kst")), before);
  EXPECT_EQ(filesIn(dir.file("einzeln")).size(), 3u);
}

TEST(ClassFile, BadInputWritesNothing) {
  TempDir dir;
  const std::string good = WriteFile(dir.file("gut.csv"), "Name;Vorname;Klasse\nA;B;EF\n");
  const std::string badLines =
      WriteFile(dir.file("schlecht.csv"), "Name;Vorname;Klasse;Geschlecht\nA;B;EF;m\nC;;EF;w\nE;F;EF;q\n");
  const std::string withStudents = WriteFile(dir.file("schule.json"), R"({"base":"gy-g9","students":[]})");
  const std::string unmarked =
      WriteFile(dir.file("fremd.json"), R"({"base":"gy-g9","tables":{"ABP_Schuldaten":[{"Schulnr":"123456"}]}})");
  struct Case {
    const char* what;
    std::string arguments;
    int code;
    std::vector<std::string> messages;
  };
  // Every case names the same class file and split folder, so each can assert that neither was
  // written.
  const std::string out = " " + ShellQuote(dir.file("k.kst")) + " --split " + ShellQuote(dir.file("einzeln"));
  const Case cases[] = {
      {"bad lines",
       ShellQuote(kSchool) + " " + ShellQuote(badLines) + out,
       2,
       {"schlecht.csv, Zeile 3: \"Vorname\" ist leer",
        "schlecht.csv, Zeile 4: Geschlecht \"q\" ist keines von m (3), w (4), d (5) oder x (6)",
        "es wurde keine Datei geschrieben"}},
      {"a class file with two counsellor addresses",
       ShellQuote(kSchool) + " " + ShellQuote(dir.file("liste.csv")) + out,
       2,
       {"Zeile 3: Eine Klassendatei hat nur eine Adresse des Beratungslehrers"}},
      {"students in the school description",
       ShellQuote(withStudents) + " " + ShellQuote(good) + out,
       2,
       {"Die Schüler kommen aus der Schülerliste"}},
      {"a school number without the student-file marker",
       ShellQuote(unmarked) + " " + ShellQuote(good) + out,
       2,
       {"\"Schulnr\" muss mit \"Kesta\""}},
      {"no output named", ShellQuote(kSchool) + " " + ShellQuote(good), 2, {"Aufruf: kesta-cli class-file"}},
      {"a missing list",
       ShellQuote(kSchool) + " " + ShellQuote(dir.file("fehlt.csv")) + out,
       2,
       {"kann nicht gelesen werden"}},
      {"an unwritable folder",
       ShellQuote(kSchool) + " " + ShellQuote(good) + " /dev/null/k.kst",
       1,
       {"kann nicht geschrieben werden"}},
  };
  // liste.csv is written only now; the cases above refer to it by path alone.
  WriteFile(dir.file("liste.csv"), kList);
  for (const Case& c : cases) {
    std::string stdoutText, err;
    EXPECT_EQ(RunCli("class-file " + c.arguments, &stdoutText, &err), c.code) << c.what << "\n" << err;
    for (const std::string& m : c.messages)
      EXPECT_NE(err.find(m), std::string::npos) << c.what << ": " << m << "\n" << err;
    // After every case, whatever its exit code, neither output may exist.
    EXPECT_FALSE(fs::exists(dir.file("k.kst"))) << c.what;
    EXPECT_TRUE(filesIn(dir.file("einzeln")).empty()) << c.what;
  }
}
