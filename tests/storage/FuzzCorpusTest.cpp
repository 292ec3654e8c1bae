/*
 * Feeds every input kept in the fuzz corpus's make-file folder to BuildPlanningFile, each in a
 * fresh temporary folder. out.kst must exist exactly when no BuildError or DbError was thrown, and
 * no other file may be left behind. Any other exception type escapes and fails the test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "storage/DbError.h"
#include "storage/PlanningFileBuilder.h"
#include "support/TempDir.h"

using namespace kesta;
namespace fs = std::filesystem;

// Every input the fuzzer kept ends in a file or in a clear error, and nothing is left behind.
TEST(FuzzCorpus, MakeFileInputsEndCleanly) {
  const fs::path corpus = fs::path(KESTA_FUZZ_CORPUS_DIR) / "make-file";
  ASSERT_TRUE(fs::exists(corpus));
  int inputs = 0;
  for (const auto& entry : fs::directory_iterator(corpus)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    test::TempDir dir;
    const std::string out = dir.file("out.kst");
    bool built = true;
    try {
      BuildPlanningFile(text.str(), out);
    } catch (const BuildError&) {
      built = false;
    } catch (const DbError&) {
      built = false;
    }
    EXPECT_EQ(fs::exists(out), built) << entry.path();
    size_t files = 0;
    // Every entry other than out.kst counts, so any leftover temporary file fails the check.
    for (const auto& f : fs::directory_iterator(dir.path())) files += f.path().filename() != "out.kst";
    EXPECT_EQ(files, 0u) << entry.path();
    ++inputs;
  }
  // This guards against an empty corpus folder passing without checking anything.
  EXPECT_GT(inputs, 0);
}
