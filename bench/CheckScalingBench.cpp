// One student in a school that offers N subjects (one row per subject of the offer):
// - `kesta-cli check`: open the file, load the student, check and store the results;
// - the proposal search over a fixed number of plans tried, each plan checked as a whole.
// The work must grow at most linearly with N; bench_report.py sets each size against the size
// half as large.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "BenchSupport.h"
#include "check/KestaMessenger.h"
#include "control/MainController.h"
#include "control/MemoryPlan.h"
#include "control/PlanSearch.h"
#include "storage/PlanningFileBuilder.h"
#include "workspace/DataModule.h"

namespace kesta {
namespace {

using namespace kesta::bench;
using json = nlohmann::json;

// The built-in G9 school with N subjects in all (the extra ones plain subjects of the social and
// natural sciences, every tenth chosen in the introductory phase) and one student with a full plan.
std::string SchoolOfSubjects(int subjects) {
  const std::string file = BenchDir() + "/faecher-" + std::to_string(subjects) + ".kst";
  if (std::filesystem::exists(file)) return file;
  json d = json::parse(R"({"base":"gy-g9","tables":{"ABP_Faecher":[]},"students":[{"ID":1,"Name":"Berger",
    "Vorname":"Lena","Klasse":"EF","PruefOrdnung":"APO-GOSt(C)10/G9",
    "plan":{"D":"S S S S S S 3","E":"S S LK LK LK LK 1","M":"S S LK LK LK LK 2","F":"S S S S S M",
            "KU":"M M M M M M","GE":"M M - - ZK ZK","SW":"S S S S S S 4","BI":"S S S S S M","PH":"M M M M - -",
            "KR":"M M M M M M","SP":"M M M M M M"},
    "rows":{"E":{"Sprachenfolge":"1","FS_BeginnJg":"5"},"F":{"Sprachenfolge":"2","FS_BeginnJg":"7"}}}]})");
  static const char* const kStat[] = {"EK", "PA", "PL", "CH", "IF", "SW"};
  for (int i = 24; i < subjects; ++i) {
    const std::string krz = "X" + std::to_string(i);
    d["tables"]["ABP_Faecher"].push_back({{"FachKrz", krz},
                                          {"Bezeichnung", "Fach " + krz},
                                          {"StatistikKrz", kStat[i % 6]},
                                          {"Sortierung", 100 + i},
                                          {"IstSprache", "N"},
                                          {"Unterichtssprache", "D"},
                                          {"LK_Moegl", "N"},
                                          {"Abi_Moegl", "J"},
                                          {"E1", "J"},
                                          {"E2", "J"},
                                          {"Q1", "J"},
                                          {"Q2", "J"},
                                          {"Q3", "J"},
                                          {"Q4", "J"}});
    if (i % 10 == 0) d["students"][0]["plan"][krz] = "M M - - - -";
  }
  BuildPlanningFile(d.dump(), file);
  return file;
}

// Opens, loads and checks as `kesta-cli check` does; false when the file was refused.
bool CheckOnce(const std::string& file) {
  ScriptedPrompter prompter;
  Clock clock;
  TKestaMessenger katalog;
  TDM dm(prompter, clock);
  MainController main(dm, katalog);
  if (!main.OpenFile(file)) return false;
  main.LoadStudent();
  benchmark::DoNotOptimize(main.Checks().View().lists.obligations.size());
  return true;
}

void BM_PruefungFaecherzahl(benchmark::State& state) {
  const std::string file = SchoolOfSubjects(static_cast<int>(state.range(0)));
  // The first opening completes the student's rows; every check after it is what is measured.
  if (!CheckOnce(file)) {
    state.SkipWithError("file not opened");
    return;
  }
  for (auto _ : state)
    if (!CheckOnce(file)) state.SkipWithError("file not opened");
}
BENCHMARK(BM_PruefungFaecherzahl)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);

// The search alone, from the loaded student, over the same number of plans at every size: a
// budget in plans makes the work the same apart from the size of each plan.
void BM_VorschlagFaecherzahl(benchmark::State& state) {
  const std::string file = SchoolOfSubjects(static_cast<int>(state.range(0)));
  ScriptedPrompter prompter;
  Clock clock;
  TKestaMessenger katalog;
  TDM dm(prompter, clock);
  MainController main(dm, katalog);
  if (!main.OpenFile(file)) {
    state.SkipWithError("file not opened");
    return;
  }
  main.LoadStudent();
  const MemoryPlan start = MemoryPlan::FromLoaded(main, katalog);
  SearchSettings budget;
  budget.maxPlans = 60;
  for (auto _ : state) {
    const SearchResult r = FindSuggestion(start, budget);
    benchmark::DoNotOptimize(r.plansTried);
  }
}
BENCHMARK(BM_VorschlagFaecherzahl)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kesta
