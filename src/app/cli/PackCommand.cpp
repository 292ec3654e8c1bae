#include <iostream>

#include "app/cli/CliCommands.h"

namespace kesta::cli {

// Placeholder until the command arrives.
int Pack(const std::vector<std::string>&) {
  std::cerr << "kesta-cli pack: noch nicht verfügbar\n";
  return kBadInput;
}

int Unpack(const std::vector<std::string>&) {
  std::cerr << "kesta-cli unpack: noch nicht verfügbar\n";
  return kBadInput;
}

}  // namespace kesta::cli
