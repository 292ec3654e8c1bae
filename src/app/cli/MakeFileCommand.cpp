#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/cli/CliCommands.h"
#include "storage/DbError.h"
#include "storage/FailureText.h"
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
  std::error_code ec;
  if (std::filesystem::equivalent(args[0], args[1], ec)) {
    std::cerr << "kesta-cli: Die Ausgabedatei \"" << args[1]
              << "\" ist die Beschreibung selbst; bitte einen anderen Namen angeben.\n";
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
    // A value the schema refuses (a missing required value, say) is bad input; anything else
    // failed while writing.
    if ((e.code() & 0xff) == SQLITE_CONSTRAINT || (e.code() & 0xff) == SQLITE_MISMATCH ||
        (e.code() & 0xff) == SQLITE_TOOBIG) {
      std::cerr << "kesta-cli: " << args[0] << ": Ungültige Beschreibung: " << e.what() << "\n";
      return kBadInput;
    }
    std::cerr << "kesta-cli: Die Datei \"" << args[1] << "\" konnte nicht erstellt werden: " << FailureText(e, args[1])
              << "\n";
    return kFileRefused;
  } catch (const std::exception& e) {
    std::cerr << "kesta-cli: Die Datei \"" << args[1] << "\" konnte nicht erstellt werden: " << FailureText(e, args[1])
              << "\n";
    return kFileRefused;
  }
  std::cout << args[1] << "\n";
  return kOk;
}

}  // namespace kesta::cli
