/*
 * Implements the collect command. It gathers returned planning files from the named files and
 * folders and checks each one without changing it. From the result it writes an overview, the
 * course demand, an administration list, a PDF and JSON. Collect first parses the arguments and
 * lists the files. It then makes sure no output is an input or a duplicate, and reads the optional
 * class roster and earlier JSON before any file is collected, so a bad option or input ends the
 * run before anything is written. The outputs are written independently: a failed one sets
 * kFileRefused, but the others are still attempted.
 */
#include <algorithm>
#include <ctime>
#include <functional>
#include <iostream>
#include <optional>

#include "app/cli/CliCommands.h"
#include "app/cli/PdfOutput.h"
#include "control/CollectChanges.h"
#include "control/ReturnedFiles.h"
#include "control/YearGroup.h"
#include "output/CourseDemand.h"
#include "storage/Platform.h"
#include "storage/Text.h"

namespace kesta::cli {

namespace {

const char* const kUsage =
    "Aufruf: kesta-cli collect DATEI|ORDNER ... (--xls AUSGABE.xls | --csv AUSGABE.csv | --json)\n"
    "                          [--class KLASSE.kst] [--only-errors] [--since FRUEHER.json]\n"
    "                          [--demand AUSGABE.csv|.xls] [--course-size N] [--min-size N]\n"
    "                          [--admin AUSGABE.csv] [--pdf AUSGABE.pdf]\n"
    "  Liest zurückgegebene Planungsdateien (verpackt oder nicht; ein Ordner: alle *.kst darin), ohne sie zu\n"
    "  verändern, prüft jede wie das Programm und schreibt eine Zeile je Schüler.\n"
    "  --xls, --csv    die Übersicht als Excel-Datei (mit den Blättern des Kursbedarfs) oder als CSV (\";\", UTF-8)\n"
    "  --json          die Übersicht als JSON auf der Standardausgabe\n"
    "  --class         die Klassendatei des Jahrgangs: jeder Schüler mit Status (zurückgegeben, fehlt, doppelt)\n"
    "  --only-errors   nur Schüler, die noch Belegungs- oder Klausurfehler haben\n"
    "  --since         eine frühere Ausgabe von --json: was sich je Schüler und im Kursbedarf geändert hat\n"
    "  --demand        der Kursbedarf (Excel bei der Endung .xls, sonst CSV)\n"
    "  --course-size   Schüler je Kurs für den Kursbedarf (Vorgabe 20)\n"
    "  --min-size      Mindestgröße eines Kurses (Vorgabe 12); kleinere Kurse werden markiert\n"
    "  --admin         je Schüler, Fach und Halbjahr eine Zeile für die Schulverwaltung (CSV)\n"
    "  --pdf           Übersicht, Kursbedarf und die Beratungsbögen aller Schüler\n";

// An empty string means that output or input was not asked for; sizes starts from CourseSizes' own
// defaults, which the usage names as 20 and 12.
struct CollectArgs {
  std::vector<std::string> inputs;
  std::string xls, csv, demand, admin, pdf, classFile, since;
  CourseSizes sizes;
  bool json = false, onlyErrors = false;
};

// A whole number from 1 to 999 for a size option.
bool readSize(const std::string& text, int& size) {
  // At most three digits keeps stoi within range. "0" and "000" pass the digit test but fail the
  // check for a size above 0. For example, "25" is accepted and "1000" is refused by its length.
  if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  size = std::stoi(text);
  return size > 0;
}

// False with the reason when the arguments do not make a collect order.
bool parse(const std::vector<std::string>& args, CollectArgs& a, std::string& problem) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Each option that takes a file name maps to the field it fills; a repeated option keeps its
    // last value.
    std::string* target = arg == "--xls"      ? &a.xls
                          : arg == "--csv"    ? &a.csv
                          : arg == "--demand" ? &a.demand
                          : arg == "--admin"  ? &a.admin
                          : arg == "--pdf"    ? &a.pdf
                          : arg == "--class"  ? &a.classFile
                          : arg == "--since"  ? &a.since
                                              : nullptr;
    int* size = arg == "--course-size" ? &a.sizes.courseSize : arg == "--min-size" ? &a.sizes.minSize : nullptr;
    if (target) {
      // Only a missing or empty value is refused; the value is taken as given otherwise.
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        problem = arg + " erwartet einen Dateinamen";
        return false;
      }
      *target = args[++i];
    } else if (size) {
      // readSize may already have stored a refused value such as 0, but parsing fails anyway.
      if (i + 1 >= args.size() || !readSize(args[i + 1], *size)) {
        problem = arg + " erwartet eine Schülerzahl von 1 bis 999";
        return false;
      }
      ++i;
    } else if (arg == "--json") {
      a.json = true;
    } else if (arg == "--only-errors") {
      a.onlyErrors = true;
    } else if (!arg.empty() && arg[0] == '-') {
      problem = "unbekanntes Argument \"" + arg + "\"";
      return false;
    } else {
      a.inputs.push_back(arg);
    }
  }
  // These checks run after all arguments are read, and only the first failing one is reported:
  // inputs, then at least one main output, then the order of the sizes, then whether this build
  // writes PDF files.
  if (a.inputs.empty())
    problem = "keine Datei und kein Ordner angegeben";
  else if (a.xls.empty() && a.csv.empty() && !a.json)
    problem = "bitte --xls, --csv oder --json angeben";
  else if (a.sizes.minSize > a.sizes.courseSize)
    problem = "--min-size darf nicht größer sein als --course-size";
  else if (!a.pdf.empty())
    problem = PdfUnavailable();
  return problem.empty();
}

// Local time as day.month.year hours:minutes:seconds, passed to the PDF as its print time.
std::string nowText() {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  char text[32];
  std::strftime(text, sizeof text, "%d.%m.%Y %H:%M:%S", &local);
  return text;
}

// Writes one output; false with the message on stderr.
bool writeOutput(const std::function<void()>& write) {
  // Any std::exception thrown by the writer is reported and turned into false, so one failed
  // output does not stop the others.
  try {
    write();
  } catch (const std::exception& e) {
    std::cerr << "kesta-cli collect: " << e.what() << "\n";
    return false;
  }
  return true;
}

bool writeXls(platform::Env& env, const std::string& path, const std::vector<XlsSheet>& sheets) {
  return writeOutput([&] { WriteXlsFile(path, sheets, env); });
}

bool writeCsv(platform::Env& env, const std::string& path, const TextGrid& grid) {
  return writeOutput([&] { WriteCsvFile(path, grid, env); });
}

bool writePdf(platform::Env& env, const std::string& path, const std::vector<ReturnedFile>& rows,
              const std::vector<XlsSheet>& demand) {
  // The PDF writer reports failure as returned text, which is printed here.
  const std::string failed = WriteCollectedPdf(path, rows, demand, nowText(), env);
  if (failed.empty()) return true;
  std::cerr << "kesta-cli collect: " << failed << "\n";
  return false;
}

// How many rows have each status, for the counsellor's first look.
void printSummary(const std::vector<ReturnedFile>& rows) {
  // A vector keeps the statuses in the order they first appear. Rows with a problem count as
  // "nicht lesbar" whatever their status. For example, statuses A, B, A with no problems print "A:
  // 2, B: 1".
  std::vector<std::pair<std::string, int>> counts;
  for (const ReturnedFile& r : rows) {
    const std::string status = r.problem.empty() ? r.status : "nicht lesbar";
    auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == status; });
    if (it == counts.end())
      counts.push_back({status, 1});
    else
      ++it->second;
  }
  std::string text;
  for (const auto& [status, n] : counts) text += (text.empty() ? "" : ", ") + status + ": " + std::to_string(n);
  std::cerr << "kesta-cli collect: " << text << "\n";
}

// The outputs must be neither a returned file nor one another (compared as files, not names).
bool outputsApart(const CollectArgs& a, const std::vector<std::string>& inputs, std::string& problem) {
  // Each output is compared with every input file and also with the class file and the earlier
  // JSON, since those are read too; then with each later output.
  const std::vector<std::string> outputs{a.xls, a.csv, a.demand, a.admin, a.pdf};
  for (size_t i = 0; i < outputs.size(); ++i) {
    if (outputs[i].empty()) continue;
    std::vector<std::string> readFrom = inputs;
    for (const std::string& extra : {a.classFile, a.since})
      if (!extra.empty()) readFrom.push_back(extra);
    for (const std::string& in : readFrom) {
      if (!platform::SameFile(outputs[i], in)) continue;
      problem = "Die Ausgabe \"" + outputs[i] + "\" ist die gelesene Datei \"" + in +
                "\"; sie wird nicht überschrieben. Bitte geben Sie einen anderen Namen an.";
      return false;
    }
    for (size_t k = i + 1; k < outputs.size(); ++k) {
      // Two outputs clash when their names are equal or SameFile matches them.
      if (outputs[k].empty() || !(outputs[k] == outputs[i] || platform::SameFile(outputs[k], outputs[i]))) continue;
      problem = "Zwei Ausgaben haben denselben Namen \"" + outputs[i] + "\"; bitte geben Sie verschiedene an.";
      return false;
    }
  }
  return true;
}

}  // namespace

int Collect(const std::vector<std::string>& args, platform::Env& env) {
  CollectArgs a;
  std::string problem;
  if (!parse(args, a, problem)) {
    std::cerr << "kesta-cli collect: " << problem << "\n" << kUsage;
    return kBadInput;
  }
  std::vector<std::string> files;
  // An input that cannot be listed throws; that ends the run as bad input.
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
  // Compared with the listed files rather than the named folders, so an output that is one of the
  // files inside a named folder is checked as well.
  if (!outputsApart(a, files, problem)) {
    std::cerr << "kesta-cli collect: " << problem << " Es wurde nichts geschrieben.\n";
    return kBadInput;
  }
  platform::RemoveStaleTempFolders("kesta-collect");
  std::optional<Roster> roster;
  std::optional<std::vector<ReturnedFile>> earlier;
  // Roster and earlier collection are read before any returned file, so a bad --class or --since
  // ends the run with nothing written.
  try {
    if (!a.classFile.empty()) roster = ReadRoster(a.classFile, env);
    if (!a.since.empty()) earlier = ReadEarlierCollection(a.since);
  } catch (const std::exception& e) {
    std::cerr << "kesta-cli collect: " << e.what() << " Es wurde nichts geschrieben.\n";
    return kBadInput;
  }
  // Many files take a while: say how far the reading is, about every tenth part.
  const size_t step = std::max<size_t>(1, files.size() / 10);
  auto progress = [&](size_t done, size_t count) {
    if (count >= 20 && (done % step == 0 || done == count))
      std::cerr << "kesta-cli collect: " << done << " von " << count << " Dateien gelesen\n";
  };
  std::vector<ReturnedFile> collected;
  try {
    collected = CollectReturnedFiles(files, !a.pdf.empty(), progress, env);
  } catch (const std::exception& e) {
    std::cerr << "kesta-cli collect: " << e.what() << "\n";
    return kFileRefused;
  }

  int code = kOk;
  // An unreadable file does not stop the run: it is reported, sets the exit code to kFileRefused
  // and stays among the rows.
  for (const ReturnedFile& f : collected) {
    if (f.Read()) continue;
    std::cerr << f.file << ": nicht lesbar: " << f.problem << "\n";
    code = kFileRefused;
  }
  std::vector<ReturnedFile> rows = RelateReturns(std::move(collected), roster ? &*roster : nullptr);
  if (earlier) DescribeChanges(rows, *earlier);
  printSummary(rows);
  const std::vector<OfferedSubject> offer = OfferOf(rows, roster ? &*roster : nullptr);
  const CourseDemand demand = ComputeDemand(rows, offer);
  std::optional<CourseDemand> before;
  // The earlier demand is computed against today's offer, so both demands are compared over the
  // same subjects.
  if (earlier) before = ComputeDemand(*earlier, offer);
  const std::vector<XlsSheet> demandSheets = DemandSheets(rows, demand, a.sizes, before ? &*before : nullptr);

  std::vector<ReturnedFile> shown;
  // --only-errors keeps only rows that Counts() and that still have errors. The summary, demand
  // and admin list still use every row.
  for (const ReturnedFile& r : rows)
    if (!a.onlyErrors || (r.Counts() && r.errors > 0)) shown.push_back(r);
  const TextGrid overview = OverviewGrid(shown, earlier.has_value());
  if (!a.xls.empty()) {
    // The overview sheet comes first, followed by the demand sheets.
    std::vector<XlsSheet> sheets{{"Übersicht", overview, {"Letzte Änderung"}, {"Schüler-ID"}}};
    sheets.insert(sheets.end(), demandSheets.begin(), demandSheets.end());
    if (!writeXls(env, a.xls, sheets)) code = kFileRefused;
  }
  if (!a.csv.empty() && !writeCsv(env, a.csv, overview)) code = kFileRefused;
  if (!a.demand.empty()) {
    // The extension test ignores case, so "Bedarf.XLS" gives an Excel file. Any other name gets
    // the demand sheets stacked into one CSV grid.
    const bool ok = EndsWith(ToLower(a.demand), ".xls") ? writeXls(env, a.demand, demandSheets)
                                                        : writeCsv(env, a.demand, StackSheets(demandSheets));
    if (!ok) code = kFileRefused;
  }
  if (!a.admin.empty() && !writeCsv(env, a.admin, AdminGrid(rows))) code = kFileRefused;
  if (!a.pdf.empty() && !writePdf(env, a.pdf, shown, demandSheets)) code = kFileRefused;
  if (a.json) {
    nlohmann::json all = nlohmann::json::array();
    for (ReturnedFile& f : shown) {
      // Runs after the PDF, which was written from shown with its forms. shown holds copies, so
      // rows is not affected.
      f.form.reset();
      all.push_back(ToJson(f));
    }
    std::cout << all.dump(1) << "\n";
  }
  // kOk, or kFileRefused when any file was unreadable or any output failed.
  return code;
}

}  // namespace kesta::cli
