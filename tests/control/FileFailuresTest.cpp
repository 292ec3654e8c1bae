#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

#include "control/GridController.h"
#include "control/MainController.h"
#include "control/UndoHistory.h"
#include "storage/Compaction.h"
#include "storage/Platform.h"
#include "support/LoadedStudent.h"
#include "support/PlanningFiles.h"
#include "support/TempDir.h"

using namespace kesta;
using namespace kesta::test;
namespace fs = std::filesystem;

namespace {

const char* const kOneStudent = R"({"base":"gy-g9","students":[{"ID":1,"Name":"Berger","Vorname":"Lena","Klasse":"EF",
  "plan":{"D":"S S S S S S","E":"S S LK LK LK LK","M":"S S LK LK LK LK","BI":"S S - - - -","SW":"S S S S S S"}}]})";

const char* const kClass = R"({"base":"gy-g9","students":[
  {"ID":1,"Name":"Berger","Vorname":"Lena","Klasse":"EF","plan":{"D":"S S S S S S","BI":"S S - - - -"}},
  {"ID":2,"Name":"Yilmaz","Vorname":"Can","Klasse":"EF","plan":{"D":"S S S S S S","M":"S S S S S S"}}]})";

// The main window's objects; the window takes the file as its editor and writes through env,
// which must outlive it.
struct Window : WindowObjects {
  explicit Window(platform::Env& env = platform::Env::Default()) : WindowObjects(nullptr, env) {
    dm.conABP.setSoleEditor(true);
  }
};

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

// A full disk during a click refuses the click with the German reason; the file keeps the plan
// it had, and the window goes on with it.
TEST(FileFailures, AFullDiskRefusesAClickAndKeepsThePlan) {
  TempDir dir;
  const std::string file = MakePlanningFile(dir.path(), "plan.kst", kOneStudent);
  for (long long freeBytes : {0, 512, 4096}) {
    platform::FaultyEnv faults;
    Window w(faults);
    ASSERT_TRUE(w.main.Start(file)) << w.errors();
    const std::string before = PlanNotation(w.dm.conABP, "BI");
    faults.plan().growthLeft = freeBytes;
    EXPECT_EQ(w.grid.CycleCourseType("BI", 3), Outcome::Failed) << freeBytes;
    faults.plan().growthLeft = -1;
    EXPECT_TRUE(contains(w.errors(), "kein Platz mehr frei")) << freeBytes << ": " << w.errors();
    EXPECT_TRUE(contains(w.errors(), "\"" + file + "\"")) << w.errors();
    EXPECT_EQ(PlanNotation(w.dm.conABP, "BI"), before) << freeBytes;
    // With space again the next click works on the same open file.
    EXPECT_EQ(w.grid.CycleCourseType("BI", 3), Outcome::Done) << freeBytes << w.errors();
    EXPECT_NE(PlanNotation(w.dm.conABP, "BI"), before);
    w.dm.Close();
    fs::remove(file);
    MakePlanningFile(dir.path(), "plan.kst", kOneStudent);
  }
}

// An undo that meets a full disk says which action it could not take back and, after that, why,
// in the same words as any other full disk.
TEST(FileFailures, AFullDiskDuringAnUndoIsToldAsAFullDisk) {
  TempDir dir;
  const std::string file = MakePlanningFile(dir.path(), "plan.kst", kOneStudent);
  platform::FaultyEnv faults;
  Window w(faults);
  ASSERT_TRUE(w.main.Start(file)) << w.errors();
  const std::string before = PlanNotation(w.dm.conABP, "BI");
  ASSERT_EQ(w.grid.CycleCourseType("BI", 3), Outcome::Done) << w.errors();
  const std::string clicked = PlanNotation(w.dm.conABP, "BI");
  faults.plan().growthLeft = 0;
  EXPECT_EQ(Undo(w.main), Outcome::Failed);
  faults.plan().growthLeft = -1;
  EXPECT_TRUE(contains(w.errors(), "Rückgängig machen von")) << w.errors();
  EXPECT_TRUE(contains(w.errors(), "kein Platz mehr frei")) << w.errors();
  EXPECT_EQ(PlanNotation(w.dm.conABP, "BI"), clicked);
  EXPECT_EQ(Undo(w.main), Outcome::Done) << w.errors();
  EXPECT_EQ(PlanNotation(w.dm.conABP, "BI"), before);
}

// Reducing a class file when the disk fills at some step ends in the error box, never in an
// abort; the class file or the reduced file opens afterwards, and a backup left beside it is a
// complete planning file.
TEST(FileFailures, AFullDiskDuringTheReductionOfAClassFileLeavesAnOpenableFile) {
  int refused = 0;
  for (long long freeBytes : {0, 8192, 16384, 32768, 65536, 131072, 262144}) {
    TempDir dir;
    const std::string file = MakePlanningFile(dir.path(), "klasse.kst", kClass);
    platform::FaultyEnv fullDisk({freeBytes, nullptr});
    Window w(fullDisk);
    w.prompter.students = {2};
    w.prompter.answers = {Prompter::Answer::Yes};
    const bool started = w.main.Start(file);
    fullDisk.plan().growthLeft = -1;
    if (!started) {
      ++refused;
      EXPECT_TRUE(contains(w.errors(), "kein Platz mehr frei")) << freeBytes << ": " << w.errors();
    }
    w.dm.Close();
    int files = 0;
    for (const auto& e : fs::directory_iterator(dir.path())) {
      const std::string name = e.path().filename().string();
      if (e.path().extension() != ".kst" && e.path().extension() != ".sav") continue;
      ++files;
      auto c = OpenPlanningFile(e.path().string());
      EXPECT_EQ(Scalar(*c, "PRAGMA integrity_check"), "ok") << freeBytes << " " << name;
      EXPECT_NE(Scalar(*c, "select count(*) from ABP_Schueler where ID=2"), "0") << freeBytes << " " << name;
    }
    EXPECT_GE(files, 1) << freeBytes;
  }
  EXPECT_GT(refused, 1);
}

namespace {

// Runs the body in a child process with a faulting env whose plan may end it at a step; returns
// the child's wait status.
int inChild(const std::function<void(platform::FaultyEnv&)>& body) {
  const pid_t child = fork();
  if (child == 0) {
    platform::FaultyEnv faults;
    body(faults);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, WUNTRACED);
  return status;
}

// The window reduces the class file to Can Yilmaz (ID 2).
void reduceToCan(const std::string& file, platform::Env& env) {
  Window w(env);
  w.prompter.students = {2};
  w.prompter.answers = {Prompter::Answer::Yes};
  w.main.Start(file);
}

// What a compaction leaves beside the file: its copies, an unfinished backup, their journals.
std::vector<std::string> compactionLeftovers(const std::string& folder) {
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    if (name.rfind("TMP", 0) == 0 || contains(name, ".part") || contains(name, "-journal")) left.push_back(name);
  }
  return left;
}

}  // namespace

// A reduction killed at any step of its compaction leaves its copy or its unfinished backup; the
// next opening removes them, and the file opens with the student's plan.
TEST(FileFailures, AKilledCompactionLeavesNothingAfterTheNextOpening) {
  const struct {
    const char* step;
    const char* part;
    int nth;
    bool leaves;  // the kill leaves a file of the compaction behind
  } kills[] = {
      {"create", "klasse.sav.part", 1, false}, {"write", "klasse.sav.part", 1, true},
      {"verify", "klasse.sav.part", 1, true},  {"create", "TMP1.mdb", 1, false},
      {"write", "TMP1.mdb", 1, true},          {"page", "TMP1.mdb", 3, true},
      {"sync", "TMP1.mdb", 1, true},           {"rename", "klasse.kst", 1, true},
  };
  for (const auto& k : kills) {
    const std::string what = std::string(k.step) + " " + k.part + " " + std::to_string(k.nth);
    TempDir dir;
    const std::string file = MakePlanningFile(dir.path(), "klasse.kst", kClass);
    const int status = inChild([&](platform::FaultyEnv& env) {
      auto seen = std::make_shared<int>(0);
      env.plan().onStep = [&, seen](const std::string& step, const std::string& path) {
        if (step == k.step && contains(path, k.part) && ++*seen == k.nth) raise(SIGKILL);
      };
      reduceToCan(file, env);
    });
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << what << ": the child was not killed";
    EXPECT_EQ(!compactionLeftovers(dir.path()).empty(), k.leaves) << what;

    Window w;
    w.prompter.students = {2};
    w.prompter.answers = {Prompter::Answer::Yes};
    ASSERT_TRUE(w.main.Start(file)) << what << ": " << w.errors();
    EXPECT_EQ(compactionLeftovers(dir.path()), std::vector<std::string>{}) << what;
    EXPECT_EQ(Scalar(w.dm.conABP, "PRAGMA integrity_check"), "ok") << what;
    EXPECT_EQ(Scalar(w.dm.conABP, "select group_concat(ID) from ABP_Schueler"), "2") << what;
    EXPECT_EQ(PlanNotation(w.dm.conABP, "M"), "S S S S S S") << what;
  }
}

// A compaction that is still running keeps its copy while another run cleans up beside it, and
// then finishes its work.
TEST(FileFailures, ACleanupLeavesARunningCompactionsCopyAlone) {
  TempDir dir;
  const std::string file = MakePlanningFile(dir.path(), "klasse.kst", kClass);
  const pid_t child = fork();
  if (child == 0) {
    platform::FaultyEnv faults;
    faults.plan().onStep = [](const std::string& step, const std::string& path) {
      if (step == "sync" && contains(path, "TMP1.mdb")) raise(SIGSTOP);
    };
    reduceToCan(file, faults);
    _exit(fs::exists(dir.file("Yilmaz_Can_EF.kst")) ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, WUNTRACED);
  ASSERT_TRUE(WIFSTOPPED(status));
  std::ofstream(dir.file("TMP7.mdb")) << "left by a killed compaction";
  std::ofstream(dir.file("TMP7.mdb-journal")) << "its journal";
  std::ofstream(dir.file("TMPX.mdb")) << "the user's";
  RemoveStaleCompactionFiles(file);
  EXPECT_TRUE(fs::exists(dir.file("TMP1.mdb")));
  EXPECT_FALSE(fs::exists(dir.file("TMP7.mdb")));
  EXPECT_FALSE(fs::exists(dir.file("TMP7.mdb-journal")));
  EXPECT_TRUE(fs::exists(dir.file("TMPX.mdb")));
  kill(child, SIGCONT);
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the running compaction finished and renamed the file";
  EXPECT_EQ(compactionLeftovers(dir.path()), std::vector<std::string>{"TMPX.mdb"});
  auto c = OpenPlanningFile(dir.file("Yilmaz_Can_EF.kst"));
  EXPECT_EQ(Scalar(*c, "select group_concat(ID) from ABP_Schueler"), "2");
}

// A file the window may not write, or whose folder takes no new files, is refused with the
// German reason at once and left as it was; the command-line check reads it from a copy.
TEST(FileFailures, ReadOnlyFileOrFolderIsRefusedForEditingAndCheckedFromACopy) {
  const struct {
    const char* what;
    bool folder;
    const char* german;
  } cases[] = {
      {"read-only file", false, "ist schreibgeschützt"},
      {"read-only folder", true, "Im Ordner der Datei"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const std::string file = MakePlanningFile(dir.path(), "plan.kst", kOneStudent);
    ASSERT_EQ(RunCli("act " + ShellQuote(file)), 0);
    const std::string before = FileBytes(file);
    // The mode bits count even for an administrator, so this holds when the tests run as root.
    fs::permissions(c.folder ? fs::path(dir.path()) : fs::path(file),
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    {
      Window w;
      EXPECT_FALSE(w.main.Start(file)) << c.what;
      EXPECT_TRUE(contains(w.errors(), "Fehler beim Öffnen der Datei \"" + file + "\"")) << c.what << w.errors();
      EXPECT_TRUE(contains(w.errors(), c.german)) << c.what << ": " << w.errors();
    }
    std::string out, err;
    EXPECT_EQ(RunCli("act " + ShellQuote(file) + " click:Q1:BI", &out, &err), 1) << c.what;
    EXPECT_TRUE(contains(err, c.german)) << c.what << ": " << err;
    EXPECT_EQ(RunCli("check " + ShellQuote(file), &out, &err), 0) << c.what << ": " << err;
    EXPECT_TRUE(contains(err, "gelesen wird eine Kopie")) << err;
    for (const char* command : {"abitur", "print"}) {
      const std::string extra =
          std::string(command) == "print" ? " --pdf " + ShellQuote(platform::TempFolder() + "/kesta-ro-test.pdf") : "";
      EXPECT_EQ(RunCli(std::string(command) + " " + ShellQuote(file) + extra, &out, &err), 0)
          << c.what << " " << command << ": " << err;
    }
    fs::remove(platform::TempFolder() + "/kesta-ro-test.pdf");
    fs::permissions(dir.path(), fs::perms::owner_all, fs::perm_options::add);
    EXPECT_EQ(FileBytes(file), before) << c.what;
  }
}

// While the window has the file open, a replayed action, packing and a second window are
// refused with the German reason naming the file; the check may still read it, and the
// window's next click still works on its own plan.
TEST(FileFailures, AFileOpenInTheWindowRefusesOtherEditorsButNotTheCheck) {
  TempDir dir;
  const std::string file = MakePlanningFile(dir.path(), "plan.kst", kOneStudent);
  Window window;
  ASSERT_TRUE(window.main.Start(file)) << window.errors();
  std::string out, err;
  for (const char* command : {"act", "pack"}) {
    EXPECT_EQ(
        RunCli(std::string(command) + " " + ShellQuote(file) + (std::string(command) == "act" ? " click:Q1:BI" : ""),
               &out, &err),
        1)
        << command;
    EXPECT_TRUE(contains(err, "ist in Kesta geöffnet")) << command << ": " << err;
  }
  EXPECT_EQ(RunCli("check " + ShellQuote(file), &out, &err), 0) << err;
  {
    Window second;
    EXPECT_FALSE(second.main.Start(file));
    EXPECT_TRUE(contains(second.errors(), "ist in Kesta geöffnet")) << second.errors();
  }
  const std::string before = PlanNotation(window.dm.conABP, "BI");
  EXPECT_EQ(window.grid.CycleCourseType("BI", 3), Outcome::Done) << window.errors();
  EXPECT_NE(PlanNotation(window.dm.conABP, "BI"), before);
}

// A second editor waits the busy timeout for the first to let go before it gives up.
TEST(FileFailures, AnEditorWaitsForAShortHolderToLetGo) {
  TempDir dir;
  const std::string file = MakePlanningFile(dir.path(), "plan.kst", kOneStudent);
  auto holder = std::make_unique<platform::FileLock>(platform::Env::Default());
  ASSERT_TRUE(holder->lock(file, false));
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    holder.reset();
  });
  std::string out, err;
  EXPECT_EQ(RunCli("act " + ShellQuote(file) + " click:Q1:BI", &out, &err), 0) << err;
  release.join();
}

// Planning files that lack what the program reads end in the error box as damaged files naming
// what is missing, in the window and on the command line; the file stays as it was.
TEST(FileFailures, AFileLackingATableOrColumnIsReportedAsDamaged) {
  const struct {
    const char* what;
    const char* change;
    const char* german;
  } cases[] = {
      {"subject column",
       "create table X as select ID, FachKrz, Bezeichnung, StatistikKrz, Sortierung, IstSprache, "
       "Unterichtssprache, E1, E2, Q1, Q2, Q3, Q4 from ABP_Faecher; drop table ABP_Faecher; "
       "alter table X rename to ABP_Faecher;",
       "es fehlt die Spalte „"},
      {"student column",
       "create table X as select ID, Name, Vorname, Klasse, PruefOrdnung from ABP_Schueler; "
       "drop table ABP_Schueler; alter table X rename to ABP_Schueler;",
       "es fehlt die Spalte „"},
      {"message table", "drop table ABP_SchuelerFehlermeldungen;", "es fehlt die Tabelle „ABP_SchuelerFehler"},
      {"subjects as a view", "alter table ABP_Faecher rename to F2; create view ABP_Faecher as select * from F2;",
       "es fehlt"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const std::string file = MakePlanningFile(dir.path(), "plan.kst", kOneStudent);
    ASSERT_EQ(RunCli("act " + ShellQuote(file)), 0);
    OpenPlanningFile(file)->execute(c.change);
    const std::string before = FileBytes(file);
    {
      Window w;
      EXPECT_FALSE(w.main.Start(file)) << c.what;
      EXPECT_TRUE(contains(w.errors(), "Fehler beim Öffnen der Datei \"" + file + "\"")) << c.what << w.errors();
      EXPECT_TRUE(contains(w.errors(), "ist beschädigt")) << c.what << ": " << w.errors();
      EXPECT_TRUE(contains(w.errors(), c.german)) << c.what << ": " << w.errors();
    }
    std::string out, err;
    EXPECT_EQ(RunCli("check " + ShellQuote(file), &out, &err), 1) << c.what;
    EXPECT_TRUE(contains(err, "ist beschädigt")) << c.what << ": " << err;
    EXPECT_EQ(FileBytes(file), before) << c.what;
  }
}

// While the window has the file open, applying a suggestion and making a file over it are
// refused with the German reason naming the file; the file stays as the window has it.
TEST(FileFailures, SuggestApplyAndMakeFileAreRefusedWhileTheWindowHoldsTheFile) {
  TempDir dir;
  const std::string file = MakePlanningFile(dir.path(), "plan.kst", kOneStudent);
  const std::string description = dir.file("plan.json");
  std::ofstream(description) << kOneStudent;
  Window window;
  ASSERT_TRUE(window.main.Start(file)) << window.errors();
  const std::string before = FileBytes(file);
  std::string out, err;
  for (const std::string& command : {"suggest " + ShellQuote(file) + " --apply --seconds 1",
                                     "make-file " + ShellQuote(description) + " " + ShellQuote(file)}) {
    EXPECT_EQ(RunCli(command, &out, &err), 1) << command << ": " << err;
    // The file is named once, by the opening failure or by the refusal itself.
    EXPECT_TRUE(contains(err, "\"" + file + "\"") && contains(err, "ist in Kesta geöffnet")) << command << ": " << err;
    EXPECT_EQ(FileBytes(file), before) << command;
  }
  EXPECT_EQ(window.grid.CycleCourseType("BI", 3), Outcome::Done) << window.errors();
}

// Two command lines replaying actions on one file at the same time wait for each other: none is
// refused and no action of either is lost, over 200 rounds.
TEST(FileFailures, TwoActWritersInParallelLoseNoUpdate) {
  TempDir dir;
  const std::string file = MakePlanningFile(dir.path(), "plan.kst", kOneStudent);
  ASSERT_EQ(RunCli("act " + ShellQuote(file)), 0);
  // Each writer steps one subject's Q1 cell round its cycle; the end state after n clicks is
  // what a single writer gets from n mod (cycle length) clicks.
  const char* const subjects[2] = {"BI", "SW"};
  auto stateAfter = [&](const char* subject, int clicks) {
    const std::string scratch = dir.file(std::string("ref-") + subject + ".kst");
    fs::remove(scratch);
    fs::copy_file(file, scratch);
    std::string actions;
    for (int i = 0; i < clicks; ++i) actions += std::string(" click:Q1:") + subject;
    EXPECT_EQ(RunCli("act " + ShellQuote(scratch) + actions), 0);
    return PlanNotation(*OpenPlanningFile(scratch), subject);
  };
  constexpr int kRounds = 100;  // per writer
  int failures[2] = {0, 0};
  std::string lastError[2];
  std::vector<std::thread> writers;
  for (int w = 0; w < 2; ++w)
    writers.emplace_back([&, w] {
      for (int round = 0; round < kRounds; ++round) {
        std::string out, err;
        if (RunCli("act " + ShellQuote(file) + " click:Q1:" + subjects[w], &out, &err) != 0) {
          ++failures[w];
          lastError[w] = err;
        }
      }
    });
  for (auto& t : writers) t.join();
  for (int w = 0; w < 2; ++w) {
    EXPECT_EQ(failures[w], 0) << subjects[w] << ": " << lastError[w];
    EXPECT_EQ(PlanNotation(*OpenPlanningFile(file), subjects[w]), stateAfter(subjects[w], kRounds)) << subjects[w];
  }
}
