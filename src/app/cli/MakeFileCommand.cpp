/*
 * Implements make-file, which reads a JSON description and builds a planning file from it. It
 * sorts failures into bad input and failed writing. BuildError and the SQLite engine's schema
 * refusals count as faults in the description. Every other exception counts as a failure to create
 * the output.
 */
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/cli/CliCommands.h"
#include "storage/DbError.h"
#include "storage/FailureText.h"
#include "storage/PlanningFileBuilder.h"
#include "storage/Platform.h"

namespace kesta::cli {

namespace {

// The engine's refusal of a value, in German, with the engine's own words after it.
std::string refusedValue(const DbError& e) {
  // Looks for the first of the engine's constraint prefixes in the message and puts its German
  // text before what follows the prefix. For example, "NOT NULL constraint failed: T.Name" gives
  // the missing-value text followed by "T.Name". A message with none of the prefixes gets the
  // general text.
  const std::string text = e.what();
  for (const auto& [engine, german] :
       {std::pair<std::string, std::string>{"NOT NULL constraint failed: ",
                                            "Es fehlt ein Wert, den die Tabelle verlangt: "},
        {"UNIQUE constraint failed: ", "Ein Wert kommt doppelt vor, der eindeutig sein muss: "},
        {"CHECK constraint failed: ", "Ein Wert ist nicht erlaubt: "}}) {
    const size_t at = text.find(engine);
    if (at != std::string::npos) return german + text.substr(at + engine.size()) + " (" + text + ")";
  }
  return "Ein Wert passt nicht zu seiner Spalte (" + text + ")";
}

}  // namespace

int MakeFile(const std::vector<std::string>& args, platform::Env& env) {
  // Exactly two arguments; no options are accepted.
  if (args.size() != 2) {
    std::cerr << "Aufruf: kesta-cli make-file BESCHREIBUNG.json AUSGABE.kst\n";
    return kBadInput;
  }
  std::ifstream in(args[0], std::ios::binary);
  if (!in) {
    std::cerr << "kesta-cli: Die Beschreibung \"" << args[0] << "\" kann nicht gelesen werden.\n";
    return kBadInput;
  }
  // Checked after the description opened, so a missing description is reported first; writing to
  // it would overwrite the text about to be read.
  if (platform::SameFile(args[0], args[1])) {
    std::cerr << "kesta-cli: Die Ausgabedatei \"" << args[1]
              << "\" ist die Beschreibung selbst; bitte einen anderen Namen angeben.\n";
    return kBadInput;
  }
  // The whole description is read into memory before building starts.
  std::stringstream text;
  text << in.rdbuf();
  try {
    BuildPlanningFile(text.str(), args[1], env);
  } catch (const BuildError& e) {
    std::cerr << "kesta-cli: " << args[0] << ": " << e.what() << "\n";
    return kBadInput;
  } catch (const DbError& e) {
    // A value the schema refuses (a missing required value, say) is bad input; anything else
    // failed while writing.
    if ((e.code() & 0xff) == SQLITE_CONSTRAINT || (e.code() & 0xff) == SQLITE_MISMATCH ||
        (e.code() & 0xff) == SQLITE_TOOBIG) {
      std::cerr << "kesta-cli: " << args[0] << ": Ungültige Beschreibung: " << refusedValue(e)
                << ". Bitte ergänzen oder korrigieren Sie die Beschreibung; es wurde keine Datei geschrieben.\n";
      return kBadInput;
    }
    std::cerr << "kesta-cli: Die Datei \"" << args[1]
              << "\" konnte nicht erstellt werden: " << FailureText(e, args[1], env) << "\n";
    return kFileRefused;
  } catch (const std::exception& e) {
    std::cerr << "kesta-cli: Die Datei \"" << args[1]
              << "\" konnte nicht erstellt werden: " << FailureText(e, args[1], env) << "\n";
    return kFileRefused;
  }
  // On success only the output path goes to stdout.
  std::cout << args[1] << "\n";
  return kOk;
}

}  // namespace kesta::cli
