// The names of the files Kesta creates: characters no file system takes, and student file names
// cut to the file system's limit without splitting a character.
#include <gtest/gtest.h>

#include "storage/FileNames.h"

namespace kesta {
namespace {

TEST(FileNames, SanitiseReplacesWhatWindowsForbids) {
  EXPECT_EQ(SanitiseFileName("a\\b/c:d*e?f\"g<h>i|j"), "a_b_c_d_e_f_g_h_i_j");
  EXPECT_EQ(SanitiseFileName("Müller_Jörg_Q1"), "Müller_Jörg_Q1");
}

TEST(FileNames, StudentFileNamesAreCutOnACharacterBoundary) {
  struct {
    size_t maxBytes;
    int counter;
    const char* fileName;
  } const cases[] = {
      {0, 0, "Müller_Jörg_Q1_2.kst"},
      {255, 1, "Müller_Jörg_Q1_2.kst"},
      {255, 2, "Müller_Jörg_Q1_2_2.kst"},
      {10, 0, "Mülle.kst"},
      {6, 0, "M.kst"},                 // the cut would split "ü": it backs off before it
      {11, 3, "Müll_3.kst"},           // the counter's part is kept whole
      {4, 0, "Müller_Jörg_Q1_2.kst"},  // no room for any stem: not cut
  };
  for (const auto& c : cases)
    EXPECT_EQ(StudentFileName("Müller", "Jörg", "Q1/2", c.maxBytes, c.counter), c.fileName)
        << c.maxBytes << " " << c.counter;
}

}  // namespace
}  // namespace kesta
