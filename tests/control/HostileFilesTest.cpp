#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/PlanningFiles.h"
#include "support/TempDir.h"

using namespace kesta::test;
namespace fs = std::filesystem;

// Broken and foreign files end with the program's own message, never a crash or a hang, and
// stay exactly as they were.
TEST(HostileFiles, EachEndsWithAClearMessageAndStaysUnchanged) {
  const struct {
    const char* file;
    const char* message;
  } cases[] = {
      {"empty.kst", "Fehler beim Öffnen der Datei"},
      {"random.kst", "Fehler beim Öffnen der Datei"},
      {"plain-sqlite.kst", "Fehler beim Öffnen der Datei"},
      {"truncated.kst", "Fehler beim Öffnen der Datei"},
      {"wrong-password.kst", "Fehler beim Öffnen der Datei"},
      {"counsellor.kst", "ist keine Schülerdatei, sie kann nicht geöffnet werden."},
      {"zip-traversal.kst", "ist kein bloßer Dateiname."},
      {"zip-two-entries.kst", "Einträge statt einem."},
      {"zip-wrong-password.kst", "Fehler beim Öffnen der Datei"},
      {"zip-bomb.kst", "zu groß für eine Planungsdatei."},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const std::string copy = dir.file(c.file);
    fs::copy_file(std::string(KESTA_TEST_DATA_DIR) + "/hostile/" + c.file, copy);
    const std::string before = FileBytes(copy);
    std::string out, err;
    const int rc = RunCli("check " + ShellQuote(copy), &out, &err);
    EXPECT_EQ(rc, 1) << c.file << ": " << err;
    EXPECT_NE(err.find(c.message), std::string::npos) << c.file << ": " << err;
    EXPECT_EQ(FileBytes(copy), before) << c.file;
    size_t files = 0;
    for (auto& e : fs::directory_iterator(dir.path())) files += e.path().filename() != c.file;
    EXPECT_EQ(files, 0u) << "nothing left beside " << c.file;
  }
}

// When the file cannot be written (another process holds it, or its folder takes no new files),
// every action ends with a message and the plan stays as it was.
TEST(HostileFiles, ActionsOnAFileThatCannotBeWrittenChangeNothing) {
  TempDir dir;
  const std::string file =
      MakePlanningFile(dir.path(), "plan.kst", R"({"base":"gy-g9","students":[{"Name":"A","Vorname":"B",
      "plan":{"D":"S S S S S S","M":"S S S S S S","BI":"S S - - - -"}}]})");
  ASSERT_EQ(RunCli("act " + ShellQuote(file)), 0);
  const std::string before = FileBytes(file);

  // SQLite writes its rollback journal beside the file: a folder of that name stands for a
  // folder that refuses new files, which a test running as root cannot get from permissions.
  fs::create_directory(file + "-journal");
  for (const char* action : {"click:Q1:BI", "del:E1:D", "remove:M", "copy:E1:Q4", "clear:all"}) {
    std::string out, err;
    EXPECT_NE(RunCli("act " + ShellQuote(file) + " " + action, &out, &err), 0) << action;
    EXPECT_NE(err.find("Fehler"), std::string::npos) << action << ": " << err;
    EXPECT_EQ(FileBytes(file), before) << action;
  }
  fs::remove(file + "-journal");

  auto holder = OpenPlanningFile(file, kesta::ShareMode::Exclusive);
  std::string out, err;
  EXPECT_EQ(RunCli("act " + ShellQuote(file) + " click:Q1:BI", &out, &err), 1);
  EXPECT_NE(err.find("Fehler beim Öffnen der Datei"), std::string::npos) << err;
  holder.reset();
  EXPECT_EQ(FileBytes(file), before);
}
