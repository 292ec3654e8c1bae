#include <gtest/gtest.h>

#include <csignal>
#include <iostream>

#include "control/ParallelWorkers.h"

using namespace kesta;

// Each job's exit code and output come back in job order, whichever worker finished first; a
// job that dies gets the failure code.
TEST(ParallelWorkers, ResultsComeInJobOrderWithOutputAndCodes) {
  std::vector<size_t> progress;
  const std::vector<WorkerOutput> results = RunInWorkers(
      6,
      [](size_t i) {
        if (i == 4) std::raise(SIGKILL);
        std::cout << "aus " << i;
        std::cerr << "fehler " << i;
        return static_cast<int>(i % 3);
      },
      9,
      [&](size_t done, size_t count) {
        EXPECT_EQ(count, 6u);
        progress.push_back(done);
      });
  ASSERT_EQ(results.size(), 6u);
  for (size_t i = 0; i < 6; ++i) {
    if (i == 4) {
      EXPECT_EQ(results[i].exitCode, 9);
      continue;
    }
    EXPECT_EQ(results[i].exitCode, static_cast<int>(i % 3)) << i;
    EXPECT_EQ(results[i].out, "aus " + std::to_string(i));
    EXPECT_EQ(results[i].err, "fehler " + std::to_string(i));
  }
  EXPECT_EQ(progress, (std::vector<size_t>{1, 2, 3, 4, 5, 6}));
  EXPECT_TRUE(RunInWorkers(
                  0, [](size_t) { return 0; }, 1)
                  .empty());
}
