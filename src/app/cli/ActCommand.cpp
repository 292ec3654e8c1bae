#include <iostream>

#include "app/cli/CliCommands.h"

namespace kesta::cli {

// Placeholder until the command arrives.
int Act(const std::vector<std::string>&) {
  std::cerr << "kesta-cli act: noch nicht verfügbar\n";
  return kBadInput;
}

}  // namespace kesta::cli
