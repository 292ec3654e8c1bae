#include <iostream>

#include "app/cli/CliCommands.h"

namespace kesta::cli {

// Placeholder until the command arrives.
int Abitur(const std::vector<std::string>&) {
  std::cerr << "kesta-cli abitur: noch nicht verfügbar\n";
  return kBadInput;
}

}  // namespace kesta::cli
