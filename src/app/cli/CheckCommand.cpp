/*
 * Runs the check command for one or several files. A single file is opened in this process by
 * checkOne, with the --scope choice passed to Open, and its check is printed as JSON or text.
 * Extra file names arrive in rest and go to checkMany, which runs checkOne for each file through
 * RunInWorkers and then reports the captured output in the order the files were given. With
 * several files the exit code is the highest one among them.
 */
#include <algorithm>
#include <iostream>
#include <nlohmann/json.hpp>

#include "app/cli/CheckOutput.h"
#include "app/cli/CliCommands.h"
#include "app/cli/CliSession.h"
#include "control/ParallelWorkers.h"
#include "storage/FailureText.h"

namespace kesta::cli {

namespace {

const char* const kUsage = "Aufruf: kesta-cli check DATEI [DATEI ...] [--student ID] [--scope E1|E2|G] [--json]\n";

// Returns the exit code for this one file; exceptions are reported with the file name and return
// kFileRefused.
int checkOne(platform::Env& env, const FileArgs& a) {
  CliSession session(env);
  try {
    if (auto failed = session.Open(a, a.scope)) return *failed;
    const long long id = session.main->currentStudentId;
    if (a.json)
      std::cout << CheckJson(session.main->Checks(), id).dump(1) << "\n";
    else
      PrintCheck(std::cout, session.main->Checks().View());
  } catch (const std::exception& e) {
    std::cerr << "kesta-cli: " << FailureText(e, a.file, env) << "\n";
    return kFileRefused;
  }
  return kOk;
}

// Several files are checked in worker processes (see RunInWorkers) and reported in the order given.
int checkMany(platform::Env& env, const FileArgs& common, const std::vector<std::string>& files) {
  std::vector<WorkerOutput> results;
  try {
    results = RunInWorkers(
        files.size(),
        [&](size_t i) {
          // Each worker copies the shared arguments and swaps in its own file, so --json and
          // --scope apply to every file.
          FileArgs one = common;
          one.file = files[i];
          return checkOne(env, one);
        },
        kFileRefused, {}, env);
  } catch (const std::exception& e) {
    std::cerr << "kesta-cli: " << e.what() << "\n";
    return kFileRefused;
  }
  int worst = kOk;
  nlohmann::json all = nlohmann::json::array();
  for (size_t i = 0; i < files.size(); ++i) {
    const WorkerOutput& r = results[i];
    // Example: codes kOk, kBadInput and kFileRefused give 2, the largest.
    worst = std::max(worst, r.exitCode);
    if (common.json) {
      nlohmann::json entry{{"file", files[i]}, {"exitCode", r.exitCode}};
      // With exceptions disabled, unparsable output becomes a discarded value instead of throwing;
      // files that did not exit with kOk get null.
      entry["check"] = r.exitCode == kOk ? nlohmann::json::parse(r.out, nullptr, false) : nlohmann::json(nullptr);
      if (!r.err.empty()) entry["messages"] = r.err;
      all.push_back(entry);
    } else {
      // In text mode each file's output follows a "== name ==" line, and its messages go to stderr
      // unchanged.
      std::cout << "== " << files[i] << " ==\n" << r.out;
      std::cerr << r.err;
    }
  }
  if (common.json) std::cout << all.dump(1) << "\n";
  return worst;
}

}  // namespace

int Check(const std::vector<std::string>& args, platform::Env& env) {
  FileArgs a;
  std::string problem;
  if (!ParseFileArgs(args, a, true, problem)) {
    std::cerr << "kesta-cli check: " << problem << "\n" << kUsage;
    return kBadInput;
  }
  // After parsing, rest should hold only file names; any word starting with '-' is an unknown
  // option.
  for (const std::string& extra : a.rest) {
    if (!extra.empty() && extra[0] == '-') {
      std::cerr << "kesta-cli check: unbekanntes Argument \"" << extra << "\"\n" << kUsage;
      return kBadInput;
    }
  }
  if (a.rest.empty()) return checkOne(env, a);
  // --student is refused with several files, because one id cannot apply to them all.
  if (a.student) {
    std::cerr << "kesta-cli check: --student gilt nur für eine einzelne Datei\n" << kUsage;
    return kBadInput;
  }
  // The first file sits in a.file and the others follow from rest, keeping the order given.
  std::vector<std::string> files{a.file};
  files.insert(files.end(), a.rest.begin(), a.rest.end());
  return checkMany(env, a, files);
}

}  // namespace kesta::cli
