// kesta-cli under a fault plan, for tests that need a real process (a kill, an exit code).
// KESTA_FAULTS holds ";"-separated faults:
//   disk=BYTES[:PART]       the disk is full after so many more bytes (of files whose path contains PART)
//   fail=OP:PART:ERRNO      OP (write, sync, rename, create) on paths containing PART fails
//   kill=STEP:PART[:N]      SIGKILL before the N-th (default first) step STEP on a path containing PART
#include <signal.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/cli/CliCommands.h"
#include "storage/Platform.h"
#include "storage/Text.h"

using namespace kesta;

namespace {

platform::FaultPlan planFrom(const std::string& text) {
  platform::FaultPlan plan;
  std::vector<std::function<int(platform::Op, const std::string&)>> fails;
  for (const std::string& fault : Split(text, ';')) {
    const auto kv = Split(fault, '=', 2);
    if (kv.size() != 2) continue;
    const auto parts = Split(kv[1], ':');
    if (kv[0] == "disk") {
      plan.growthLeft = std::atoll(parts[0].c_str());
      if (parts.size() > 1) plan.growthOnly = parts[1];
    } else if (kv[0] == "fail" && parts.size() == 3) {
      static const std::map<std::string, platform::Op> ops = {{"write", platform::Op::Write},
                                                              {"sync", platform::Op::Sync},
                                                              {"rename", platform::Op::Rename},
                                                              {"create", platform::Op::Create}};
      const platform::Op op = ops.at(parts[0]);
      const std::string part = parts[1];
      const int error = std::atoi(parts[2].c_str());
      fails.push_back(
          [=](platform::Op o, const std::string& path) { return o == op && Contains(path, part) ? error : 0; });
    } else if (kv[0] == "kill" && parts.size() >= 2) {
      const std::string step = parts[0], part = parts[1];
      const int nth = parts.size() > 2 ? std::atoi(parts[2].c_str()) : 1;
      auto seen = std::make_shared<int>(0);
      plan.onStep = [=](const std::string& s, const std::string& path) {
        if (s == step && Contains(path, part) && ++*seen == nth) ::raise(SIGKILL);
      };
    }
  }
  if (!fails.empty())
    plan.fail = [fails](platform::Op op, const std::string& path) {
      for (const auto& f : fails)
        if (int e = f(op, path)) return e;
      return 0;
    };
  return plan;
}

}  // namespace

int main(int argc, char** argv) {
  const char* faults = std::getenv("KESTA_FAULTS");
  platform::FaultyEnv env(planFrom(faults ? faults : ""));
  return cli::RunCommandLine(std::vector<std::string>(argv + 1, argv + argc), env);
}
