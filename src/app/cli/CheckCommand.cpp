#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/cli/CheckOutput.h"
#include "app/cli/CliCommands.h"
#include "app/cli/CliSession.h"
#include "storage/FailureText.h"

namespace kesta::cli {

namespace {

const char* const kUsage = "Aufruf: kesta-cli check DATEI [DATEI ...] [--student ID] [--scope E1|E2|G] [--json]\n";

int checkOne(const FileArgs& a) {
  CliSession session;
  try {
    if (auto failed = session.Open(a, a.scope)) return *failed;
    const long long id = session.main->currentStudentId;
    if (a.json) std::cout << CheckJson(session.main->Checks(), id).dump(1) << "\n";
    else PrintCheck(std::cout, session.main->Checks().View());
  } catch (const std::exception& e) {
    std::cerr << "kesta-cli: " << FailureText(e, a.file) << "\n";
    return kFileRefused;
  }
  return kOk;
}

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Several files are checked by as many worker processes as there are cores (most of a check
// is the key derivation of opening), and reported in the order given.
int checkMany(const FileArgs& common, const std::vector<std::string>& files) {
  char dirName[] = "/tmp/kesta-check-XXXXXX";
  if (!mkdtemp(dirName)) {
    std::cerr << "kesta-cli: kein temporärer Ordner\n";
    return kFileRefused;
  }
  const std::string dir = dirName;
  const long cores = std::max(1L, sysconf(_SC_NPROCESSORS_ONLN));
  std::vector<int> codes(files.size(), kFileRefused);
  std::vector<pid_t> running(files.size(), 0);
  size_t next = 0, active = 0;
  auto reap = [&] {
    int status = 0;
    const pid_t done = wait(&status);
    for (size_t i = 0; i < files.size(); ++i)
      if (running[i] == done) codes[i] = WIFEXITED(status) ? WEXITSTATUS(status) : kFileRefused;
    --active;
  };
  std::cout.flush();
  std::cerr.flush();
  while (next < files.size() || active > 0) {
    if (next < files.size() && active < static_cast<size_t>(cores)) {
      const pid_t child = fork();
      if (child == 0) {
        const std::string base = dir + "/" + std::to_string(next);
        if (!std::freopen((base + ".out").c_str(), "w", stdout) || !std::freopen((base + ".err").c_str(), "w", stderr))
          _exit(kFileRefused);
        FileArgs one = common;
        one.file = files[next];
        const int code = checkOne(one);
        std::cout.flush();
        std::cerr.flush();
        _exit(code);
      }
      running[next++] = child;
      ++active;
    } else {
      reap();
    }
  }
  int worst = kOk;
  nlohmann::json all = nlohmann::json::array();
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string base = dir + "/" + std::to_string(i);
    const std::string out = slurp(base + ".out"), err = slurp(base + ".err");
    worst = std::max(worst, codes[i]);
    if (common.json) {
      nlohmann::json entry{{"file", files[i]}, {"exitCode", codes[i]}};
      entry["check"] = codes[i] == kOk ? nlohmann::json::parse(out, nullptr, false) : nlohmann::json(nullptr);
      if (!err.empty()) entry["messages"] = err;
      all.push_back(entry);
    } else {
      std::cout << "== " << files[i] << " ==\n" << out;
      std::cerr << err;
    }
    std::remove((base + ".out").c_str());
    std::remove((base + ".err").c_str());
  }
  ::rmdir(dir.c_str());
  if (common.json) std::cout << all.dump(1) << "\n";
  return worst;
}

}  // namespace

int Check(const std::vector<std::string>& args) {
  FileArgs a;
  std::string problem;
  if (!ParseFileArgs(args, a, true, problem)) {
    std::cerr << "kesta-cli check: " << problem << "\n" << kUsage;
    return kBadInput;
  }
  for (const std::string& extra : a.rest) {
    if (!extra.empty() && extra[0] == '-') {
      std::cerr << "kesta-cli check: unbekanntes Argument \"" << extra << "\"\n" << kUsage;
      return kBadInput;
    }
  }
  if (a.rest.empty()) return checkOne(a);
  if (a.student) {
    std::cerr << "kesta-cli check: --student gilt nur für eine einzelne Datei\n" << kUsage;
    return kBadInput;
  }
  std::vector<std::string> files{a.file};
  files.insert(files.end(), a.rest.begin(), a.rest.end());
  return checkMany(a, files);
}

}  // namespace kesta::cli
