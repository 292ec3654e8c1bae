/*
 * Implements print, which writes the student's choice form as a PDF. It takes out the print-only
 * options and parses the common ones without --scope or --json. It then opens the file in a
 * reading session and writes the form of the loaded student. All argument checks, including
 * whether this build writes PDF files, run before the file is opened.
 */
#include <iostream>

#include "app/cli/CliCommands.h"
#include "app/cli/CliSession.h"
#include "app/cli/PdfOutput.h"
#include "output/ChoiceForm.h"
#include "storage/FailureText.h"
#include "storage/Platform.h"

namespace kesta::cli {

namespace {

const char* const kPrintUsage = "Aufruf: kesta-cli print DATEI --pdf AUSGABE.pdf [--student ID] [--chosen-only]\n";

// Takes --pdf OUT and --chosen-only out of the arguments before the common options are read.
bool takePrintOptions(std::vector<std::string>& args, std::string& pdf, bool& chosenOnly) {
  // The options are removed wherever they stand, so they may come before or after the file; the
  // other arguments keep their order. A trailing --pdf with no value fails at once.
  std::vector<std::string> rest;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--pdf") {
      if (i + 1 >= args.size()) return false;
      pdf = args[++i];
    } else if (args[i] == "--chosen-only") {
      chosenOnly = true;
    } else {
      rest.push_back(args[i]);
    }
  }
  args = rest;
  return !pdf.empty();
}

}  // namespace

// The choice form as the print button produces it, written to a PDF file.
int Print(const std::vector<std::string>& arguments, platform::Env& env) {
  std::vector<std::string> args = arguments;
  std::string pdf;
  bool chosenOnly = false;
  FileArgs a;
  std::string problem;
  if (!takePrintOptions(args, pdf, chosenOnly))
    problem = "--pdf erwartet den Namen der PDF-Datei";
  else if (ParseFileArgs(args, a, false, problem) && (a.json || !a.rest.empty()))
    problem = "unbekanntes Argument \"" + (a.json ? std::string("--json") : a.rest.front()) + "\"";
  // Compared only once parsing passed, so the PDF cannot replace the planning file it is read
  // from.
  if (problem.empty() && platform::SameFile(pdf, a.file))
    problem = "Die PDF-Datei \"" + pdf + "\" ist die Planungsdatei selbst; bitte geben Sie einen anderen Namen an";
  if (!problem.empty()) {
    std::cerr << "kesta-cli print: " << problem << "\n" << kPrintUsage;
    return kBadInput;
  }
  if (const std::string missing = PdfUnavailable(); !missing.empty()) {
    std::cerr << "kesta-cli print: " << missing << "\n";
    return kBadInput;
  }

  CliSession session(env);
  ChoiceForm form;
  try {
    if (auto failed = session.Open(a)) return *failed;
    // The form is read for the student that Open loaded.
    form = ReadChoiceForm(*session.dm, {session.main->currentStudentId}, !chosenOnly);
  } catch (const std::exception& e) {
    std::cerr << "kesta-cli: " << FailureText(e, a.file, env) << "\n";
    return kFileRefused;
  }
  if (const std::string failed = WriteFormPdf(pdf, form, env); !failed.empty()) {
    std::cerr << "kesta-cli print: " << failed << "\n";
    return kFileRefused;
  }
  // An empty form is still written, only with a warning.
  if (form.students.empty()) std::cerr << "kesta-cli print: Für den Schüler gibt es keine Zeilen zu drucken.\n";
  std::cout << pdf << "\n";
  return kOk;
}

}  // namespace kesta::cli
