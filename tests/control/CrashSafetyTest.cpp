#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "control/MainController.h"
#include "output/SendBackPackage.h"
#include "storage/Dataset.h"
#include "storage/Platform.h"
#include "support/LoadedStudent.h"
#include "support/PlanningFiles.h"
#include "support/StudentDescription.h"
#include "support/TempDir.h"

using namespace kesta;
using namespace kesta::test;
namespace fs = std::filesystem;

namespace {

const std::string kPlan =
    StudentDescription::Lena().student(R"({"PruefOrdnung":null})").without("F").plan(R"({"BI":"S S - - - -"})");

// Starts kesta-cli with the arguments and kills it after the given delay; true when it was
// killed before it ended by itself.
bool runAndKill(const std::vector<std::string>& args, std::chrono::microseconds delay) {
  pid_t child = fork();
  if (child == 0) {
    std::vector<char*> argv;
    std::string cli = KESTA_CLI_PATH;
    argv.push_back(cli.data());
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    (void)!freopen("/dev/null", "w", stdout);
    (void)!freopen("/dev/null", "w", stderr);
    execv(cli.c_str(), argv.data());
    _exit(127);
  }
  std::this_thread::sleep_for(delay);
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  return WIFSIGNALED(status);
}

// The plan as text, or "" when the file does not open; integrity is checked on the way.
std::string planOf(const std::string& file, bool& intact) {
  intact = false;
  try {
    auto c = OpenPlanningFile(file);
    Dataset check(*c);
    check.setSql("PRAGMA integrity_check");
    check.open();
    intact = check.asString(check.fieldNames().front()) == "ok";
    Dataset q(*c);
    q.setSql(
        "select FachKrz, Kursart_E1, Kursart_E2, Kursart_Q1, Kursart_Q2, Kursart_Q3, Kursart_Q4, AbiturFach "
        "from ABP_SchuelerFaecher order by FachKrz");
    q.open();
    std::string plan;
    for (q.first(); !q.eof(); q.next()) {
      for (const std::string& f : q.fieldNames()) plan += q.asString(f) + ",";
      plan += ";";
    }
    return plan;
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace

// Killing the program at any moment of a click leaves the plan as it was before or after it.
TEST(CrashSafety, AKilledClickLeavesTheStateBeforeOrAfter) {
  TempDir dir;
  const std::string original = MakePlanningFile(dir.path(), "orig.kst", kPlan);
  // Complete the rows once, so that only the click itself changes the plan.
  ASSERT_EQ(RunCli("act " + ShellQuote(original)), 0);
  bool intact;
  const std::string before = planOf(original, intact);
  const std::string afterFile = dir.file("after.kst");
  fs::copy_file(original, afterFile);
  ASSERT_EQ(RunCli("act " + ShellQuote(afterFile) + " click:Q1:BI"), 0);
  const std::string after = planOf(afterFile, intact);
  ASSERT_NE(before, after);

  std::mt19937 random(20261212);
  std::uniform_int_distribution<int> delay(0, 400000);
  int killed = 0;
  for (int run = 0; run < 120; ++run) {
    const std::string work = dir.file("work.kst");
    fs::remove(work);
    fs::remove(work + "-journal");
    fs::copy_file(original, work);
    killed += runAndKill({"act", work, "click:Q1:BI"}, std::chrono::microseconds(delay(random)));
    const std::string plan = planOf(work, intact);
    ASSERT_TRUE(intact) << "run " << run;
    ASSERT_TRUE(plan == before || plan == after) << "run " << run;
  }
  EXPECT_GT(killed, 0);
}

// Killing the packing step leaves either the planning file or a complete package of it.
TEST(CrashSafety, AKilledPackLeavesTheFileOrItsPackage) {
  TempDir dir;
  const std::string original = MakePlanningFile(dir.path(), "orig.kst", kPlan);
  bool intact;
  const std::string plan = planOf(original, intact);
  std::mt19937 random(7);
  std::uniform_int_distribution<int> delay(0, 60000);
  for (int run = 0; run < 60; ++run) {
    const std::string work = dir.file("Plan.kst");
    for (const auto& e : fs::directory_iterator(dir.path()))
      if (e.path().filename() != "orig.kst") fs::remove_all(e.path());
    fs::copy_file(original, work);
    runAndKill({"pack", work}, std::chrono::microseconds(delay(random)));
    UnpackFile(work);
    ASSERT_EQ(planOf(work, intact), plan) << "run " << run;
    ASSERT_TRUE(intact) << "run " << run;
  }
}

// Killing the schema upgrade leaves the old or the upgraded file, never a half-upgraded one.
TEST(CrashSafety, AKilledUpgradeLeavesTheOldOrTheNewSchema) {
  TempDir dir;
  const std::string original = MakePlanningFile(
      dir.path(), "orig.kst",
      R"({"base":"gy-g9","legacy":true,"version":"20080101","students":[{"Name":"A","Vorname":"B"}]})");
  std::mt19937 random(11);
  std::uniform_int_distribution<int> delay(0, 150000);
  for (int run = 0; run < 60; ++run) {
    const std::string work = dir.file("work.kst");
    fs::remove(work);
    fs::remove(work + "-journal");
    fs::copy_file(original, work);
    runAndKill({"check", work}, std::chrono::microseconds(delay(random)));
    auto c = OpenPlanningFile(work);
    Dataset check(*c);
    check.setSql("PRAGMA integrity_check");
    check.open();
    ASSERT_EQ(check.asString(check.fieldNames().front()), "ok") << "run " << run;
    Dataset version(*c);
    version.setSql("select Version from ABP_Version");
    version.open();
    const bool upgraded = version.asString("Version") == "20130220";
    ASSERT_EQ(upgraded, c->columnNames("ABP_Schueler").size() > 30) << "run " << run;
    ASSERT_EQ(upgraded, c->tableExists("ABP_SchuelerFaecherSicherung")) << "run " << run;
  }
}

// A full disk at any step of the upgrade of an old file (the free space ends after so many
// bytes) leaves the file old or new, never half-upgraded: the student reads the German reason,
// and once there is space again the next opening upgrades the file and finds its data.
TEST(CrashSafety, AFullDiskDuringTheUpgradeLeavesTheOldOrTheNewSchema) {
  TempDir dir;
  const std::string original = MakePlanningFile(dir.path(), "orig.kst", R"({"base":"gy-g9","legacy":true,
      "version":"20080101","students":[{"Name":"Alt","Vorname":"Ann","plan":{"D":"S S S S S S","M":"S S S S S S"}}]})");
  // The columns of every table, before and after a complete upgrade.
  auto columnsOf = [](const std::string& file) {
    auto c = OpenPlanningFile(file);
    std::string all;
    for (const char* t : {"ABP_Schuldaten", "ABP_Schueler", "ABP_Faecher", "ABP_SchuelerFaecher",
                          "ABP_SchuelerFehlermeldungen", "ABP_SchuelerFaecherSicherung"}) {
      all += std::string(t) + ":";
      for (const std::string& column : c->columnNames(t)) all += column + ",";
      all += "\n";
    }
    return all;
  };
  const std::string oldColumns = columnsOf(original);
  const std::string reference = dir.file("reference.kst");
  fs::copy_file(original, reference);
  {
    ScriptedPrompter prompter;
    Clock clock;
    TDM dm(prompter, clock);
    ASSERT_TRUE(dm.OpenPlanningFile(reference));
  }
  const std::string newColumns = columnsOf(reference);
  ASSERT_NE(oldColumns, newColumns);

  int refused = 0;
  for (long long freeBytes : {0, 1024, 2048, 4096, 6144, 8192, 12288, 16384, 24576, 32768, 49152, 65536, 131072}) {
    const std::string work = dir.file("work.kst");
    fs::remove(work);
    fs::copy_file(original, work);
    {
      platform::FaultyEnv fullDisk({freeBytes, nullptr});
      WindowObjects w(nullptr, fullDisk);
      if (!w.main.Start(work)) {
        ++refused;
        ASSERT_EQ(w.prompter.shown.size(), 1u) << freeBytes;
        EXPECT_NE(w.prompter.shown[0].text.find("kein Platz mehr frei"), std::string::npos)
            << freeBytes << ": " << w.prompter.shown[0].text;
      }
    }
    {
      auto c = OpenPlanningFile(work);
      ASSERT_EQ(Scalar(*c, "PRAGMA integrity_check"), "ok") << freeBytes;
      const bool upgraded = Scalar(*c, "select Version from ABP_Version") == "20130220";
      c.reset();
      ASSERT_EQ(columnsOf(work), upgraded ? newColumns : oldColumns) << freeBytes;
    }
    WindowObjects w;
    ASSERT_TRUE(w.main.Start(work)) << freeBytes << ": " << (w.prompter.shown.empty() ? "" : w.prompter.shown[0].text);
    EXPECT_EQ(w.dm.Student("Name"), "Alt") << freeBytes;
    EXPECT_EQ(PlanNotation(w.dm.conABP, "M"), "S S S S S S") << freeBytes;
  }
  EXPECT_GT(refused, 3) << "the free space must run out during the upgrade";
}
