#include <fstream>
#include <iostream>
#include <sstream>

#include "app/cli/CliCommands.h"
#include "control/ClassFile.h"
#include "storage/DbError.h"
#include "storage/PlanningFileBuilder.h"

namespace kesta::cli {

namespace {

const char* const kUsage =
    "Aufruf: kesta-cli class-file SCHULE.json SCHUELER.csv [AUSGABE.kst] [--split ORDNER]\n"
    "  SCHULE.json   Einstellungen und Fächerangebot der Schule (Format wie data/schools)\n"
    "  SCHUELER.csv  Schülerliste mit Kopfzeile (mindestens Name;Vorname;Klasse), getrennt durch \";\" oder \",\",\n"
    "                UTF-8 oder Windows-1252\n"
    "  AUSGABE.kst   die Klassendatei mit allen Schülern\n"
    "  --split ORDNER  zusätzlich (oder statt dessen) eine Datei je Schüler: Name_Vorname_Klasse.kst\n";

bool readAll(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream s;
  s << in.rdbuf();
  text = s.str();
  return true;
}

}  // namespace

int ClassFile(const std::vector<std::string>& args) {
  std::vector<std::string> files;
  ClassFileOrder order;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--split" && i + 1 < args.size()) {
      order.splitDir = args[++i];
    } else if (args[i].empty() || args[i][0] == '-') {
      std::cerr << "kesta-cli class-file: unbekanntes Argument \"" << args[i] << "\"\n" << kUsage;
      return kBadInput;
    } else {
      files.push_back(args[i]);
    }
  }
  if (files.size() < 2 || files.size() > 3 || (files.size() == 2 && order.splitDir.empty())) {
    std::cerr << kUsage;
    return kBadInput;
  }
  if (files.size() == 3) order.outFile = files[2];
  if (!readAll(files[0], order.schoolJson)) {
    std::cerr << "kesta-cli class-file: Die Schulbeschreibung \"" << files[0] << "\" kann nicht gelesen werden.\n";
    return kBadInput;
  }
  if (!readAll(files[1], order.studentList)) {
    std::cerr << "kesta-cli class-file: Die Schülerliste \"" << files[1] << "\" kann nicht gelesen werden.\n";
    return kBadInput;
  }
  ClassFileResult result;
  try {
    result = MakeClassFiles(order);
  } catch (const BuildError& e) {
    std::cerr << "kesta-cli class-file: " << files[0] << ": " << e.what() << "\n";
    return kBadInput;
  } catch (const ClassFileWriteError& e) {
    std::cerr << "kesta-cli class-file: " << e.what() << "\n";
    return kFileRefused;
  } catch (const DbError& e) {
    std::cerr << "kesta-cli class-file: Die Dateien konnten nicht erstellt werden: " << e.what() << "\n";
    return kFileRefused;
  }
  if (!result.problems.empty()) {
    for (const StudentListProblem& p : result.problems)
      std::cerr << files[1] << ", Zeile " << p.line << ": " << p.reason << "\n";
    std::cerr << "kesta-cli class-file: Die Schülerliste enthält Fehler; es wurde keine Datei geschrieben.\n";
    return kBadInput;
  }
  for (const std::string& f : result.written) std::cout << f << "\n";
  return kOk;
}

}  // namespace kesta::cli
