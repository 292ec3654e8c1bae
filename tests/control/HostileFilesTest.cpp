#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/PlanningFiles.h"
#include "support/TempDir.h"

using namespace kesta::test;
namespace fs = std::filesystem;

namespace {

std::string bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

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
  };
  for (const auto& c : cases) {
    TempDir dir;
    const std::string copy = dir.file(c.file);
    fs::copy_file(std::string(KESTA_TEST_DATA_DIR) + "/hostile/" + c.file, copy);
    const std::string before = bytes(copy);
    std::string out, err;
    const int rc = RunCli("check " + ShellQuote(copy), &out, &err);
    EXPECT_EQ(rc, 1) << c.file << ": " << err;
    EXPECT_NE(err.find(c.message), std::string::npos) << c.file << ": " << err;
    EXPECT_EQ(bytes(copy), before) << c.file;
    size_t files = 0;
    for (auto& e : fs::directory_iterator(dir.path())) files += e.path().filename() != c.file;
    EXPECT_EQ(files, 0u) << "nothing left beside " << c.file;
  }
}
