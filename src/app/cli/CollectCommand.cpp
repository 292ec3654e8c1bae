#include <ctime>
#include <iostream>

#include "app/cli/CliCommands.h"
#include "app/cli/PdfOutput.h"
#include "control/ReturnedFiles.h"
#include "storage/Platform.h"
#include "storage/Text.h"

namespace kesta::cli {

namespace {

const char* const kUsage =
    "Aufruf: kesta-cli collect DATEI|ORDNER ... (--xls AUSGABE.xls | --csv AUSGABE.csv | --json)\n"
    "                          [--demand AUSGABE.csv|.xls] [--pdf AUSGABE.pdf]\n"
    "  Liest zurückgegebene Planungsdateien (verpackt oder nicht; ein Ordner: alle *.kst darin), ohne sie zu\n"
    "  verändern, prüft jede wie das Programm und schreibt eine Zeile je Schüler.\n"
    "  --xls, --csv  die Übersicht als Excel-Datei oder als CSV (\";\", UTF-8)\n"
    "  --json        die Übersicht als JSON auf der Standardausgabe\n"
    "  --demand      Schülerzahlen je Fach, Halbjahr und Kursart (Excel bei der Endung .xls, sonst CSV)\n"
    "  --pdf         eine Übersichtsseite und die Beratungsbögen aller Schüler\n";

struct CollectArgs {
  std::vector<std::string> inputs;
  std::string xls, csv, demand, pdf;
  bool json = false;
};

// False with the reason when the arguments do not make a collect order.
bool parse(const std::vector<std::string>& args, CollectArgs& a, std::string& problem) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    std::string* target = arg == "--xls"      ? &a.xls
                          : arg == "--csv"    ? &a.csv
                          : arg == "--demand" ? &a.demand
                          : arg == "--pdf"    ? &a.pdf
                                              : nullptr;
    if (target) {
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        problem = arg + " erwartet einen Dateinamen";
        return false;
      }
      *target = args[++i];
    } else if (arg == "--json") {
      a.json = true;
    } else if (!arg.empty() && arg[0] == '-') {
      problem = "unbekanntes Argument \"" + arg + "\"";
      return false;
    } else {
      a.inputs.push_back(arg);
    }
  }
  if (a.inputs.empty())
    problem = "keine Datei und kein Ordner angegeben";
  else if (a.xls.empty() && a.csv.empty() && !a.json)
    problem = "bitte --xls, --csv oder --json angeben";
  else if (!a.pdf.empty())
    problem = PdfUnavailable();
  return problem.empty();
}

std::string nowText() {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  char text[32];
  std::strftime(text, sizeof text, "%d.%m.%Y %H:%M:%S", &local);
  return text;
}

// Writes one grid; false with the message on stderr.
bool writeGrid(const std::string& path, const TextGrid& grid, bool xls) {
  try {
    if (xls)
      WriteXlsFile(path, grid);
    else
      WriteCsvFile(path, grid);
  } catch (const std::exception& e) {
    std::cerr << "kesta-cli collect: " << e.what() << "\n";
    return false;
  }
  return true;
}

bool writePdf(const std::string& path, const std::vector<ReturnedFile>& files) {
  const std::string failed = WriteCollectedPdf(path, files, nowText());
  if (failed.empty()) return true;
  std::cerr << "kesta-cli collect: " << failed << "\n";
  return false;
}

// The outputs must be neither a returned file nor one another (compared as files, not names).
bool outputsApart(const CollectArgs& a, const std::vector<std::string>& inputs, std::string& problem) {
  const std::vector<std::string> outputs{a.xls, a.csv, a.demand, a.pdf};
  for (size_t i = 0; i < outputs.size(); ++i) {
    if (outputs[i].empty()) continue;
    for (const std::string& in : inputs) {
      if (!platform::SameFile(outputs[i], in)) continue;
      problem = "Die Ausgabe \"" + outputs[i] + "\" ist die zurückgegebene Datei \"" + in +
                "\"; sie wird nicht überschrieben. Bitte geben Sie einen anderen Namen an.";
      return false;
    }
    for (size_t k = i + 1; k < outputs.size(); ++k) {
      if (outputs[k].empty() || !(outputs[k] == outputs[i] || platform::SameFile(outputs[k], outputs[i]))) continue;
      problem = "Zwei Ausgaben haben denselben Namen \"" + outputs[i] + "\"; bitte geben Sie verschiedene an.";
      return false;
    }
  }
  return true;
}

}  // namespace

int Collect(const std::vector<std::string>& args) {
  CollectArgs a;
  std::string problem;
  if (!parse(args, a, problem)) {
    std::cerr << "kesta-cli collect: " << problem << "\n" << kUsage;
    return kBadInput;
  }
  std::vector<std::string> files;
  try {
    files = ListReturnedFiles(a.inputs);
  } catch (const std::exception& e) {
    std::cerr << "kesta-cli collect: " << e.what() << "\n";
    return kBadInput;
  }
  if (files.empty()) {
    std::cerr << "kesta-cli collect: In den angegebenen Ordnern liegt keine Datei *.kst.\n";
    return kBadInput;
  }
  if (!outputsApart(a, files, problem)) {
    std::cerr << "kesta-cli collect: " << problem << " Es wurde nichts geschrieben.\n";
    return kBadInput;
  }
  platform::RemoveStaleTempFolders("kesta-collect");
  // Many files take a while: say how far the reading is, about every tenth part.
  const size_t step = std::max<size_t>(1, files.size() / 10);
  auto progress = [&](size_t done, size_t count) {
    if (count >= 20 && (done % step == 0 || done == count))
      std::cerr << "kesta-cli collect: " << done << " von " << count << " Dateien gelesen\n";
  };
  std::vector<ReturnedFile> collected;
  try {
    collected = CollectReturnedFiles(files, !a.pdf.empty(), progress);
  } catch (const std::exception& e) {
    std::cerr << "kesta-cli collect: " << e.what() << "\n";
    return kFileRefused;
  }

  int code = kOk;
  for (const ReturnedFile& f : collected) {
    if (f.Read()) continue;
    std::cerr << f.file << ": nicht lesbar: " << f.problem << "\n";
    code = kFileRefused;
  }
  const TextGrid overview = OverviewGrid(collected);
  if (!a.xls.empty() && !writeGrid(a.xls, overview, true)) code = kFileRefused;
  if (!a.csv.empty() && !writeGrid(a.csv, overview, false)) code = kFileRefused;
  if (!a.demand.empty() && !writeGrid(a.demand, DemandGrid(collected), EndsWith(ToLower(a.demand), ".xls")))
    code = kFileRefused;
  if (!a.pdf.empty() && !writePdf(a.pdf, collected)) code = kFileRefused;
  if (a.json) {
    nlohmann::json all = nlohmann::json::array();
    for (ReturnedFile& f : collected) {
      f.form.reset();
      all.push_back(ToJson(f));
    }
    std::cout << all.dump(1) << "\n";
  }
  return code;
}

}  // namespace kesta::cli
