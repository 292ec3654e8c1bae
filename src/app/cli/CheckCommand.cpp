#include <iostream>

#include "app/cli/CheckOutput.h"
#include "app/cli/CliCommands.h"
#include "app/cli/CliSession.h"

namespace kesta::cli {

int Check(const std::vector<std::string>& args) {
  FileArgs a;
  std::string problem;
  if (!ParseFileArgs(args, a, true, problem) || !a.rest.empty()) {
    if (problem.empty()) problem = "unbekanntes Argument \"" + a.rest.front() + "\"";
    std::cerr << "kesta-cli check: " << problem << "\nAufruf: kesta-cli check DATEI [--student ID] [--scope E1|E2|G] [--json]\n";
    return kBadInput;
  }
  CliSession session;
  try {
    if (auto failed = session.Open(a, a.scope)) return *failed;
    const long long id = session.main->currentStudentId;
    if (a.json) std::cout << CheckJson(session.main->Checks(), id).dump(1) << "\n";
    else PrintCheck(std::cout, session.main->Checks().View());
  } catch (const std::exception& e) {
    std::cerr << "kesta-cli: " << e.what() << "\n";
    return kFileRefused;
  }
  return kOk;
}

}  // namespace kesta::cli
