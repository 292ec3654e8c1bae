#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "storage/Platform.h"

namespace kesta {

// What one job left behind: its exit code and everything it wrote to stdout and stderr.
struct WorkerOutput {
  int exitCode = 1;
  std::string out;
  std::string err;
};

// Runs job(0) .. job(count-1), each in a child process of its own, as many at a time as the
// machine has cores (most of reading a planning file is its key derivation, which threads of
// one process would not share well). A job's stdout and stderr go to temporary files that the
// parent reads back; a job that dies without an exit code gets failedCode. The results come in
// job order; progress(done, count) is called in the parent after each finished job. Throws
// std::runtime_error when no temporary folder can be made. Where processes cannot be started
// (platform::CanStartProcesses), the jobs run one after another in this process instead. The
// work folder is made through env.
std::vector<WorkerOutput> RunInWorkers(size_t count, const std::function<int(size_t)>& job, int failedCode,
                                       const std::function<void(size_t, size_t)>& progress = {},
                                       platform::Env& env = platform::Env::Default());

}  // namespace kesta
