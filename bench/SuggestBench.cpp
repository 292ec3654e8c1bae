// The proposal search over a fixed corpus of broken plans: every sample school's error-free
// plans (bench/data/valid-plans.json) with 1 to 4 random cell edits, drawn with a fixed seed.
// Reports the share of plans repaired to no message of group "B" or "S", the median of changed
// cells per edit, and the median and 95th percentile of the search time (wall clock and the
// search thread's processor time; the budget of 2 s counts processor time here).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "check/KestaMessenger.h"
#include "control/MainController.h"
#include "control/MemoryPlan.h"
#include "control/PlanSearch.h"
#include "control/Suggestion.h"
#include "storage/PlanningFileBuilder.h"
#include "workspace/DataModule.h"

namespace kesta {
namespace {

constexpr int kCorpusSize = 200;
constexpr unsigned kSeed = 20261212;

// The values a cell of a plan description may take: six course types and the Abitur number.
const std::vector<std::string> kCourseValues = {"-", "S", "M", "LK"};
const std::vector<std::string> kIntroValues = {"-", "S", "M"};
const std::vector<std::string> kAbiturValues = {"", "1", "2", "3", "4"};

std::vector<std::string> split(const std::string& plan) {
  std::istringstream in(plan);
  std::vector<std::string> cells;
  for (std::string w; in >> w;) cells.push_back(w);
  cells.resize(7);  // the Abitur number is optional
  return cells;
}

std::string join(const std::vector<std::string>& cells) {
  std::string out;
  for (size_t i = 0; i < 6; ++i) out += (i ? " " : "") + cells[i];
  if (!cells[6].empty()) out += " " + cells[6];
  return out;
}

// One student with `edits` cells of the plan set to another value, chosen by rng.
nlohmann::json broken(const nlohmann::json& student, int edits, std::mt19937& rng) {
  nlohmann::json out = student;
  std::vector<std::string> subjects;
  for (const auto& [fach, plan] : student["plan"].items()) subjects.push_back(fach);
  for (int e = 0; e < edits; ++e) {
    const std::string fach = subjects[rng() % subjects.size()];
    std::vector<std::string> cells = split(out["plan"][fach].get<std::string>());
    const size_t column = rng() % 7;
    const auto& values = column == 6 ? kAbiturValues : column < 2 ? kIntroValues : kCourseValues;
    std::string value;
    do value = values[rng() % values.size()];
    while (value == cells[column]);
    cells[column] = value;
    out["plan"][fach] = join(cells);
  }
  return out;
}

// Optional detail for looking into the corpus (not used by scripts/bench.sh):
// KESTA_VORSCHLAG_DETAIL=FILE writes one JSON line per broken plan (edits, changes, remaining
// messages, plans tried, whether the budget ended the search); KESTA_VORSCHLAG_ONLY=school:id,...
// searches only those plans; KESTA_VORSCHLAG_SECONDS=N sets another budget.
struct Detail {
  std::ofstream out;
  std::string only;
  double seconds = 2.0;
  Detail() {
    if (const char* f = getenv("KESTA_VORSCHLAG_DETAIL")) out.open(f);
    if (const char* o = getenv("KESTA_VORSCHLAG_ONLY")) only = "," + std::string(o) + ",";
    if (const char* s = getenv("KESTA_VORSCHLAG_SECONDS")) seconds = atof(s);
  }
  bool wanted(const std::string& school, int id) const {
    return only.empty() || only.find("," + school + ":" + std::to_string(id) + ",") != std::string::npos;
  }
  void write(const std::string& school, int id, const nlohmann::json& valid, const nlohmann::json& edited,
             const SearchResult& r, bool open) {
    if (!out.is_open()) return;
    nlohmann::json line{{"school", school},
                        {"id", id},
                        {"repaired", r.repaired()},
                        {"before", r.errorsBefore},
                        {"after", r.errorsAfter},
                        {"tried", r.plansTried},
                        {"timedOut", r.timedOut},
                        {"cpu", r.processorSeconds},
                        {"open", open}};
    for (const auto& [fach, plan] : edited["plan"].items())
      if (valid["plan"][fach] != plan)
        line["edits"][fach] = valid["plan"][fach].get<std::string>() + " -> " + plan.get<std::string>();
    for (const CellChange& c : r.changes) line["changes"].push_back(DescribeChange(c));
    for (const CheckMessage& m : r.plan.Messages())
      if (m.Gruppe == "B" || m.Gruppe == "S") line["remaining"].push_back(m.Code + " " + m.Text);
    out << line.dump() << std::endl;
  }
};

// Whether every cell the edits changed is open to a click in the broken plan. An edit may write
// into a cell the grid locks (a project course in EF, an Abitur number where none is offered);
// the student cannot undo such an edit cell by cell, and may not be able to undo it at all.
bool editsOpen(const MemoryPlan& start, const nlohmann::json& valid, const nlohmann::json& edited) {
  for (const auto& [fach, plan] : edited["plan"].items()) {
    const std::vector<std::string> was = split(valid["plan"][fach].get<std::string>()), now = split(plan);
    const int row = start.RowOf(fach);
    for (int c = 0; c < 7; ++c)
      if (was[static_cast<size_t>(c)] != now[static_cast<size_t>(c)] && (row < 0 || start.Frozen(row, c + 1)))
        return false;
  }
  return true;
}

struct Outcome {
  bool repaired;
  bool open;     // every edited cell open to a click
  double ratio;  // changed cells per edit
  double seconds, processorSeconds;
};

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5)];
}

void BM_VorschlagKorpus(benchmark::State& state) {
  std::ifstream in(std::string(KESTA_BENCH_DATA_DIR) + "/valid-plans.json");
  const nlohmann::json valid = nlohmann::json::parse(in);
  std::string dir = (std::filesystem::current_path() / "kesta-suggest-XXXXXX").string();
  if (!mkdtemp(dir.data())) {
    state.SkipWithError("no temporary folder");
    return;
  }
  std::vector<Outcome> outcomes;
  Detail detail;
  for (auto _ : state) {
    outcomes.clear();
    std::mt19937 rng(kSeed);
    const int perSchool = kCorpusSize / static_cast<int>(valid.size());
    for (const auto& [school, students] : valid.items()) {
      // The school's broken plans as the students of one class file, each with its edit count.
      nlohmann::json description{{"base", school}, {"students", nlohmann::json::array()}};
      std::vector<int> edits;
      std::vector<nlohmann::json> edited;
      // Twice as many as needed: edits that leave a plan without errors do not count.
      for (int i = 0; i < 2 * perSchool; ++i) {
        const nlohmann::json& student = students[static_cast<size_t>(i) % students.size()];
        edits.push_back(1 + static_cast<int>(rng() % 4));
        nlohmann::json one = broken(student, edits.back(), rng);
        one["ID"] = i + 1;
        edited.push_back(one);
        description["students"].push_back(one);
      }
      const std::string file = dir + "/" + school + ".kst";
      std::filesystem::remove(file);
      BuildPlanningFile(description.dump(), file);
      ScriptedPrompter prompter;
      Clock clock;
      TKestaMessenger katalog;
      TDM dm(prompter, clock);
      MainController main(dm, katalog);
      if (!main.OpenFile(file)) {
        state.SkipWithError("file not opened");
        return;
      }
      for (int i = 0, used = 0; i < 2 * perSchool && used < perSchool; ++i) {
        dm.LocateStudent(i + 1);
        main.LoadStudent();
        const MemoryPlan start = MemoryPlan::FromLoaded(main, katalog);
        if (start.Errors() == 0) continue;  // the edits happened to leave the plan valid
        ++used;
        if (!detail.wanted(school, i + 1)) continue;
        // The budget counts processor time: other programs on the machine must not cut a search short.
        SearchSettings settings;
        settings.processorTime = true;
        settings.seconds = detail.seconds;
        const SearchResult r = FindSuggestion(start, settings);
        const nlohmann::json& validPlan = students[static_cast<size_t>(i) % students.size()];
        outcomes.push_back({r.repaired(), editsOpen(start, validPlan, edited[static_cast<size_t>(i)]),
                            static_cast<double>(r.changes.size()) / edits[static_cast<size_t>(i)], r.seconds,
                            r.processorSeconds});
        detail.write(school, i + 1, validPlan, edited[static_cast<size_t>(i)], r, outcomes.back().open);
      }
    }
  }
  std::filesystem::remove_all(dir);
  std::vector<double> ratios, seconds, processor;
  double repaired = 0, open = 0, openRepaired = 0;
  for (const Outcome& o : outcomes) {
    repaired += o.repaired;
    open += o.open;
    openRepaired += o.open && o.repaired;
    ratios.push_back(o.ratio);
    seconds.push_back(o.seconds);
    processor.push_back(o.processorSeconds);
  }
  state.counters["plans"] = static_cast<double>(outcomes.size());
  state.counters["repaired_share"] = outcomes.empty() ? 0 : repaired / static_cast<double>(outcomes.size());
  state.counters["plans_open"] = open;
  state.counters["repaired_share_open"] = open == 0 ? 0 : openRepaired / open;
  state.counters["median_cells_per_edit"] = percentile(ratios, 0.5);
  state.counters["median_seconds"] = percentile(seconds, 0.5);
  state.counters["p95_seconds"] = percentile(seconds, 0.95);
  state.counters["median_cpu_seconds"] = percentile(processor, 0.5);
  state.counters["p95_cpu_seconds"] = percentile(processor, 0.95);
}
// The corpus is large: one run, whatever the repetitions asked for the other benchmarks.
BENCHMARK(BM_VorschlagKorpus)->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kesta
