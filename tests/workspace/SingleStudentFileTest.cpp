/*
 * Checks two operations on planning files: reducing a class file to one student, which also
 * compacts the copy and names it after that student, and compacting a file in place behind a
 * ".sav" backup. Each test builds a fresh file from the class description in a temporary
 * directory, runs the operation, then compares bytes on disk or reopens the file and queries its
 * tables. The failure cases check that the original bytes and any older backup survive untouched.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "storage/Compaction.h"
#include "storage/ConnectionString.h"
#include "storage/Platform.h"
#include "support/PlanningFiles.h"
#include "support/TempDir.h"
#include "workspace/DataModule.h"

using namespace kesta;
using namespace kesta::test;
namespace fs = std::filesystem;

namespace {

// Three students of one class plus one counsellor row; student 1 has a slash in the class name and
// a stored point value, and student 2 has a language sequence row, so the tests can see which rows
// and values the reduction removes.
const char* const kClass = R"({"base":"gy-g9","tables":{"ABP_Lehrer":[{"Name":"Frau Beispiel","Kennwort":"x"}]},
  "students":[
    {"ID":1,"Name":"Alt","Vorname":"Ann","Klasse":"EF/a","plan":{"D":"S S S S S S"},"rows":{"D":{"Punkte_E1":"12"}}},
    {"ID":2,"Name":"Berg","Vorname":"Bo","Klasse":"EF","plan":{"M":"S S S S S S"},
     "sequence":[{"FachKrz":"E","StatistikKrz":"E5","Reihenfolge":"1","JahrgangVon":5,"AbschnittVon":1}]},
    {"ID":3,"Name":"Cem","Vorname":"Can","Klasse":"EF","plan":{"M":"S S S S S S"}}]})";

}  // namespace

TEST(SingleStudentFile, KeepsOneStudentCompactsAndRenames) {
  TempDir dir;
  std::string file = MakePlanningFile(dir.path(), "klasse.kst", kClass);
  ScriptedPrompter prompter;
  Clock clock;
  TDM dm(prompter, clock);
  ASSERT_TRUE(dm.OpenPlanningFile(file));
  // The class "EF/a" becomes "EF_a" in the new name, giving Alt_Ann_EF_a.kst in the same
  // directory.
  std::string reduced = dm.MakeSingleStudentFile(1, 0, 2, "Alt", "Ann", "EF/a", true);
  EXPECT_EQ(reduced, dir.file("Alt_Ann_EF_a.kst"));
  // The reduced file takes the place of the class file, so the old name is gone rather than left
  // beside the new one.
  EXPECT_FALSE(fs::exists(file));
  EXPECT_FALSE(fs::exists(dir.file("klasse.sav"))) << "the backup goes once the new file is in place";
  EXPECT_TRUE(prompter.shown.empty());

  // Only student 1 remains; the other students' subject rows, every language sequence row and the
  // counsellors are dropped, and stored points are cleared.
  ASSERT_TRUE(dm.OpenPlanningFile(reduced));
  Connection& c = dm.conABP;
  EXPECT_EQ(Scalar(c, "select group_concat(ID) from ABP_Schueler"), "1");
  EXPECT_EQ(Scalar(c, "select count(*) from ABP_SchuelerFaecher where Schueler_ID<>1"), "0");
  EXPECT_EQ(Scalar(c, "select count(*) from ABP_SchuelerSprachenfolge"), "0");
  EXPECT_EQ(Scalar(c, "select count(*) from ABP_Lehrer"), "0");
  EXPECT_EQ(Scalar(c, "select count(*) from ABP_SchuelerFaecher where Punkte_E1 is not null"), "0");
  EXPECT_EQ(Scalar(c, "select Schulnr || '/' || AenderungenErlauben from ABP_Schuldaten"), "Kesta0/23456");
}

TEST(SingleStudentFile, AnExistingTargetNameIsNeverOverwritten) {
  TempDir dir;
  std::string file = MakePlanningFile(dir.path(), "klasse.kst", kClass);
  // A file that already has the target name forces the reduction to keep the class file's name.
  std::ofstream(dir.file("Berg_Bo_EF.kst")) << "older work";
  ScriptedPrompter prompter;
  Clock clock;
  TDM dm(prompter, clock);
  ASSERT_TRUE(dm.OpenPlanningFile(file));
  std::string reduced = dm.MakeSingleStudentFile(2, 0, 1, "Berg", "Bo", "EF", true);
  EXPECT_EQ(reduced, file) << "the reduced file keeps its name";
  EXPECT_EQ(FileBytes(dir.file("Berg_Bo_EF.kst")), "older work");
  ASSERT_TRUE(dm.OpenPlanningFile(reduced));
  EXPECT_EQ(Scalar(dm.conABP, "select group_concat(ID) from ABP_Schueler"), "2");
}

TEST(Compaction, ALockedOrReadOnlyFileStaysAsItWasWithItsBackup) {
  TempDir dir;
  std::string file = MakePlanningFile(dir.path(), "k.kst", kClass);
  std::string before = FileBytes(file);
  {
    auto holder = OpenPlanningFile(file);  // another user of the file
    CompactionResult r = CompactPlanningFile(file, kPlanningPassword);
    EXPECT_FALSE(r.ok);
    // rfind with position 0 can only match at the start, so this checks that the message begins
    // with the prefix.
    EXPECT_EQ(r.message.rfind("Fehler beim Komprimieren: ", 0), 0u) << r.message;
  }
  // After the other connection closes, both the file and the backup written before the failure
  // hold the original bytes.
  EXPECT_EQ(FileBytes(file), before);
  EXPECT_EQ(FileBytes(dir.file("k.sav")), before);

  // A read-only file makes compaction fail with an empty message, and the backup from the first
  // attempt stays on disk.
  ASSERT_EQ(chmod(file.c_str(), 0444), 0);
  CompactionResult r = CompactPlanningFile(file, kPlanningPassword);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.message.empty()) << "fails without a message: " << r.message;
  EXPECT_EQ(FileBytes(file), before);
  EXPECT_TRUE(fs::exists(dir.file("k.sav")));
  ASSERT_EQ(chmod(file.c_str(), 0644), 0);

  // With write access restored, compaction succeeds, removes its backup and keeps all three
  // students.
  r = CompactPlanningFile(file, kPlanningPassword);
  EXPECT_TRUE(r.ok);
  EXPECT_FALSE(fs::exists(dir.file("k.sav")));
  auto c = OpenPlanningFile(file);
  EXPECT_EQ(Scalar(*c, "select count(*) from ABP_Schueler"), "3");
}

// The backup is written completely, flushed and checked before the file is touched: a backup that
// fails (the disk full part-way, a failing flush) leaves the file and an older backup as they were.
TEST(Compaction, ABackupThatFailsLeavesTheFileAndTheOlderBackup) {
  using platform::Op;
  const struct {
    const char* what;
    long long freeBytes;
    Op failing;
    const char* german;
  } cases[] = {
      {"disk full at once", 0, Op::Lock, "kein Platz mehr frei"},
      {"disk full part-way", 20000, Op::Lock, "kein Platz mehr frei"},
      {"flush fails", -1, Op::Sync, "Datenträger einen Fehler gemeldet"},
  };
  // Each case starts from a fresh directory holding the file and a hand-written older backup to
  // compare against.
  for (const auto& c : cases) {
    TempDir dir;
    const std::string file = MakePlanningFile(dir.path(), "k.kst", kClass);
    std::ofstream(dir.file("k.sav")) << "an older backup";
    const std::string before = FileBytes(file);
    CompactionResult r;
    {
      // Each case pairs a free-byte figure with the operation that returns EIO, while every other
      // operation returns 0. The environment lives only for the call, so the checks below see the
      // real filesystem.
      platform::FaultyEnv faults({c.freeBytes, [&](Op op, const std::string&) { return op == c.failing ? EIO : 0; }});
      r = CompactPlanningFile(file, kPlanningPassword, faults);
    }
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_NE(r.message.find("Sicherungskopie"), std::string::npos) << c.what << ": " << r.message;
    EXPECT_NE(r.message.find(c.german), std::string::npos) << c.what << ": " << r.message;
    EXPECT_EQ(FileBytes(file), before) << c.what;
    EXPECT_EQ(FileBytes(dir.file("k.sav")), "an older backup") << c.what;
    EXPECT_FALSE(fs::exists(dir.file("k.sav.part"))) << c.what;
  }
}

// The compacted file keeps the mode of the file it replaces.
TEST(Compaction, KeepsTheFileMode) {
  // The two modes are 0600 and 0640, so a fixed mode for the new file could not pass both.
  for (fs::perms mode : {fs::perms::owner_read | fs::perms::owner_write,
                         fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read}) {
    TempDir dir;
    const std::string file = MakePlanningFile(dir.path(), "k.kst", kClass);
    fs::permissions(file, mode);
    ASSERT_TRUE(CompactPlanningFile(file, kPlanningPassword).ok);
    EXPECT_EQ(fs::status(file).permissions(), mode);
  }
}
