/*
 * Implements suggest. It parses the common options plus --apply, --plans and --seconds, opens the
 * file and searches from the loaded plan for a nearby plan, then prints the result as text or
 * JSON. With --apply the session opens as editor, and the found changes are applied through a grid
 * controller before the result is printed. Exceptions after parsing are reported through
 * FailureText and end with kFileRefused.
 */
#include <cstdlib>
#include <iostream>

#include "app/cli/CheckOutput.h"
#include "app/cli/CliCommands.h"
#include "app/cli/CliSession.h"
#include "control/GridController.h"
#include "control/MemoryPlan.h"
#include "control/MessageLists.h"
#include "control/Suggestion.h"
#include "control/SuggestionJson.h"
#include "storage/FailureText.h"
#include "storage/Vocabulary.h"

namespace kesta::cli {

namespace {

const char* const kUsage =
    "Aufruf: kesta-cli suggest DATEI [--student ID] [--json] [--apply] [--seconds N | --plans N]\n"
    "Sucht die nächstgelegene fehlerfreie Laufbahn, zeigt die Änderungen, die verbleibenden\n"
    "Meldungen und was nur die Schule ändern kann; --apply übernimmt sie als eine Aktion.\n"
    "--seconds begrenzt die Rechenzeit der Suche (Standard 2), --plans die Zahl der versuchten\n"
    "Pläne (dann auf jedem Rechner dasselbe Ergebnis).\n";

int usageError(const std::string& problem) {
  std::cerr << "kesta-cli suggest: " << problem << "\n" << kUsage;
  return kBadInput;
}

// Adds the timing figures, and whether the changes were applied, to the search result's own JSON.
nlohmann::json resultJson(const SearchResult& r, bool applied) {
  nlohmann::json out = SearchResultJson(r, "FachKrz");
  out["seconds"] = r.seconds;
  out["processorSeconds"] = r.processorSeconds;
  out["applied"] = applied;
  return out;
}

// Prints in a fixed order: the summary, the changes, and what only the school can fix, the last
// two only when there are any. Then come the three remaining lists, each showing "(keine)" when
// empty.
void printResult(const SearchResult& r, bool applied) {
  std::cout << SummaryOf(r) << "\n";
  if (!r.changes.empty()) {
    std::cout << "\nÄnderungen" << (applied ? " (übernommen)" : "") << "\n";
    for (const CellChange& c : r.changes) std::cout << "  " << DescribeChange(c) << "\n";
  }
  const MessageLists lists = ListsOf(r.plan.Messages());
  auto list = [](const char* title, const std::vector<std::string>& texts) {
    std::cout << "\n" << title << "\n";
    if (texts.empty()) std::cout << "  (keine)\n";
    for (const std::string& t : texts) std::cout << "  " << t << "\n";
  };
  if (!r.unrepairable.empty()) {
    std::cout << "\nNur durch die Schule zu beheben\n";
    for (const UnrepairableMessage& u : r.unrepairable) std::cout << "  " << u.text << "\n    " << u.reason << "\n";
  }
  std::cout << "\nVerbleibende Meldungen\n";
  list("Belegungsverpflichtungen", lists.obligations);
  list("Klausurverpflichtungen", lists.writtenObligations);
  list("Informationen", lists.information);
}

}  // namespace

int Suggest(const std::vector<std::string>& args, platform::Env& env) {
  FileArgs a;
  std::string problem;
  if (!ParseFileArgs(args, a, false, problem)) return usageError(problem);
  bool apply = false;
  SearchSettings settings;
  // Read from rest, so these options may stand anywhere; a --plans or --seconds with no value
  // after it falls through to the unknown-argument error.
  for (size_t i = 0; i < a.rest.size(); ++i) {
    if (a.rest[i] == "--apply") {
      apply = true;
    } else if (a.rest[i] == "--plans" && i + 1 < a.rest.size()) {
      char* end = nullptr;
      // strtoll must consume the whole text, so "12x" stops at 'x' and is refused. Zero and
      // negative numbers are refused too, and an empty value parses as 0 and fails the same way.
      settings.maxPlans = std::strtoll(a.rest[++i].c_str(), &end, 10);
      if (!end || *end || settings.maxPlans <= 0) return usageError("--plans erwartet eine ganze Zahl über 0");
    } else if (a.rest[i] == "--seconds" && i + 1 < a.rest.size()) {
      char* end = nullptr;
      // Must lie above 0 and at most 3600; writing !(x > 0) also refuses NaN, which strtod
      // accepts.
      settings.seconds = std::strtod(a.rest[++i].c_str(), &end);
      if (!end || *end || !(settings.seconds > 0) || settings.seconds > 3600)
        return usageError("--seconds erwartet eine Zahl über 0");
    } else {
      return usageError("unbekanntes Argument \"" + a.rest[i] + "\"");
    }
  }

  // Applying changes the file: then the session must have it alone, as the window and act do.
  CliSession session(env, apply);
  try {
    if (auto failed = session.Open(a)) return *failed;
    MainController& main = *session.main;
    const MemoryPlan start = MemoryPlan::FromLoaded(main, session.katalog);
    const SearchResult result = FindSuggestion(start, settings);
    bool applied = false;
    // Nothing is applied when the search found no changes, so applied stays false.
    if (apply && !result.changes.empty()) {
      GridController grid(main);
      // A failed apply ends with kFileRefused before anything is printed.
      if (ApplySuggestion(main, grid, result) == Outcome::Failed) return kFileRefused;
      applied = true;
    }
    if (a.json)
      std::cout << resultJson(result, applied).dump(1) << "\n";
    else
      printResult(result, applied);
  } catch (const std::exception& e) {
    std::cerr << "kesta-cli: " << FailureText(e, a.file, env) << "\n";
    return kFileRefused;
  }
  return kOk;
}

}  // namespace kesta::cli
