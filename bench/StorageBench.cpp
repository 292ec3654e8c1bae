// Opening, upgrading and compacting planning files, beside the two floors they stand on: one
// durable commit on the same disk and one SQLCipher key derivation.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "storage/Compaction.h"
#include "storage/Connection.h"
#include "storage/ConnectionString.h"
#include "storage/PlanningFileBuilder.h"
#include "workspace/DataModule.h"

namespace kesta {
namespace {

namespace fs = std::filesystem;

// A folder under the system's temporary folder (TMPDIR chooses the disk), removed at exit.
const std::string& BenchDir() {
  static const std::string dir = [] {
    std::string pattern = (fs::temp_directory_path() / "kesta-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    std::atexit([] { fs::remove_all(BenchDir()); });
    return pattern;
  }();
  return dir;
}

std::string Student(int i) {
  return R"({"Name":"Schüler)" + std::to_string(i) + R"(","Vorname":"Vorname","Klasse":"EF","plan":{
    "D":"S S S S S S 3","E":"S S LK LK LK LK 1","M":"S S LK LK LK LK 2","BI":"S S S S S S 4","F":"S S - - - -",
    "KU":"M M M M M M","GE":"M M - - ZK ZK","SW":"S S S S S S","PH":"M M M M - -","KR":"M M M M M M",
    "SP":"M M M M M M"},"rows":{"E":{"Sprachenfolge":"1","FS_BeginnJg":"5"},"F":{"Sprachenfolge":"2","FS_BeginnJg":"7"}}})";
}

std::string MakeFile(const std::string& name, const std::string& options, int students) {
  std::string list;
  for (int i = 0; i < students; ++i) list += (i ? "," : "") + Student(i);
  const std::string path = BenchDir() + "/" + name;
  if (!fs::exists(path)) BuildPlanningFile(R"({"base":"gy-g9")" + options + R"(,"students":[)" + list + "]}", path);
  return path;
}

void BM_FloorDurableCommit(benchmark::State& state) {
  const std::string path = BenchDir() + "/plain.db";
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db, "PRAGMA synchronous=FULL; create table if not exists t(x)", nullptr, nullptr, nullptr);
  for (auto _ : state) sqlite3_exec(db, "begin; insert into t values (1); commit;", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}
BENCHMARK(BM_FloorDurableCommit)->Unit(benchmark::kMillisecond);

void BM_FloorKeyDerivation(benchmark::State& state) {
  const std::string path = MakeFile("tiny.kst", "", 0);
  for (auto _ : state) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_exec(db, "PRAGMA key='KWTrmE+D'; select count(*) from sqlite_master;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
}
BENCHMARK(BM_FloorKeyDerivation)->Unit(benchmark::kMillisecond);

void BM_OpenCurrentFile(benchmark::State& state) {
  const std::string path = MakeFile("current.kst", "", 1);
  ScriptedPrompter prompter;
  Clock clock;
  for (auto _ : state) {
    TDM dm(prompter, clock);
    if (!dm.OpenPlanningFile(path)) state.SkipWithError("open failed");
  }
}
BENCHMARK(BM_OpenCurrentFile)->Unit(benchmark::kMillisecond);

void BM_OpenAndUpgradeLegacyFile(benchmark::State& state) {
  const std::string legacy = MakeFile("legacy.kst", R"(,"legacy":true,"version":"20080101")", 1);
  const std::string work = BenchDir() + "/legacy-work.kst";
  ScriptedPrompter prompter;
  Clock clock;
  for (auto _ : state) {
    state.PauseTiming();
    fs::copy_file(legacy, work, fs::copy_options::overwrite_existing);
    state.ResumeTiming();
    TDM dm(prompter, clock);
    if (!dm.OpenPlanningFile(work) || !dm.UpgradedOnLastOpen) state.SkipWithError("upgrade failed");
  }
}
BENCHMARK(BM_OpenAndUpgradeLegacyFile)->Unit(benchmark::kMillisecond);

void BM_CompactClassFileOf30(benchmark::State& state) {
  const std::string cls = MakeFile("class30.kst", "", 30);
  const std::string work = BenchDir() + "/class30-work.kst";
  for (auto _ : state) {
    state.PauseTiming();
    fs::copy_file(cls, work, fs::copy_options::overwrite_existing);
    state.ResumeTiming();
    if (!CompactPlanningFile(work, kPlanningPassword).ok) state.SkipWithError("compaction failed");
  }
}
BENCHMARK(BM_CompactClassFileOf30)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kesta
