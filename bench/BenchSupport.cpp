/*
 * Sets up a temporary folder for the run, builds planning files into it on demand, and supplies
 * the two floor measurements and the paired reporting. BenchDir creates the folder on its first
 * call; ClassFile and DurableCommitFloor write into it only when the file is absent, so later
 * calls reuse what is already there. Paired collects times during the loop and turns them into
 * counters in its destructor.
 */
#include "BenchSupport.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>

#include "storage/ConnectionString.h"
#include "storage/PlanningFileBuilder.h"

namespace kesta::bench {

namespace fs = std::filesystem;

const std::string& BenchDir() {
  // The lambda runs once per process: mkdtemp fills in the XXXXXX in place, and a failure aborts.
  // The exit handler calls BenchDir again, which returns the value already stored.
  static const std::string dir = [] {
    std::string pattern = (fs::temp_directory_path() / "kesta-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    std::atexit([] { fs::remove_all(BenchDir()); });
    return pattern;
  }();
  return dir;
}

namespace {

std::string Student(int i) {
  return R"({"Name":"Schüler)" + std::to_string(i) + R"(","Vorname":"Vorname","Klasse":"EF",
    "PruefOrdnung":"APO-GOSt(C)10/G9","plan":{
    "D":"S S S S S S 3","E":"S S LK LK LK LK 1","M":"S S LK LK LK LK 2","BI":"S S S S S S 4","F":"S S - - - -",
    "KU":"M M M M M M","GE":"M M - - ZK ZK","SW":"S S S S S S","PH":"M M M M - -","KR":"M M M M M M",
    "SP":"M M M M M M"},"rows":{"E":{"Sprachenfolge":"1","FS_BeginnJg":"5"},"F":{"Sprachenfolge":"2","FS_BeginnJg":"7"}}})";
}

}  // namespace

std::string ClassDescription(int students) {
  std::string list;
  // Only the first student has no leading comma.
  for (int i = 0; i < students; ++i) list += (i ? "," : "") + Student(i);
  return R"({"base":"gy-g9","students":[)" + list + "]}";
}

std::string ClassFile(int students) {
  const std::string path = BenchDir() + "/class" + std::to_string(students) + ".kst";
  if (!fs::exists(path)) BuildPlanningFile(ClassDescription(students), path);
  return path;
}

DurableCommitFloor::DurableCommitFloor() {
  const std::string path = BenchDir() + "/floor-commit.kst";
  if (!fs::exists(path)) BuildPlanningFile(ClassDescription(0), path);
  c_.setConnectionString(PlanningConnectionString(path, kPlanningPassword));
  c_.open();
  c_.execute("create table if not exists floor_commit (x integer)");
}

void DurableCommitFloor::Commit() {
  InTransaction(c_, [&] { c_.execute("insert into floor_commit values (1)"); });
}

void KeyDerivation() {
  Connection c;
  c.setConnectionString(PlanningConnectionString(ClassFile(0), kPlanningPassword));
  c.setMode(ShareMode::Shared);
  c.open();
}

Paired::~Paired() {
  const double n = static_cast<double>(state_.iterations());
  // With no iterations or no floor time, nothing is reported, which also avoids dividing by zero.
  if (n <= 0 || floor_ <= 0) return;
  // For example, with scale 1.5, a floor_ total of 0.1 s over 10 iterations and an offset of
  // 0.020, the floor is 0.035 s, so floor_ms is 35; a work_ total of 0.07 s then gives a ratio of
  // 0.2.
  const double floor = scale_ * floor_ / n + offset_;  // seconds per iteration
  state_.counters["floor_ms"] = floor * 1e3;
  state_.counters["ratio"] = work_ / n / floor;
}

}  // namespace kesta::bench
