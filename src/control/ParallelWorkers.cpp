/*
 * Runs numbered jobs in forked child processes, at most one per online core, and collects each
 * job's exit code and output. Each child sends stdout and stderr to files named by its job index
 * in a temporary work folder. The parent's reap waits for any child, matches its pid to the job
 * and reads back and deletes those files through takeFile. Where processes cannot be started,
 * runInProcess runs the jobs in turn and catches their output by swapping the buffers of std::cout
 * and std::cerr.
 */
#include "control/ParallelWorkers.h"

#include "storage/Platform.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "storage/Platform.h"

namespace kesta {

namespace {

// Reads the whole file and then removes it; a file that cannot be opened yields an empty string.
std::string takeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  std::remove(path.c_str());
  return s.str();
}

// Where no process can be started (a browser tab), the jobs run one after another in this one,
// their output caught from the streams; a job that throws gets failedCode.
std::vector<WorkerOutput> runInProcess(size_t count, const std::function<int(size_t)>& job, int failedCode,
                                       const std::function<void(size_t, size_t)>& progress) {
  std::vector<WorkerOutput> results(count);
  for (size_t i = 0; i < count; ++i) {
    std::ostringstream out, err;
    // The old buffers are put back after each job, also when it throws, so later output reaches
    // the real streams again.
    std::streambuf* const oldOut = std::cout.rdbuf(out.rdbuf());
    std::streambuf* const oldErr = std::cerr.rdbuf(err.rdbuf());
    try {
      results[i].exitCode = job(i);
    } catch (const std::exception& e) {
      err << e.what() << "\n";
      results[i].exitCode = failedCode;
    } catch (...) {
      results[i].exitCode = failedCode;
    }
    std::cout.rdbuf(oldOut);
    std::cerr.rdbuf(oldErr);
    results[i].out = out.str();
    results[i].err = err.str();
    if (progress) progress(i + 1, count);
  }
  return results;
}

}  // namespace

std::vector<WorkerOutput> RunInWorkers(size_t count, const std::function<int(size_t)>& job, int failedCode,
                                       const std::function<void(size_t, size_t)>& progress, platform::Env& env) {
  if (!platform::CanStartProcesses()) return runInProcess(count, job, failedCode, progress);
  std::unique_ptr<platform::TempFolderGuard> work;
  try {
    work = std::make_unique<platform::TempFolderGuard>(env, "kesta-work");
  } catch (const std::exception& e) {
    throw std::runtime_error("Im temporären Ordner \"" + platform::TempFolder() +
                             "\" kann kein Arbeitsordner angelegt werden (" + e.what() +
                             "). Bitte schaffen Sie dort Platz und rufen Sie den Befehl dann erneut auf.");
  }
  const std::string dir = work->path();
  auto base = [&](size_t i) { return dir + "/" + std::to_string(i); };
  // sysconf returns -1 on failure, and taking the max with 1 keeps at least one worker.
  const size_t cores = static_cast<size_t>(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)));
  std::vector<WorkerOutput> results(count);
  std::vector<pid_t> running(count, 0);
  size_t next = 0, active = 0, done = 0;

  auto reap = [&] {
    int status = 0;
    const pid_t finished = wait(&status);
    for (size_t i = 0; i < count; ++i) {
      if (running[i] != finished) continue;
      running[i] = 0;
      // A child killed by a signal has no exit status, so it gets failedCode.
      results[i].exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : failedCode;
      results[i].out = takeFile(base(i) + ".out");
      results[i].err = takeFile(base(i) + ".err");
      --active;
      if (progress) progress(++done, count);
    }
  };
  // Flushing before fork keeps buffered parent output from being written a second time by each
  // child.
  std::cout.flush();
  std::cerr.flush();
  while (next < count || active > 0) {
    // Starts a job while jobs remain and a core is free; otherwise waits for a running one to end.
    if (next < count && active < cores) {
      const pid_t child = fork();
      if (child == 0) {
        if (!std::freopen((base(next) + ".out").c_str(), "w", stdout) ||
            !std::freopen((base(next) + ".err").c_str(), "w", stderr))
          _exit(failedCode);
        const int code = job(next);
        std::cout.flush();
        std::cerr.flush();
        std::fflush(nullptr);
        // _exit skips atexit handlers and static destructors in the child, which is why the
        // streams are flushed by hand just above.
        _exit(code);
      }
      if (child < 0) {
        // fork failed: wait for a running job to end and try again.
        if (active == 0) throw std::runtime_error("Es kann kein Prozess gestartet werden.");
        reap();
        continue;
      }
      running[next++] = child;
      ++active;
    } else {
      reap();
    }
  }
  return results;
}

}  // namespace kesta
