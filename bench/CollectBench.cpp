// Collecting 300 returned planning files, beside its floor: the key derivation of the same 300
// files through the same worker pool (each file must be decrypted at least once).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "control/ParallelWorkers.h"
#include "control/ReturnedFiles.h"
#include "control/YearGroup.h"
#include "output/CourseDemand.h"
#include "storage/PlanningFileBuilder.h"

namespace kesta {
namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 300;

// 300 returned files with a whole course of study each, in a folder beside the build, removed at exit.
const std::vector<std::string>& ReturnedFiles() {
  static const std::vector<std::string> files = [] {
    static std::string dir = (fs::current_path() / "kesta-collect-bench-XXXXXX").string();
    if (!mkdtemp(dir.data())) std::abort();
    std::atexit([] { fs::remove_all(dir); });
    const std::string first = dir + "/000.kst";
    BuildPlanningFile(R"({"base":"gy-g9","students":[{"Name":"Schüler","Vorname":"Vorname","Klasse":"Q1",
      "plan":{"D":"S S S S S S 3","E":"S S LK LK LK LK 1","M":"S S LK LK LK LK 2","BI":"S S S S S S 4",
              "F":"S S - - - -","KU":"M M M M M M","GE":"M M - - ZK ZK","SW":"S S S S S S","PH":"M M M M - -",
              "KR":"M M M M M M","SP":"M M M M M M"},
      "rows":{"E":{"Sprachenfolge":"1","FS_BeginnJg":"5"},"F":{"Sprachenfolge":"2","FS_BeginnJg":"7"}}}]})",
                      first);
    std::vector<std::string> all{first};
    for (int i = 1; i < kFiles; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "/%03d.kst", i);
      fs::copy_file(first, dir + name);
      all.push_back(dir + name);
    }
    return all;
  }();
  return files;
}

void BM_FloorKeyDerivationOf300Files(benchmark::State& state) {
  const std::vector<std::string>& files = ReturnedFiles();
  for (auto _ : state) {
    RunInWorkers(
        files.size(),
        [&](size_t i) {
          sqlite3* db = nullptr;
          sqlite3_open_v2(files[i].c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
          const int rc =
              sqlite3_exec(db, "PRAGMA key='KWTrmE+D'; select count(*) from sqlite_master;", nullptr, nullptr, nullptr);
          sqlite3_close(db);
          return rc == SQLITE_OK ? 0 : 1;
        },
        1);
  }
}
BENCHMARK(BM_FloorKeyDerivationOf300Files)->Unit(benchmark::kMillisecond)->Iterations(1);

// Reads every file as `kesta-cli collect` does and writes the overview and the demand.
void BM_Collect300ReturnedFiles(benchmark::State& state) {
  const std::vector<std::string>& files = ReturnedFiles();
  const std::string out = fs::path(files.front()).parent_path().string();
  for (auto _ : state) {
    const std::vector<ReturnedFile> collected = CollectReturnedFiles(files, false);
    for (const ReturnedFile& f : collected)
      if (!f.Read()) state.SkipWithError(f.problem.c_str());
    // The copies are one student's file: related, they are one student and 299 duplicates.
    const std::vector<ReturnedFile> rows = RelateReturns(collected, nullptr);
    const std::vector<XlsSheet> plan = DemandSheets(rows, ComputeDemand(rows, OfferOf(rows, nullptr)), {}, nullptr);
    std::vector<XlsSheet> sheets{{"Übersicht", OverviewGrid(rows), {"Letzte Änderung"}, {"Schüler-ID"}}};
    sheets.insert(sheets.end(), plan.begin(), plan.end());
    WriteXlsFile(out + "/overview.xls", sheets);
    WriteCsvFile(out + "/demand.csv", StackSheets(plan));
  }
  // Peak memory: this process plus, at worst, one largest worker per core at the same time.
  rusage self{}, children{};
  getrusage(RUSAGE_SELF, &self);
  getrusage(RUSAGE_CHILDREN, &children);
  const double cores = static_cast<double>(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)));
  state.counters["worker_peak_MB"] = children.ru_maxrss / 1024.0;
  state.counters["tree_peak_MB"] = (self.ru_maxrss + cores * children.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_Collect300ReturnedFiles)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace kesta
