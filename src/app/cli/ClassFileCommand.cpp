/*
 * Runs the class-file command, which builds planning files from a school description and a student
 * list. The arguments name two inputs, an optional output file and an optional --split folder, and
 * at least one output is required. An output that names one of the inputs is refused before
 * anything is read. Both inputs are read whole into the ClassFileOrder, MakeClassFiles does the
 * building, and each failure is mapped by its exception type to an exit code; a generic write
 * failure's text is reworded for folder output. Notices and warnings go to stderr, list problems
 * end with kBadInput, and on success the written names go to stdout.
 */
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/cli/CliCommands.h"
#include "control/ClassFile.h"
#include "storage/DbError.h"
#include "storage/FailureText.h"
#include "storage/PlanningFileBuilder.h"
#include "storage/Platform.h"
#include "storage/Text.h"

namespace kesta::cli {

namespace {

const char* const kUsage =
    "Aufruf: kesta-cli class-file SCHULE.json SCHUELER.csv [AUSGABE.kst] [--split ORDNER]\n"
    "  SCHULE.json   Einstellungen und Fächerangebot der Schule (Format wie data/schools)\n"
    "  SCHUELER.csv  Schülerliste mit Kopfzeile (mindestens Name;Vorname;Klasse), getrennt durch \";\" oder \",\",\n"
    "                UTF-8, UTF-16 oder Windows-1252; die Schüler-ID der Verwaltung unter \"ID\", \"Schüler-ID\"\n"
    "                oder \"Schülernummer\"; andere unbekannte Spalten werden übergangen\n"
    "  AUSGABE.kst   die Klassendatei mit allen Schülern\n"
    "  --split ORDNER  zusätzlich (oder statt dessen) eine Datei je Schüler: Name_Vorname_Klasse.kst\n";

// Reads in binary mode with no conversion, so any encoding reaches MakeClassFiles unchanged; fails
// only when the file cannot be opened.
bool readAll(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream s;
  s << in.rdbuf();
  text = s.str();
  return true;
}

}  // namespace

int ClassFile(const std::vector<std::string>& args, platform::Env& env) {
  std::vector<std::string> files;
  ClassFileOrder order;
  for (size_t i = 0; i < args.size(); ++i) {
    // A trailing --split without a folder falls through to the next branch and is reported as an
    // unknown argument.
    if (args[i] == "--split" && i + 1 < args.size()) {
      order.splitDir = args[++i];
    } else if (args[i].empty() || args[i][0] == '-') {
      std::cerr << "kesta-cli class-file: unbekanntes Argument \"" << args[i] << "\"\n" << kUsage;
      return kBadInput;
    } else {
      files.push_back(args[i]);
    }
  }
  // Accepted forms: two files with --split, or three files with or without it; "a.json b.csv"
  // alone is refused.
  if (files.size() < 2 || files.size() > 3 || (files.size() == 2 && order.splitDir.empty())) {
    std::cerr << kUsage;
    return kBadInput;
  }
  if (files.size() == 3) order.outFile = files[2];
  // Never write over one of the command's own inputs, by whatever name it is given.
  for (const std::string& out : {order.outFile, order.splitDir}) {
    // An empty output is skipped by the loop condition; i 0 is the school description and i 1 the
    // student list.
    for (size_t i = 0; i < 2 && !out.empty(); ++i) {
      if (!platform::SameFile(out, files[i])) continue;
      std::cerr << "kesta-cli class-file: Die Ausgabe \"" << out << "\" ist "
                << (i == 0 ? "die Schulbeschreibung" : "die Schülerliste")
                << " selbst; bitte geben Sie einen anderen Namen an. Es wurde nichts geschrieben.\n";
      return kBadInput;
    }
  }
  if (!readAll(files[0], order.schoolJson)) {
    std::cerr << "kesta-cli class-file: Die Schulbeschreibung \"" << files[0] << "\" kann nicht gelesen werden.\n";
    return kBadInput;
  }
  if (!readAll(files[1], order.studentList)) {
    std::cerr << "kesta-cli class-file: Die Schülerliste \"" << files[1] << "\" kann nicht gelesen werden.\n";
    return kBadInput;
  }
  ClassFileResult result;
  // Messages name the output file when there is one, otherwise the folder.
  const std::string target = order.outFile.empty() ? order.splitDir : order.outFile;
  // Recorded before building, so the failure text can tell whether a file of that name already
  // existed.
  const bool existed = !order.outFile.empty() && platform::FileExists(order.outFile);
  try {
    result = MakeClassFiles(order, env);
  } catch (const BuildError& e) {
    std::cerr << "kesta-cli class-file: " << files[0] << ": " << e.what() << "\n";
    return kBadInput;
  } catch (const ClassFileWriteError& e) {
    std::cerr << "kesta-cli class-file: " << e.what() << "\n";
    return kFileRefused;
  } catch (const std::exception& e) {
    std::string text = OutputFailureText(e, target, existed);
    if (order.outFile.empty()) {
      // The rewording matches OutputFailureText's exact sentences; if the wording differs,
      // ReplaceAll leaves the text as it was.
      text = ReplaceAll(text, "Die Datei \"" + target + "\" konnte nicht geschrieben werden",
                        "Die Dateien für den Ordner \"" + target + "\" konnten nicht geschrieben werden");
      text = ReplaceAll(text, "Es wurde keine Datei dieses Namens angelegt.", "Im Ordner wurde keine Datei abgelegt.");
    } else if (!order.splitDir.empty()) {
      // The system's own text stays last.
      const size_t own = text.find("\n(");
      // The folder note goes before the first "\n(" or, when there is none, at the end.
      text.insert(own == std::string::npos ? text.size() : own,
                  " Im Ordner \"" + order.splitDir + "\" wurde keine Datei abgelegt.");
    }
    std::cerr << "kesta-cli class-file: " << text << "\n";
    return kFileRefused;
  }
  if (!result.notice.empty()) std::cerr << "Hinweis: " << files[1] << ": " << result.notice << "\n";
  for (const std::string& w : result.warnings) std::cerr << "Hinweis: " << files[1] << ": " << w << "\n";
  // takenBack counts files from an earlier interrupted run that were removed from the folder and
  // made again.
  if (result.takenBack > 0)
    std::cerr << "Hinweis: Ein abgebrochener früherer Lauf hatte " << result.takenBack << " Datei(en) in \""
              << order.splitDir << "\" abgelegt; sie wurden entfernt und neu erstellt.\n";
  if (!result.problems.empty()) {
    // Each problem is reported with its line number in the student list.
    for (const StudentListProblem& p : result.problems)
      std::cerr << files[1] << ", Zeile " << p.line << ": " << p.reason << "\n";
    std::cerr << "kesta-cli class-file: Die Schülerliste enthält Fehler; es wurde keine Datei geschrieben.\n";
    return kBadInput;
  }
  // On success each written file name is printed on its own line.
  for (const std::string& f : result.written) std::cout << f << "\n";
  return kOk;
}

}  // namespace kesta::cli
