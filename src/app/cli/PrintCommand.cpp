#include <iostream>

#include "app/cli/CliCommands.h"

namespace kesta::cli {

// Placeholder until the command arrives.
int Print(const std::vector<std::string>&) {
  std::cerr << "kesta-cli print: noch nicht verfügbar\n";
  return kBadInput;
}

}  // namespace kesta::cli
