// The core's own times for one student, in process, built natively and as WebAssembly alike so
// that scripts/bench-web.sh can pair them: opening (key derivation, reading, loading and the
// first check), a check, a click in the grid, and a Vorschlag search whose work is fixed (it ends
// with a repaired plan well inside its budget, so both builds try the same plans).
// Prints one JSON object: the median milliseconds of each, and the plans the search tried.
#include <algorithm>
#include <chrono>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "check/KestaMessenger.h"
#include "control/GridController.h"
#include "control/MainController.h"
#include "control/MemoryPlan.h"
#include "control/PlanSearch.h"
#include "storage/PlanningFileBuilder.h"
#include "workspace/DataModule.h"

namespace {

using namespace kesta;

// A grammar-school student (G9) with a complete course of study; for the search, physics in
// Q1 is taken away, which breaks the natural-science rules.
const char* const kPlan = R"({"base":"gy-g9","students":[{"ID":1,"Name":"Berger","Vorname":"Lena","Klasse":"EF",
  "PruefOrdnung":"APO-GOSt(C)10/G9",
  "plan":{"D":"S S S S S S 3","E":"S S LK LK LK LK 1","M":"S S LK LK LK LK 2","F":"S S S S S M","L":"S S - - - -",
          "KU":"M M M M M M","GE":"M M - - ZK ZK","SW":"S S S S S S 4","PL":"M M M M - -","BI":"S S S S S M",
          "PH":"M M %PH% - -","CH":"S S - - - -","IF":"M M - - - -","KR":"M M M M M M","SP":"M M M M M M",
          "PXBI":"- - M M - -"},
  "rows":{"E":{"Sprachenfolge":"1","FS_BeginnJg":"5"},"F":{"Sprachenfolge":"2","FS_BeginnJg":"7"},
          "L":{"Sprachenfolge":"3","FS_BeginnJg":"9"}}}]})";

std::string plan(const std::string& physicsQ1) {
  std::string p = kPlan;
  p.replace(p.find("%PH%"), 4, physicsQ1);
  return p;
}

double msSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// The window's objects on one file.
struct Session {
  ScriptedPrompter prompter;
  Clock clock;
  TKestaMessenger katalog;
  TDM dm{prompter, clock};
  MainController main{dm, katalog};
  explicit Session(const std::string& file) {
    if (!main.OpenFile(file)) throw std::runtime_error("Die Datei kann nicht geöffnet werden: " + file);
    main.LoadStudent();
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "Aufruf: kesta-core-timings ORDNER [WIEDERHOLUNGEN]\n";
    return 2;
  }
  const std::string dir = argv[1];
  const int reps = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;
  try {
    const std::string full = dir + "/timings-full.kst", broken = dir + "/timings-broken.kst";
    BuildPlanningFile(plan("M M"), full);
    BuildPlanningFile(plan("- -"), broken);
    std::vector<double> open, check, click, search;
    long long tried = 0;
    for (int i = 0; i < reps; ++i) {
      const auto t = std::chrono::steady_clock::now();
      Session s(full);
      open.push_back(msSince(t));
    }
    // Checks and clicks on one opened file, as a student works: many of each, the median.
    Session s(full);
    GridController grid(s.main);
    for (int i = 0; i < 10 * reps; ++i) {
      auto t = std::chrono::steady_clock::now();
      s.main.RunCheck();
      check.push_back(msSince(t));
      t = std::chrono::steady_clock::now();
      if (grid.CycleCourseType("BI", 3) != Outcome::Done)
        throw std::runtime_error("Der Klick wurde nicht gespeichert.");
      click.push_back(msSince(t));
    }
    Session b(broken);
    const MemoryPlan start = MemoryPlan::FromLoaded(b.main, b.katalog);
    SearchSettings settings;
    settings.seconds = 60;
    for (int i = 0; i < std::max(1, reps / 3); ++i) {
      const auto t = std::chrono::steady_clock::now();
      const SearchResult r = FindSuggestion(start, settings);
      search.push_back(msSince(t));
      tried = r.plansTried;
      if (r.timedOut) throw std::runtime_error("Die Suche hat ihre Zeit überschritten.");
    }
    nlohmann::json out{{"open_ms", median(open)},     {"check_ms", median(check)}, {"click_ms", median(click)},
                       {"search_ms", median(search)}, {"plans_tried", tried},      {"repetitions", reps}};
    std::cout << out.dump() << "\n";
  } catch (const std::exception& e) {
    std::cerr << "kesta-core-timings: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
