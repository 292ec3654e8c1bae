// The proposal search over two seeded corpora built from every sample school's error-free plans
// (bench/data/valid-plans.json):
// - click-broken: each plan after 1 to 8 random actions of the student (clicks on course-type
//   and Abitur cells, Delete, the language lists where open), so a repair by the student's own
//   actions exists. Reports the share repaired, the median and 95th percentile of the search's
//   processor time and the median of changed cells per breaking click.
// - school-changed: each plan in a file the school changed (closed half-years, subjects no
//   longer offered, locked points, a combination rule, the regulation, a begin grade). Reports
//   how many were repaired, how many keep only messages listed as unrepairable with a reason,
//   and how many keep a message neither repaired nor explained.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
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

constexpr int kClickCorpusPerSchool = 64;  // five bases: 320 plans
constexpr unsigned kSeed = 20261213;

nlohmann::json validPlans() {
  std::ifstream in(std::string(KESTA_BENCH_DATA_DIR) + "/valid-plans.json");
  return nlohmann::json::parse(in);
}

// A planning file built from a description and opened as the window opens it.
struct OpenedFile {
  ScriptedPrompter prompter;
  Clock clock;
  TKestaMessenger katalog;
  TDM dm{prompter, clock};
  MainController main{dm, katalog};

  OpenedFile(const nlohmann::json& description, const std::string& path) {
    std::filesystem::remove(path);
    BuildPlanningFile(description.dump(), path);
    if (!main.OpenFile(path)) throw std::runtime_error("file not opened: " + path);
  }
  MemoryPlan student(int id) {
    dm.LocateStudent(id);
    main.LoadStudent();
    return MemoryPlan::FromLoaded(main, katalog);
  }
};

std::string benchFolder() {
  std::string dir = (std::filesystem::current_path() / "kesta-suggest-XXXXXX").string();
  if (!mkdtemp(dir.data())) throw std::runtime_error("no temporary folder");
  return dir;
}

// One random action of the student on an open cell; false when the drawn one was refused.
bool randomAction(MemoryPlan& p, std::mt19937& rng) {
  const int r = static_cast<int>(rng() % static_cast<unsigned>(p.RowCount()));
  const unsigned kind = rng() % 20;
  if (kind < 16) {  // clicks on course types, a few on the Abitur cell
    const int c = kind < 14 ? 1 + static_cast<int>(rng() % 6) : kAbiturCell;
    return !p.Frozen(r, c) && p.Click(r, c);
  }
  if (kind < 18) {
    const int c = 1 + static_cast<int>(rng() % 6);
    return !p.Frozen(r, c) && !p.Cell(r, c).empty() && p.Delete(r, c);
  }
  if (p.Row(r).asString("IstFS") != "J") return false;
  const int c = kind == 18 ? kSequenceCell : kBeginGradeCell;
  const std::vector<std::string>& codes = p.PickCodes(c);
  return !codes.empty() && p.Pick(r, c, codes[rng() % codes.size()]);
}

// The window's budget of processor time; the clock may take longer on a machine shared with
// other work, which the window's stop at twice the budget would cut short.
SearchSettings benchSettings() {
  SearchSettings s;
  s.wallSeconds = 60;
  return s;
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5)];
}

// Optional detail for looking into a corpus (not used by scripts/bench.sh): one JSON line per
// plan to the file KESTA_VORSCHLAG_DETAIL names.
struct Detail {
  std::ofstream out;
  Detail() {
    if (const char* f = getenv("KESTA_VORSCHLAG_DETAIL")) out.open(f, std::ios::app);
  }
  void write(const std::string& corpus, const std::string& what, const SearchResult& r,
             const std::vector<CellChange>& broken = {}) {
    if (!out.is_open()) return;
    nlohmann::json line{
        {"corpus", corpus},       {"what", what},          {"repaired", r.repaired()}, {"before", r.errorsBefore},
        {"after", r.errorsAfter}, {"tried", r.plansTried}, {"timedOut", r.timedOut},   {"cpu", r.processorSeconds}};
    for (const CellChange& c : r.changes) line["changes"].push_back(DescribeChange(c));
    for (const CellChange& c : broken) line["broken"].push_back(DescribeChange(c));
    for (const UnrepairableMessage& u : r.unrepairable) line["unrepairable"].push_back(u.code + ": " + u.reason);
    for (const CheckMessage& m : r.plan.Messages())
      if (m.Gruppe == "B" || m.Gruppe == "S") line["remaining"].push_back(m.Code + " " + m.Text);
    out << line.dump() << std::endl;
  }
};

void BM_VorschlagKlickKorpus(benchmark::State& state) {
  const nlohmann::json valid = validPlans();
  const std::string dir = benchFolder();
  Detail detail;
  std::vector<double> processor, wall, ratios;
  int plans = 0, repaired = 0, flagged = 0;
  // KESTA_VORSCHLAG_PER_SCHOOL=N: a smaller corpus for looking into it.
  const int perSchool =
      getenv("KESTA_VORSCHLAG_PER_SCHOOL") ? atoi(getenv("KESTA_VORSCHLAG_PER_SCHOOL")) : kClickCorpusPerSchool;
  for (auto _ : state) {
    std::mt19937 rng(kSeed);
    for (const auto& [school, students] : valid.items()) {
      nlohmann::json description{{"base", school}, {"students", students}};
      for (size_t i = 0; i < students.size(); ++i) description["students"][i]["ID"] = i + 1;
      OpenedFile file(description, dir + "/" + school + ".kst");
      std::vector<MemoryPlan> starts;
      for (size_t i = 0; i < students.size(); ++i) starts.push_back(file.student(static_cast<int>(i) + 1));
      for (int n = 0, drawn = 0; n < perSchool && drawn < 20 * perSchool; ++drawn) {
        MemoryPlan plan = starts[static_cast<size_t>(drawn) % starts.size()];
        const int clicks = 1 + static_cast<int>(rng() % 8);
        for (int k = 0; k < clicks;)
          if (randomAction(plan, rng)) ++k;
        if (plan.Errors() == 0) continue;  // the clicks happened to leave the plan valid
        ++n;
        const SearchResult r = FindSuggestion(plan, benchSettings());
        ++plans;
        repaired += r.repaired();
        flagged += !r.unrepairable.empty();
        processor.push_back(r.processorSeconds);
        wall.push_back(r.seconds);
        ratios.push_back(static_cast<double>(r.changes.size()) / clicks);
        detail.write("clicks", school + " " + std::to_string(drawn), r,
                     PlanDifferences(starts[static_cast<size_t>(drawn) % starts.size()], plan));
      }
    }
  }
  std::filesystem::remove_all(dir);
  state.counters["plans"] = plans;
  state.counters["repaired_share"] = plans ? static_cast<double>(repaired) / plans : 0;
  state.counters["unrepairable_flagged"] = flagged;
  state.counters["median_cells_per_click"] = percentile(ratios, 0.5);
  state.counters["median_cpu_seconds"] = percentile(processor, 0.5);
  state.counters["p95_cpu_seconds"] = percentile(processor, 0.95);
  state.counters["median_seconds"] = percentile(wall, 0.5);
  state.counters["p95_seconds"] = percentile(wall, 0.95);
}
BENCHMARK(BM_VorschlagKlickKorpus)->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);

// A change the school made to its file, applied to one valid student; false when it does not
// apply to the student.
struct SchoolChange {
  const char* name;
  nlohmann::json tables;
  std::function<bool(nlohmann::json& student)> student;
};

// The subject codes of the student's plan whose description matches.
std::vector<std::string> subjectsWhere(const nlohmann::json& student,
                                       const std::function<bool(const std::string&, const std::string&)>& f) {
  std::vector<std::string> out;
  for (const auto& [fach, plan] : student["plan"].items())
    if (f(fach, plan.get<std::string>())) out.push_back(fach);
  return out;
}

std::vector<std::string> cells(const std::string& plan) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < plan.size()) {
    const size_t end = plan.find(' ', at);
    out.push_back(plan.substr(at, end - at));
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return out;
}

std::string joined(const std::vector<std::string>& c) {
  std::string out;
  for (const std::string& v : c) out += (out.empty() ? "" : " ") + v;
  return out;
}

std::vector<SchoolChange> schoolChanges() {
  using json = nlohmann::json;
  const json efClosed = json::parse(R"({"ABP_Schuldaten":[{"AenderungenErlauben":"3456"}]})");
  auto points = [](json& s, const std::string& fach) {
    for (int q = 1; q <= 4; ++q) s["rows"][fach]["Aendern_Q" + std::to_string(q)] = "0";
  };
  std::vector<SchoolChange> out;
  out.push_back({"EF gesperrt, Projektkurs in EF.1", efClosed, [](json& s) {
                   for (const std::string& px : subjectsWhere(s, [](auto&f, auto&) { return f.rfind("PX", 0) == 0; })) {
                     auto c = cells(s["plan"][px]);
                     c[0] = "M";
                     s["plan"][px] = joined(c);
                     return true;
                   }
                   return false;
                 }});
  out.push_back({"EF gesperrt, Deutsch in EF fehlt", efClosed, [](json& s) {
                   auto c = cells(s["plan"]["D"]);
                   c[0] = c[1] = "-";
                   s["plan"]["D"] = joined(c);
                   return true;
                 }});
  out.push_back({"Deutsch in Q2.2 nicht mehr angeboten", json::parse(R"({"ABP_Faecher":[{"FachKrz":"D","Q4":"N"}]})"),
                 [](json& s) {
                   auto c = cells(s["plan"]["D"]);
                   c[5] = "-";
                   c.resize(6);
                   s["plan"]["D"] = joined(c);
                   return true;
                 }});
  out.push_back({"dritter Leistungskurs mit gesperrten Punkten", json::object(), [points](json& s) {
                   for (const std::string& f : subjectsWhere(s, [](auto&fach, auto&plan) {
                          return (fach == "BI" || fach == "CH") && plan.find("LK") == std::string::npos;
                        })) {
                     auto c = cells(s["plan"][f]);
                     c[2] = c[3] = c[4] = c[5] = "LK";
                     c.resize(6);
                     s["plan"][f] = joined(c);
                     points(s, f);
                     return true;
                   }
                   return false;
                 }});
  out.push_back({"Leistungskurspaar nicht kombinierbar, Punkte gesperrt", json::object(), [points](json& s) {
                   const auto lks = subjectsWhere(
                       s, [](auto&, auto& plan) { return plan.find("LK LK LK LK") != std::string::npos; });
                   if (lks.size() != 2) return false;
                   s["tables"]["ABP_NichtMoeglAbiFachKombi"] =
                       json::array({{{"Fach1_Krz", lks[0]}, {"Fach2_Krz", lks[1]}, {"Phase", "Q1Q4"}, {"Typ", "-"}}});
                   for (const std::string& f : lks) points(s, f);
                   return true;
                 }});
  out.push_back({"andere Prüfungsordnung", json::object(), [](json& s) {
                   static const std::pair<const char*, const char*> swaps[] = {{"APO-GOSt(C)10/G9", "APO-GOSt(B)10/G8"},
                                                                               {"APO-GOSt(B)10/G8", "APO-GOSt(C)10/G9"},
                                                                               {"APO-WBK10-KL", "APO-WBK10-AG"},
                                                                               {"APO-WBK10-AG", "APO-WBK10-KL"}};
                   for (const auto& [from, to] : swaps)
                     if (s.value("PruefOrdnung", "") == from) {
                       s["PruefOrdnung"] = to;
                       return true;
                     }
                   return false;
                 }});
  out.push_back({"Beginnjahrgang der 2. Fremdsprache falsch eingetragen", json::object(), [](json& s) {
                   if (!s["rows"].contains("F")) return false;
                   s["rows"]["F"]["FS_BeginnJg"] = "4";
                   return true;
                 }});
  return out;
}

void BM_VorschlagSchulKorpus(benchmark::State& state) {
  const nlohmann::json valid = validPlans();
  const std::string dir = benchFolder();
  Detail detail;
  int plans = 0, repaired = 0, explained = 0, open = 0, silent = 0;
  std::vector<double> processor;
  for (auto _ : state) {
    int fileNo = 0;
    for (const SchoolChange& change : schoolChanges()) {
      for (const auto& [school, students] : valid.items()) {
        for (const nlohmann::json& valid1 : students) {
          nlohmann::json student = valid1;
          student["ID"] = 1;
          if (!change.student(student)) continue;
          nlohmann::json tables = change.tables;
          if (student.contains("tables")) {
            for (const auto& [t, rows] : student["tables"].items()) tables[t] = rows;
            student.erase("tables");
          }
          const nlohmann::json description{{"base", school}, {"tables", tables}, {"students", {student}}};
          OpenedFile file(description, dir + "/m" + std::to_string(++fileNo) + ".kst");
          const MemoryPlan start = file.student(1);
          if (start.Errors() == 0) continue;
          const SearchResult r = FindSuggestion(start, benchSettings());
          ++plans;
          processor.push_back(r.processorSeconds);
          if (r.repaired())
            ++repaired;
          else if (r.repairedAsFarAsPossible())
            ++explained;
          else
            ++open;
          silent += r.changes.empty() && !r.repaired() && r.unrepairable.empty();
          detail.write("school", std::string(change.name) + " " + school + " " + valid1["Name"].get<std::string>(), r);
        }
      }
    }
  }
  std::filesystem::remove_all(dir);
  state.counters["plans"] = plans;
  state.counters["repaired"] = repaired;
  state.counters["explained"] = explained;
  state.counters["open"] = open;
  state.counters["silent"] = silent;
  state.counters["median_cpu_seconds"] = percentile(processor, 0.5);
  state.counters["p95_cpu_seconds"] = percentile(processor, 0.95);
}
BENCHMARK(BM_VorschlagSchulKorpus)->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kesta
