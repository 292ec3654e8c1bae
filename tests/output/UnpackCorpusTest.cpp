#include <gtest/gtest.h>

#include <filesystem>

#include "output/SendBackPackage.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

// Every input the fuzzer kept goes through unpacking without a crash and writes nothing but
// the file itself.
TEST(UnpackCorpus, InputsStayInsideTheirFile) {
  const fs::path corpus = fs::path(KESTA_FUZZ_CORPUS_DIR) / "unpack";
  int inputs = 0;
  for (const auto& entry : fs::directory_iterator(corpus)) {
    kesta::test::TempDir dir;
    const fs::path file = fs::path(dir.path()) / "Plan.kst";
    fs::copy_file(entry.path(), file);
    kesta::UnpackFile(file.string());
    size_t others = 0;
    for (const auto& f : fs::directory_iterator(dir.path())) others += f.path() != file;
    EXPECT_EQ(others, 0u) << entry.path();
    EXPECT_TRUE(fs::exists(file)) << entry.path();
    ++inputs;
  }
  EXPECT_GT(inputs, 0);
}
