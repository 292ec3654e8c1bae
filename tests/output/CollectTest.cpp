/*
 * Tests the collect command of kesta-cli end to end. Planning files are made by the CLI or by
 * MakePlanningFile, changed with `act`, and then collected. Each overview entry is compared with a
 * separate `check --json` of a copy of the same file. Further tests cover a folder holding copied,
 * packed, broken and foreign files, where each unreadable file gets its reason in its own line,
 * and argument errors, which end with exit code 2. The last test checks how the CSV writer guards
 * cell starts that a spreadsheet would read as formulas.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "output/CollectReport.h"
#include "output/OutputTools.h"
#include "support/PlanningFiles.h"
#include "support/StudentDescription.h"
#include "support/TempDir.h"

using namespace kesta;
using namespace kesta::test;
using json = nlohmann::json;

namespace fs = std::filesystem;

namespace {

// A whole course of study with two advanced courses and all four Abitur subjects.
const std::string kPlanned = StudentDescription::Lena()
                                 .plan(R"({"BI":"S S S S S S 4","SW":"S S S S S S"})")
                                 .student(R"({"Klasse":"Q1","Zeitstempel":"2013-02-01 10:11:12"})");

// The check of a copy of the file, as `kesta-cli check --json` reports it.
json checkOfCopy(const std::string& file, const std::string& scratch) {
  // The check runs on a copy at the scratch path, so whatever it does to its file touches only the
  // copy; each call overwrites the previous copy.
  fs::copy_file(file, scratch, fs::copy_options::overwrite_existing);
  std::string out, err;
  EXPECT_EQ(RunCli("check " + ShellQuote(scratch) + " --json", &out, &err), 0) << file << "\n" << err;
  // Parsing without exceptions turns invalid output into a discarded value, so the comparisons
  // that follow fail instead of aborting the test.
  return json::parse(out, nullptr, false);
}

// A message counts when its group string occurs in `groups`. For example "B" and "S" both count
// for "BS", while "I" does not; messages without a string group are skipped, and the bool adds 1
// or 0.
int countGroup(const json& check, const std::string& groups) {
  int n = 0;
  for (const json& m : check["messages"])
    n += m["group"].is_string() && groups.find(m["group"].get<std::string>()) != std::string::npos;
  return n;
}

// Returns a pointer into `all`, valid only while `all` lives, or nullptr when no entry names the
// file.
const json* entryFor(const json& all, const std::string& file) {
  for (const json& e : all)
    if (e["file"] == file) return &e;
  return nullptr;
}

}  // namespace

// Class files for a list, each student acts on the own file, the counsellor collects them: every
// line of the overview says what the file's own check says.
TEST(Collect, TheOverviewEqualsEachFilesOwnCheck) {
  TempDir dir;
  const std::string returned = dir.file("rueckläufer");
  // The list is semicolon separated with a header row and gives three EF students.
  WriteFile(dir.file("liste.csv"), "Name;Vorname;Klasse\nAdler;Ada;EF\nBauer;Ben;EF\nCelik;Cem;EF\n");
  std::string out, err;
  // `--split` writes one file per listed student into `returned`, named as the actions map below
  // expects: Name_Vorname_Klasse.kst.
  ASSERT_EQ(RunCli("class-file " + ShellQuote(SchoolFile("gy-g9")) + " " + ShellQuote(dir.file("liste.csv")) +
                       " --split " + ShellQuote(returned),
                   &out, &err),
            0)
      << err;
  const std::map<std::string, std::string> actions = {
      {"Adler_Ada_EF.kst", "click:E1:E click:E1:BI click:E1:KU copy:E1:E2"},
      {"Bauer_Ben_EF.kst", "click:E1:PH click:E1:GE scope:G"},
      {"Celik_Cem_EF.kst", "click:E1:E"},
  };
  // Each student's file gets its own action string, so the three files differ in what their checks
  // find.
  for (const auto& [name, action] : actions)
    ASSERT_EQ(RunCli("act " + ShellQuote(returned + "/" + name) + " " + action, &out, &err), 0) << name << err;
  // A fourth, fully planned file goes straight into the folder without passing through the class
  // file.
  MakePlanningFile(returned, "Berger_Lena_Q1.kst", kPlanned);

  const std::string xls = dir.file("übersicht.xls"), demand = dir.file("bedarf.csv"), pdf = dir.file("bögen.pdf");
  // One run writes the spreadsheet, the demand CSV and the PDF, and prints the overview as JSON on
  // stdout.
  ASSERT_EQ(RunCli("collect " + ShellQuote(returned) + " --xls " + ShellQuote(xls) + " --demand " + ShellQuote(demand) +
                       " --pdf " + ShellQuote(pdf) + " --json",
                   &out, &err),
            0)
      << err;
  const json all = json::parse(out);
  // The count of four matches the three split files plus Lena's.
  ASSERT_EQ(all.size(), 4u);
  for (const json& e : all) {
    const std::string file = e["file"];
    // All entries reuse the same scratch copy name, which is safe because each check finishes
    // before the next copy.
    const json check = checkOfCopy(file, dir.file("kopie.kst"));
    EXPECT_EQ(e["problem"], "") << file;
    // Errors are the messages of groups B and S; information is group I.
    EXPECT_EQ(e["errors"].get<int>(), countGroup(check, "BS")) << file;
    EXPECT_EQ(e["information"].get<int>(), countGroup(check, "I")) << file;
    EXPECT_EQ(e["creditable"], check["creditable"]) << file;
    // Six entries, one per half-year, for both course counts and hours.
    for (int n = 0; n < 6; ++n) {
      EXPECT_EQ(e["courses"][n].get<int>(), check["courses"][n].get<int>()) << file << " " << n;
      EXPECT_EQ(e["hours"][n].get<double>(), check["hours"][n].get<double>()) << file << " " << n;
    }
  }
  const json* lena = entryFor(all, returned + "/Berger_Lena_Q1.kst");
  ASSERT_TRUE(lena);
  EXPECT_EQ((*lena)["name"], "Berger");
  EXPECT_EQ((*lena)["advancedCourses"], json::array({"E", "M"}));
  EXPECT_EQ((*lena)["abitur3"], "D");
  EXPECT_EQ((*lena)["abitur4"], "BI");
  // The stored stamp "2013-02-01 10:11:12" is shown as "01.02.2013 10:11:12".
  EXPECT_EQ((*lena)["lastChange"], "01.02.2013 10:11:12");

  // The spreadsheet as an independent reader sees it: a title row and one row per file, counts as numbers.
  const json sheet = ReadWithXlrd(xls);
  // Five rows are the title row plus one row for each of the four files.
  EXPECT_EQ(sheet["rows"], 5);
  std::map<std::pair<int, int>, json> cells;
  // Each cell is read as [row, column, type, value]; the map keys it by row and column for lookup.
  for (const json& c : sheet["cells"]) cells[std::make_pair(c[0].get<int>(), c[1].get<int>())] = c;
  auto cell = [&](int r, int c) { return cells[std::make_pair(r, c)]; };
  EXPECT_EQ(cell(0, 5)[3], "Fehler");
  EXPECT_EQ(cell(0, 24)[3], "Letzte Änderung");
  for (int r = 1; r <= 4; ++r) {
    EXPECT_EQ(cell(r, 4)[3], "gelesen") << r;
    EXPECT_EQ(cell(r, 5)[2], 2) << "a number cell in row " << r;  // xlrd's XL_CELL_NUMBER
    EXPECT_EQ(cell(r, 5)[3].get<double>(), all[r - 1]["errors"].get<double>()) << r;
  }

  // Demand per subject and half-year: Lena's two advanced courses and the others' EF choices.
  const std::string demandText = FileBytes(demand);
  // The demand CSV starts with a UTF-8 byte order mark and its header, and rows end in CRLF.
  EXPECT_EQ(demandText.rfind("\xEF\xBB\xBF"
                             "Fach;Bezeichnung;Halbjahr;LK;schriftlich;mündlich;ZK;Summe;",
                             0),
            0u)
      << demandText;
  // A Q1.1 English advanced course chosen by one student is flagged against a minimum of 12.
  EXPECT_NE(demandText.find("\r\nE;Englisch;Q1.1;1;0;0;0;1;1;0;0;unter der Mindestgröße (LK: 1 < 12)\r\n"),
            std::string::npos)
      << demandText;
  EXPECT_NE(demandText.find("\r\nGE;Geschichte;Q2.2;0;0;0;1;1;0;0;1;"), std::string::npos) << demandText;

  // A summary page, the course plan, then every student's choice form on pages of its own.
  const int pages = std::stoi(PdfInfo(pdf, "Pages"));
  // Eight pages at least: one summary page, the course plan and the four forms.
  ASSERT_GE(pages, 8);
  const std::string summary = PdfText(pdf, 1);
  for (const char* text : {"Rücklauf der Planungsdateien", "4 Zeilen: gelesen: 4", "Adler, Ada", "Berger, Lena", "E, M",
                           "D, BI", "01.02.2013 10:11:12"})
    EXPECT_NE(summary.find(text), std::string::npos) << text << "\n" << summary;
  EXPECT_NE(PdfText(pdf, 2).find("Kursbedarf"), std::string::npos);
  // The last four pages each hold one choice form.
  for (int page = pages - 3; page <= pages; ++page)
    EXPECT_NE(PdfText(pdf, page).find("Wahlbogen für das Halbjahr"), std::string::npos) << page;
  // Bauer comes second among the forms, after Adler.
  EXPECT_NE(PdfText(pdf, pages - 2).find("Bauer, Ben"), std::string::npos);
}

// Returned files stay as they came, packed or old; what cannot be read gets its reason in its
// line while the rest are collected.
TEST(Collect, ReadsCopiesAndReportsUnreadableFilesInTheirLine) {
  TempDir dir;
  const std::string returned = dir.file("eingang");
  // No class-file run creates this folder, so the test makes it.
  fs::create_directory(returned);
  MakePlanningFile(
      returned, "alt.kst",
      R"({"base":"gy-g9","legacy":true,"version":"20100101","students":[{"Name":"Alt","Vorname":"Olga","Klasse":"EF",
                       "plan":{"D":"S S - - - -"}}]})");
  MakePlanningFile(returned, "gepackt.kst",
                   R"({"base":"gy-g9","students":[{"Name":"Pack","Vorname":"Paul","Klasse":"EF"}]})");
  std::string out, err;
  // The file is packed in place, so collect must read the packed form.
  ASSERT_EQ(RunCli("pack " + ShellQuote(returned + "/gepackt.kst"), &out, &err), 0) << err;
  // These bytes are not a database and must fail to open.
  WriteFile(returned + "/kaputt.kst", "das ist keine Datenbank");
  MakePlanningFile(
      returned, "berater.kst",
      R"({"base":"gy-g9","tables":{"ABP_Schuldaten":[{"Schulnr":"123456"}]},"students":[{"Name":"X","Vorname":"Y"}]})");
  MakePlanningFile(returned, "klasse.kst",
                   R"({"base":"gy-g9","students":[{"Name":"A","Vorname":"B"},{"Name":"C","Vorname":"D"}]})");
  WriteFile(returned + "/notiz.txt", "wird nicht gelesen");
  // The byte snapshot proves later that collecting modifies no returned file.
  const std::map<std::string, std::string> before = FolderBytes(returned);

  const std::string csv = dir.file("übersicht.csv");
  // A missing file named on the command line gives exit code 1, yet the CSV is still written with
  // a line for it.
  EXPECT_EQ(
      RunCli("collect " + ShellQuote(returned) + " " + ShellQuote(dir.file("fehlt.kst")) + " --csv " + ShellQuote(csv),
             &out, &err),
      1);
  EXPECT_EQ(FolderBytes(returned), before);

  const std::string text = FileBytes(csv);
  ASSERT_EQ(text.rfind("\xEF\xBB\xBF"
                       "Datei;Name;Vorname;Klasse;Status;Fehler;",
                       0),
            0u)
      << text;
  struct Line {
    std::string file, expected;
  };
  // Each expected text follows the file name in its line; fields containing quotes are enclosed in
  // quotes and inner quotes doubled.
  const Line lines[] = {
      {returned + "/alt.kst", ";Alt;Olga;EF;gelesen;"},
      {returned + "/gepackt.kst", ";Pack;Paul;EF;gelesen;"},
      {returned + "/berater.kst",
       ";;;;\"nicht lesbar: Die Datei \"\"" + returned + "/berater.kst\"\" ist keine Schülerdatei"},
      {returned + "/kaputt.kst",
       ";;;;\"nicht lesbar: Fehler beim Öffnen der Datei \"\"" + returned + "/kaputt.kst\"\""},
      {returned + "/klasse.kst", ";;;;nicht lesbar: Die Datei enthält 2 Schüler (eine Klassendatei).;"},
      {dir.file("fehlt.kst"), ";;;;\"nicht lesbar: Die Datei \"\"" + dir.file("fehlt.kst") + "\"\" gibt es nicht.\";"},
  };
  for (const Line& l : lines)
    EXPECT_NE(text.find("\r\n" + l.file + l.expected), std::string::npos) << l.file << "\n" << text;
  // Only *.kst files are read from a folder.
  EXPECT_EQ(text.find("notiz.txt"), std::string::npos);
  EXPECT_EQ(text.find("/tmp/kesta-collect-"), std::string::npos) << "messages name the returned file, not the copy";
  // The first two files were readable; every later one is also reported on stderr.
  for (size_t i = 2; i < std::size(lines); ++i)
    EXPECT_NE(err.find(lines[i].file + ": nicht lesbar"), std::string::npos) << lines[i].file << "\n" << err;
}

// Every wrong argument ends with exit code 2 and a German message on stderr.
TEST(Collect, RefusesBadArguments) {
  TempDir dir;
  WriteFile(dir.file("a.dat"), "keine Datei");
  struct Case {
    std::string arguments, message;
  };
  // a.dat exists but is no planning file; it stands where a path has to exist and the error must
  // come from another argument.
  const Case cases[] = {
      {"--csv " + ShellQuote(dir.file("o.csv")), "keine Datei und kein Ordner angegeben"},
      {ShellQuote(dir.path()), "bitte --xls, --csv oder --json angeben"},
      {ShellQuote(dir.path()) + " --csv", "--csv erwartet einen Dateinamen"},
      {ShellQuote(dir.path()) + " --json --bunt", "unbekanntes Argument \"--bunt\""},
      {ShellQuote(dir.path()) + " --json", "keine Datei *.kst"},
      {ShellQuote(dir.path()) + " --json --course-size 0", "--course-size erwartet eine Schülerzahl von 1 bis 999"},
      {ShellQuote(dir.path()) + " --json --min-size", "--min-size erwartet eine Schülerzahl"},
      {ShellQuote(dir.path()) + " --json --course-size 10 --min-size 11", "--min-size darf nicht größer sein"},
      {ShellQuote(dir.file("a.dat")) + " --json --class " + ShellQuote(dir.file("fehlt.kst")),
       "Die Klassendatei \"" + dir.file("fehlt.kst") + "\" gibt es nicht."},
      {ShellQuote(dir.file("a.dat")) + " --json --since " + ShellQuote(dir.file("a.dat")),
       "ist keine Ausgabe von \"kesta-cli collect --json\""},
      {ShellQuote(dir.file("a.dat")) + " --admin " + ShellQuote(dir.file("a.dat")) + " --json",
       "ist die gelesene Datei"},
  };
  for (const Case& c : cases) {
    std::string out, err;
    EXPECT_EQ(RunCli("collect " + c.arguments, &out, &err), 2) << c.arguments;
    EXPECT_NE(err.find(c.message), std::string::npos) << c.arguments << "\n" << err;
  }
}

// Every leading character a spreadsheet program reads as the start of a formula is guarded in
// the CSV, also in the full-width forms; plain numbers and ordinary names stay as they are.
TEST(Collect, TheCsvGuardsEveryFormulaStart) {
  // A leading formula character gets an apostrophe in front. The \r case is also enclosed in
  // quotes because the field contains a line break. Signed numbers and inner hyphens stay as they
  // are.
  const struct {
    std::string cell, written;
  } cases[] = {
      {"=1+2", "'=1+2"},
      {"+49 170", "'+49 170"},
      {"-Meier", "'-Meier"},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"\tName", "'\tName"},
      {"\rName", "\"'\rName\""},
      {"\xEF\xBC\x9D"
       "1+2",
       "'\xEF\xBC\x9D"
       "1+2"},  // full-width =
      {"\xEF\xBC\x8D"
       "1",
       "'\xEF\xBC\x8D"
       "1"},  // full-width -
      {"-3", "-3"},
      {"+1,5", "+1,5"},
      {"Müller", "Müller"},
      {"A-B", "A-B"},
      {"", ""},
  };
  TempDir dir;
  for (const auto& c : cases) {
    // Each case writes a file with one cell, which must read back as the byte order mark, the
    // guarded cell and CRLF.
    WriteCsvFile(dir.file("g.csv"), {{c.cell}});
    EXPECT_EQ(FileBytes(dir.file("g.csv")), "\xEF\xBB\xBF" + c.written + "\r\n") << c.cell;
  }
}
