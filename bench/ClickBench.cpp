// One click in the course-plan grid on a full plan in a real planning file, as the window runs it:
// step, post with the cascades, time stamp, check, stored counts and message rows. Paired with
// one durable commit, the least a stored click can cost.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>

#include "BenchSupport.h"
#include "check/KestaMessenger.h"
#include "control/GridController.h"
#include "control/MainController.h"
#include "storage/PlanningFileBuilder.h"
#include "workspace/DataModule.h"

namespace kesta {
namespace {

using namespace kesta::bench;

// A grammar-school student (G9) with a complete course of study.
const char* const kVollerPlan = R"({"base":"gy-g9","students":[{"ID":1,"Name":"Berger","Vorname":"Lena","Klasse":"EF",
  "PruefOrdnung":"APO-GOSt(C)10/G9",
  "plan":{"D":"S S S S S S 3","E":"S S LK LK LK LK 1","M":"S S LK LK LK LK 2","F":"S S S S S M","L":"S S - - - -",
          "KU":"M M M M M M","GE":"M M - - ZK ZK","SW":"S S S S S S 4","PL":"M M M M - -","BI":"S S S S S M",
          "PH":"M M M M - -","CH":"S S - - - -","IF":"M M - - - -","KR":"M M M M M M","SP":"M M M M M M",
          "PXBI":"- - M M - -"},
  "rows":{"E":{"Sprachenfolge":"1","FS_BeginnJg":"5"},"F":{"Sprachenfolge":"2","FS_BeginnJg":"7"},
          "L":{"Sprachenfolge":"3","FS_BeginnJg":"9"}}}]})";

int countCommit(void* commits) {
  ++*static_cast<long long*>(commits);
  return 0;
}

// Each iteration is one right click on Q1.1 of biology, which steps the course type in turn and
// carries it into Q1.2 .. Q2.2 and the Abitur number.
void Clicks(benchmark::State& state, const std::string& file, long long studentId) {
  ScriptedPrompter prompter;
  Clock clock;
  TKestaMessenger katalog;
  TDM dm(prompter, clock);
  MainController main(dm, katalog);
  if (!main.OpenFile(file) || !dm.LocateStudent(studentId)) {
    state.SkipWithError("file not opened");
    return;
  }
  main.LoadStudent();
  GridController grid(main);
  DurableCommitFloor floor;
  long long commits = 0;
  {
    Paired paired(state);
    sqlite3_commit_hook(dm.conABP.handle(), countCommit, &commits);
    for (auto _ : state)
      paired.Iteration(
          [&] {
            if (grid.CycleCourseType("BI", 3) != Outcome::Done) state.SkipWithError("the click was not stored");
          },
          [&] { floor.Commit(); });
    sqlite3_commit_hook(dm.conABP.handle(), nullptr, nullptr);
  }
  state.counters["commits_per_click"] = static_cast<double>(commits) / static_cast<double>(state.iterations());
}

void BM_KlickImKursplan(benchmark::State& state) {
  const std::string file = BenchDir() + "/student.kst";
  BuildPlanningFile(kVollerPlan, file);
  Clicks(state, file, 1);
}
BENCHMARK(BM_KlickImKursplan)->Unit(benchmark::kMillisecond)->UseManualTime();

// The same click on one student of a class file of 3,000: the cost must not grow with the class.
void BM_KlickInKlassendatei(benchmark::State& state) { Clicks(state, ClassFile(3000), 1); }
BENCHMARK(BM_KlickInKlassendatei)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
}  // namespace kesta
