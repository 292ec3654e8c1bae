#include <fstream>
#include <iostream>
#include <sstream>

#include "app/cli/CliCommands.h"
#include "storage/DbError.h"
#include "storage/PlanningFileBuilder.h"

namespace kesta::cli {

int MakeFile(const std::vector<std::string>& args) {
  if (args.size() != 2) {
    std::cerr << "Aufruf: kesta-cli make-file BESCHREIBUNG.json AUSGABE.kst\n";
    return kBadInput;
  }
  std::ifstream in(args[0], std::ios::binary);
  if (!in) {
    std::cerr << "kesta-cli: Die Beschreibung \"" << args[0] << "\" kann nicht gelesen werden.\n";
    return kBadInput;
  }
  std::stringstream text;
  text << in.rdbuf();
  try {
    BuildPlanningFile(text.str(), args[1]);
  } catch (const BuildError& e) {
    std::cerr << "kesta-cli: " << args[0] << ": " << e.what() << "\n";
    return kBadInput;
  } catch (const DbError& e) {
    std::cerr << "kesta-cli: Die Datei \"" << args[1] << "\" konnte nicht erstellt werden: " << e.what() << "\n";
    return kFileRefused;
  }
  std::cout << args[1] << "\n";
  return kOk;
}

}  // namespace kesta::cli
