// Opening, upgrading, reducing and building planning files, each paired with the floor it
// stands on: one durable commit on the same disk or one SQLCipher key derivation.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "BenchSupport.h"
#include "storage/Compaction.h"
#include "storage/Connection.h"
#include "storage/ConnectionString.h"
#include "storage/PlanningFileBuilder.h"
#include "workspace/DataModule.h"

namespace kesta {
namespace {

namespace fs = std::filesystem;
using namespace kesta::bench;

void BM_FloorDurableCommit(benchmark::State& state) {
  DurableCommitFloor floor;
  for (auto _ : state) floor.Commit();
}
BENCHMARK(BM_FloorDurableCommit)->Unit(benchmark::kMillisecond);

void BM_FloorKeyDerivation(benchmark::State& state) {
  for (auto _ : state) KeyDerivation();
}
BENCHMARK(BM_FloorKeyDerivation)->Unit(benchmark::kMillisecond);

// The whole opening sequence of a file of N students; the floor is the open target itself,
// 1.5 key derivations + 20 ms, with the derivation measured in turn with each opening.
void BM_Oeffnen(benchmark::State& state) {
  const std::string path = ClassFile(static_cast<int>(state.range(0)));
  ScriptedPrompter prompter;
  Clock clock;
  {
    TDM warm(prompter, clock);
    warm.OpenPlanningFile(path);  // the first opening normalises; the figure is for every later one
  }
  Paired paired(state, 1.5, 0.020);
  for (auto _ : state)
    paired.Iteration(
        [&] {
          TDM dm(prompter, clock);
          if (!dm.OpenPlanningFile(path)) state.SkipWithError("open failed");
        },
        KeyDerivation);
}
BENCHMARK(BM_Oeffnen)->Arg(1)->Arg(300)->Arg(3000)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_OpenAndUpgradeLegacyFile(benchmark::State& state) {
  const std::string legacy = BenchDir() + "/legacy.kst";
  if (!fs::exists(legacy))
    BuildPlanningFile(R"({"base":"gy-g9","legacy":true,"version":"20080101","students":[{"Name":"A","Vorname":"B"}]})",
                      legacy);
  const std::string work = BenchDir() + "/legacy-work.kst";
  ScriptedPrompter prompter;
  Clock clock;
  Paired paired(state, 1.5, 0.020);
  for (auto _ : state) {
    fs::copy_file(legacy, work, fs::copy_options::overwrite_existing);
    paired.Iteration(
        [&] {
          TDM dm(prompter, clock);
          if (!dm.OpenPlanningFile(work) || !dm.UpgradedOnLastOpen) state.SkipWithError("upgrade failed");
        },
        KeyDerivation);
  }
}
BENCHMARK(BM_OpenAndUpgradeLegacyFile)->Unit(benchmark::kMillisecond)->UseManualTime();

// Marks in a system-call trace where a reduction begins and ends (scripts/bench.sh counts the
// syncs between them); costs one failing access() each.
void TraceMark(const char* what) { (void)::access((BenchDir() + "/" + what).c_str(), F_OK); }

// A class file of N students reduced to the first student's own file (statements, compaction
// into a new file, atomic replace), beside one key derivation: the reduction derives the key
// for the source and for the copy, so two derivations are its floor.
void BM_Reduktion(benchmark::State& state) {
  const std::string cls = ClassFile(static_cast<int>(state.range(0)));
  const std::string work = BenchDir() + "/reduce-work.kst";
  Paired paired(state, 2.0);
  for (auto _ : state) {
    fs::copy_file(cls, work, fs::copy_options::overwrite_existing);
    Connection c;
    c.setConnectionString(PlanningConnectionString(work, kPlanningPassword));
    c.open();
    paired.Iteration(
        [&] {
          TraceMark("reduction-begins");
          SingleStudentResult r = MakeSingleStudentFile(c, 1, 0, 1, "A", "B", "EF", false);
          TraceMark("reduction-ends");
          if (!r.compaction.ok) state.SkipWithError("reduction failed");
        },
        KeyDerivation);
  }
}
BENCHMARK(BM_Reduktion)->Arg(300)->Arg(3000)->Unit(benchmark::kMillisecond)->UseManualTime();

// make-file for a class of N students (description parsed, rows merged, file written).
void BM_MakeFile(benchmark::State& state) {
  const std::string description = ClassDescription(static_cast<int>(state.range(0)));
  const std::string out = BenchDir() + "/made.kst";
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(out);
    state.ResumeTiming();
    BuildPlanningFile(description, out);
  }
}
BENCHMARK(BM_MakeFile)->Arg(300)->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace kesta
