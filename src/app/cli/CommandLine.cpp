/*
 * Dispatches the first argument to one of the command functions and hands them the remaining
 * arguments and the environment. With no arguments it prints the usage to stderr and fails. Help
 * and version go to stdout and succeed. Each command's own exit code is returned as it is.
 */
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "app/cli/CliCommands.h"

namespace {

const char* const kUsage =
    "Aufruf: kesta-cli BEFEHL [ARGUMENTE]\n"
    "\n"
    "Befehle:\n"
    "  make-file BESCHREIBUNG.json AUSGABE.kst   Planungsdatei aus einer JSON-Beschreibung erstellen\n"
    "  check DATEI [DATEI ...] [--student ID] [--scope E1|E2|G] [--json]\n"
    "                                            Laufbahn eines Schülers prüfen wie das Programm\n"
    "  act DATEI [--student ID] [AKTION ...] [--json]\n"
    "                                            Aktionen im Kursplan ausführen wie im Programm\n"
    "  print DATEI --pdf AUSGABE.pdf [--student ID] [--chosen-only]\n"
    "                                            Beratungsbogen als PDF ausgeben\n"
    "  pack DATEI                                Datei für die Rücksendung verpacken\n"
    "  unpack DATEI                              Rücksendepaket entpacken\n"
    "  abitur DATEI [--student ID] [--json]      Abiturpunkte und Summen zeigen\n"
    "  suggest DATEI [--student ID] [--json] [--apply] [--seconds N | --plans N]\n"
    "                                            nächstgelegene fehlerfreie Laufbahn vorschlagen\n"
    "  class-file SCHULE.json SCHUELER.csv [AUSGABE.kst] [--split ORDNER]\n"
    "                                            Klassendatei (oder eine Datei je Schüler) aus einer Schülerliste\n"
    "  collect DATEI|ORDNER ... (--xls AUSGABE.xls | --csv AUSGABE.csv | --json) [--demand AUSGABE] [--pdf AUSGABE.pdf]\n"
    "                                            Übersicht der zurückgegebenen Dateien\n"
    "\n"
    "  --help      diese Hilfe\n"
    "  --version   Programmversion\n";

}  // namespace

namespace kesta::cli {

int RunCommandLine(const std::vector<std::string>& arguments, platform::Env& env) {
  // A copy, because the command name is taken off the front before the rest is handed on.
  std::vector<std::string> args = arguments;
  if (args.empty()) {
    std::cerr << kUsage;
    return kesta::cli::kBadInput;
  }
  const std::string command = args.front();
  args.erase(args.begin());
  // Help and version are checked before the table, so they are never looked up as command names;
  // "-h" and "help" are accepted as well.
  if (command == "--help" || command == "-h" || command == "help") {
    std::cout << kUsage;
    return kesta::cli::kOk;
  }
  if (command == "--version") {
    std::cout << "kesta-cli " << KESTA_VERSION << "\n";
    return kesta::cli::kOk;
  }
  // Built once, on the first call. Every entry has the same signature, so a new command needs one
  // pair here and its line in kUsage.
  static const std::map<std::string, std::function<int(const std::vector<std::string>&, platform::Env&)>> commands = {
      {"make-file", kesta::cli::MakeFile}, {"check", kesta::cli::Check},     {"act", kesta::cli::Act},
      {"print", kesta::cli::Print},        {"pack", kesta::cli::Pack},       {"unpack", kesta::cli::Unpack},
      {"abitur", kesta::cli::Abitur},      {"suggest", kesta::cli::Suggest}, {"class-file", kesta::cli::ClassFile},
      {"collect", kesta::cli::Collect},
  };
  auto it = commands.find(command);
  // An unknown command prints its name and the full usage to stderr.
  if (it == commands.end()) {
    std::cerr << "kesta-cli: Unbekannter Befehl \"" << command << "\"\n\n" << kUsage;
    return kesta::cli::kBadInput;
  }
  return it->second(args, env);
}

}  // namespace kesta::cli
