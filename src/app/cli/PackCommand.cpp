/*
 * Implements pack and unpack, each working on exactly one file given by name. Failures from
 * PackFile or UnpackFile come back as text and end with kFileRefused. Success prints one line to
 * stdout.
 */
#include <iostream>

#include "app/cli/CliCommands.h"
#include "output/SendBackPackage.h"

namespace kesta::cli {

namespace {

// Refuses no name, several names, an empty name or one starting with '-', and prints the command's
// usage.
bool oneFile(const std::vector<std::string>& args, const char* command) {
  if (args.size() == 1 && !args.front().empty() && args.front()[0] != '-') return true;
  std::cerr << "kesta-cli " << command << ": genau eine Datei erwartet\nAufruf: kesta-cli " << command << " DATEI\n";
  return false;
}

}  // namespace

// The packing step of the send-back button alone.
int Pack(const std::vector<std::string>& args, platform::Env& env) {
  if (!oneFile(args, "pack")) return kBadInput;
  const std::string problem = PackFile(args.front(), env);
  if (!problem.empty()) {
    std::cerr << "kesta-cli pack: " << problem << "\n";
    return kFileRefused;
  }
  std::cout << "Verpackt: " << args.front() << "\n";
  return kOk;
}

// The unpacking step that runs before every open.
int Unpack(const std::vector<std::string>& args, platform::Env& env) {
  if (!oneFile(args, "unpack")) return kBadInput;
  const UnpackResult result = UnpackFile(args.front(), env);
  // A file that is not a package is left alone and still counts as success; Refused and Failed
  // share the error path below.
  switch (result.outcome) {
    case UnpackOutcome::Unpacked:
      std::cout << "Entpackt: " << args.front() << "\n";
      return kOk;
    case UnpackOutcome::NotAPackage:
      std::cout << "Kein Rücksendepaket, unverändert: " << args.front() << "\n";
      return kOk;
    case UnpackOutcome::Refused:
    case UnpackOutcome::Failed:
      break;
  }
  std::cerr << "kesta-cli unpack: " << result.problem << " Die Datei bleibt unverändert.\n";
  return kFileRefused;
}

}  // namespace kesta::cli
