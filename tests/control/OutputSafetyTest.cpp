// The counsellor's commands and every output file under faults: a full disk at several levels,
// a failing rename and a kill at each step of the write, run through kesta-cli under the
// platform's fault plan (tests/tools/FaultyCli.cpp).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "storage/Text.h"
#include "support/PlanningFiles.h"
#include "support/StudentDescription.h"
#include "support/TempDir.h"

using namespace kesta;
using namespace kesta::test;
namespace fs = std::filesystem;

namespace {

const std::string kSchool = SchoolFile("gy-g9");

const std::string kReturned =
    StudentDescription::Lena().student(R"({"PruefOrdnung":null})").without("F").plan(R"({"BI":"S S - - - -"})");

const char* const kList = "Name;Vorname;Klasse\nMüller;Jörg;EF\nYilmaz;Deniz;EF\nOrtiz;Ana;Q1\n";

// Names in the folder that a writer of ours left behind.
std::vector<std::string> leftovers(const std::string& dir) {
  std::vector<std::string> found;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (Contains(name, ".kesta-tmp-") || Contains(name, ".kesta-split-") || Contains(name, "-journal"))
      found.push_back(name);
  }
  return found;
}

// One output a command writes: the arguments that write it, and where it lands.
struct Family {
  const char* what;
  std::string arguments;
  std::string output;   // a file, or the folder of a split set
  std::string part;     // what the paths of its writes contain
  bool killRun = true;  // false where another output's kill run covers the same writer
};

// A returned planning file, a class list and an empty output folder, and every output the
// commands write from them.
struct Outputs {
  TempDir dir;
  std::string in = dir.file("in"), out = dir.file("out");
  std::vector<Family> families;

  Outputs() {
    fs::create_directory(in);
    MakePlanningFile(in, "Berger_Lena_EF.kst", kReturned);
    const std::string list = WriteFile(dir.file("liste.csv"), kList);
    fs::create_directory(out);
    const std::string inArg = ShellQuote(in);
    families = {
        {"collect csv", "collect " + inArg + " --csv " + ShellQuote(out + "/u.csv"), out + "/u.csv", "u.csv"},
        {"collect xls", "collect " + inArg + " --xls " + ShellQuote(out + "/u.xls"), out + "/u.xls", "u.xls"},
        {"collect demand", "collect " + inArg + " --json --demand " + ShellQuote(out + "/d.xls"), out + "/d.xls",
         "d.xls", false},  // written as the overview's xls is
        {"collect pdf", "collect " + inArg + " --json --pdf " + ShellQuote(out + "/u.pdf"), out + "/u.pdf", "u.pdf"},
        {"print pdf", "print " + ShellQuote(in + "/Berger_Lena_EF.kst") + " --pdf " + ShellQuote(out + "/w.pdf"),
         out + "/w.pdf", "w.pdf"},
        {"class file", "class-file " + ShellQuote(kSchool) + " " + ShellQuote(list) + " " + ShellQuote(out + "/k.kst"),
         out + "/k.kst", "k.kst"},
    };
  }
};

// Sets the process's umask, which the commands it starts inherit, until the guard ends.
struct UmaskGuard {
  explicit UmaskGuard(mode_t mask) : old(::umask(mask)) {}
  ~UmaskGuard() { ::umask(old); }
  mode_t old;
};

}  // namespace

// Each output under a full disk at several levels and a failing rename: the command ends with
// a non-zero code and the German message naming the file and saying the older file is
// unchanged; the older output is byte for byte as it was; no temporary file is left.
TEST(OutputSafety, AFullDiskOrAFailingRenameKeepsTheOlderOutput) {
  const Outputs o;
  const std::string& out = o.out;
  for (const Family& f : o.families) {
    std::string stdoutText, err;
    ASSERT_EQ(RunCli(f.arguments, &stdoutText, &err), 0) << f.what << ": " << err;
    const std::string older = FileBytes(f.output);
    ASSERT_FALSE(older.empty()) << f.what;
    const long long size = static_cast<long long>(older.size());
    struct Fault {
      std::string plan, german;
    };
    std::vector<Fault> faults;
    // The new output is about as large as the older one (a PDF differs in its time stamp).
    for (long long freeBytes : {0LL, size / 4, size / 2, size * 3 / 4})
      faults.push_back({"disk=" + std::to_string(freeBytes) + ":" + f.part, "kein Platz mehr frei"});
    faults.push_back({"fail=rename:" + f.part + ":5", "konnte nicht geschrieben werden"});
    for (const Fault& fault : faults) {
      const int code = RunFaultyCli(fault.plan, f.arguments, &stdoutText, &err);
      EXPECT_NE(code, 0) << f.what << " " << fault.plan;
      EXPECT_TRUE(Contains(err, fault.german)) << f.what << " " << fault.plan << ": " << err;
      EXPECT_TRUE(Contains(err, "\"" + f.output + "\"")) << f.what << " " << fault.plan << ": " << err;
      EXPECT_TRUE(Contains(err, "Die bisherige Datei dieses Namens ist unverändert")) << f.what << ": " << err;
      EXPECT_TRUE(FileBytes(f.output) == older) << f.what << " " << fault.plan;
      EXPECT_EQ(leftovers(out), std::vector<std::string>{}) << f.what << " " << fault.plan;
    }
  }
}

// A kill before each step of each output's write (making the temporary file, writing, flushing,
// reading back, renaming) leaves the older output whole; the next run puts the new one in place
// and takes away what the killed run left.
TEST(OutputSafety, AKillAtEachStepLeavesTheOlderOutputAndTheNextRunCleansUp) {
  const Outputs o;
  const std::string& out = o.out;
  for (const Family& f : o.families) {
    if (!f.killRun) continue;
    std::string stdoutText, err;
    ASSERT_EQ(RunCli(f.arguments, &stdoutText, &err), 0) << f.what << ": " << err;
    // An older output that differs from what the next run writes.
    const std::string older = FileBytes(f.output) + "older";
    WriteFile(f.output, older);
    const bool planningFile = f.part == "k.kst";
    for (const char* step : {"create", "write", "sync", "verify", "rename"}) {
      // The planning-file builder writes through the engine and has no read-back step.
      if (planningFile && (std::string(step) == "write" || std::string(step) == "verify")) continue;
      const int code = RunFaultyCli(std::string("kill=") + step + ":" + f.part, f.arguments, &stdoutText, &err);
      EXPECT_EQ(code, -9) << f.what << " " << step << ": " << err;
      EXPECT_TRUE(FileBytes(f.output) == older) << f.what << " " << step;
      ASSERT_EQ(RunCli(f.arguments, &stdoutText, &err), 0) << f.what << " " << step << ": " << err;
      EXPECT_TRUE(FileBytes(f.output) != older) << f.what << " " << step;
      EXPECT_EQ(leftovers(out), std::vector<std::string>{}) << f.what << " " << step;
      WriteFile(f.output, older);
    }
  }
}

// A split set is put in place whole or not at all: a full disk, a failing move or a kill at any
// move leaves no half set that stays; a rerun after a kill takes back what the killed run had
// moved and writes the whole set.
TEST(OutputSafety, ASplitSetIsAllOrNothing) {
  TempDir dir;
  const std::string list = WriteFile(dir.file("liste.csv"), kList);
  const std::string split = dir.file("einzeln");
  const std::string arguments =
      "class-file " + ShellQuote(kSchool) + " " + ShellQuote(list) + " --split " + ShellQuote(split);
  const std::vector<std::string> all{"Müller_Jörg_EF.kst", "Ortiz_Ana_Q1.kst", "Yilmaz_Deniz_EF.kst"};
  auto names = [&] {
    std::vector<std::string> n;
    for (const auto& e : fs::directory_iterator(split)) n.push_back(e.path().filename().string());
    std::sort(n.begin(), n.end());
    return n;
  };
  std::string out, err;
  for (const std::string& fault :
       {std::string("disk=0:einzeln"), std::string("disk=65536:einzeln"), std::string("disk=4096:einzeln"),
        std::string("fail=rename:manifest:5"), std::string("fail=rename:einzeln/Ortiz:5")}) {
    fs::remove_all(split);
    EXPECT_NE(RunFaultyCli(fault, arguments, &out, &err), 0) << fault;
    EXPECT_TRUE(Contains(err, "Die Dateien für den Ordner \"" + split + "\" konnten nicht geschrieben werden"))
        << fault << ": " << err;
    EXPECT_TRUE(Contains(err, "Im Ordner wurde keine Datei abgelegt")) << fault << ": " << err;
    if (fs::exists(split)) {
      EXPECT_EQ(names(), std::vector<std::string>{}) << fault;
    }
  }
  for (int move = 1; move <= 3; ++move) {
    fs::remove_all(split);
    EXPECT_EQ(RunFaultyCli("kill=move:einzeln:" + std::to_string(move), arguments, &out, &err), -9) << move;
    EXPECT_LT(names().size(), 4u) << move;
    ASSERT_EQ(RunCli(arguments, &out, &err), 0) << move << ": " << err;
    EXPECT_EQ(names(), all) << move;
    if (move > 1) {
      EXPECT_TRUE(Contains(err, "abgebrochener früherer Lauf")) << move << ": " << err;
    }
  }
  // Until the work folder lets go of the set, a killed run's set is taken back as a whole.
  fs::remove_all(split);
  EXPECT_EQ(RunFaultyCli("kill=finish:einzeln", arguments, &out, &err), -9);
  ASSERT_EQ(RunCli(arguments, &out, &err), 0) << err;
  EXPECT_TRUE(Contains(err, "hatte 3 Datei(en)")) << err;
  EXPECT_EQ(names(), all);
  // A complete set is never overwritten.
  EXPECT_EQ(RunCli(arguments, &out, &err), 1) << err;
  EXPECT_TRUE(Contains(err, "gibt es schon")) << err;
  EXPECT_EQ(names(), all);
  struct stat st {};
  ASSERT_EQ(stat(split.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// No command writes over one of its own inputs, by whatever name it is given; the input stays.
TEST(OutputSafety, ACommandNeverWritesOverItsOwnInput) {
  TempDir dir;
  const std::string list = WriteFile(dir.file("liste.csv"), kList);
  const std::string school = WriteFile(dir.file("schule.json"), FileBytes(kSchool));
  const std::string returned = MakePlanningFile(dir.path(), "r.kst", kReturned);
  fs::create_symlink(list, dir.file("andere.csv"));
  const struct {
    const char* what;
    std::string arguments;
    std::string input;
  } cases[] = {
      {"class file over the list", "class-file " + ShellQuote(school) + " " + ShellQuote(list) + " " + ShellQuote(list),
       list},
      {"class file over the list by another name",
       "class-file " + ShellQuote(school) + " " + ShellQuote(list) + " " + ShellQuote(dir.file("andere.csv")), list},
      {"class file over the school",
       "class-file " + ShellQuote(school) + " " + ShellQuote(list) + " " + ShellQuote(school), school},
      {"collect over a returned file", "collect " + ShellQuote(returned) + " --csv " + ShellQuote(returned), returned},
      {"print over the planning file", "print " + ShellQuote(returned) + " --pdf " + ShellQuote(returned), returned},
      {"make-file over its description", "make-file " + ShellQuote(school) + " " + ShellQuote(school), school},
  };
  for (const auto& c : cases) {
    const std::string before = FileBytes(c.input);
    std::string out, err;
    EXPECT_EQ(RunCli(c.arguments, &out, &err), 2) << c.what << ": " << err;
    EXPECT_TRUE(Contains(err, "selbst") || Contains(err, "nicht überschrieben")) << c.what << ": " << err;
    EXPECT_EQ(FileBytes(c.input), before) << c.what;
  }
}

// Under umask 022 every output is the user's alone: files 0600, folders 0700, also a planning
// file unpacked from a package that others may read.
TEST(OutputSafety, OutputsArePrivateUnderUmask022) {
  TempDir dir;
  const std::string in = dir.file("in");
  fs::create_directory(in);
  const std::string returned = MakePlanningFile(in, "Berger_Lena_EF.kst", kReturned);
  const std::string list = WriteFile(dir.file("liste.csv"), kList);
  const std::string inArg = ShellQuote(in);
  const UmaskGuard umask(022);
  std::string out, err;
  ASSERT_EQ(RunCli("collect " + inArg + " --csv " + ShellQuote(dir.file("u.csv")) + " --demand " +
                       ShellQuote(dir.file("d.csv")) + " --pdf " + ShellQuote(dir.file("u.pdf")),
                   &out, &err),
            0)
      << err;
  ASSERT_EQ(RunCli("collect " + inArg + " --xls " + ShellQuote(dir.file("u.xls")), &out, &err), 0) << err;
  ASSERT_EQ(RunCli("print " + ShellQuote(returned) + " --pdf " + ShellQuote(dir.file("w.pdf")), &out, &err), 0) << err;
  ASSERT_EQ(RunCli("class-file " + ShellQuote(kSchool) + " " + ShellQuote(list) + " " + ShellQuote(dir.file("k.kst")) +
                       " --split " + ShellQuote(dir.file("einzeln/neu")),
                   &out, &err),
            0)
      << err;
  const std::string package = dir.file("paket.kst");
  fs::copy_file(returned, package);
  ASSERT_EQ(RunCli("pack " + ShellQuote(package), &out, &err), 0) << err;
  fs::permissions(package, fs::perms(0644));
  ASSERT_EQ(RunCli("unpack " + ShellQuote(package), &out, &err), 0) << err;
  auto mode = [](const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
  };
  for (const char* file :
       {"u.csv", "d.csv", "u.pdf", "u.xls", "w.pdf", "k.kst", "einzeln/neu/Müller_Jörg_EF.kst", "paket.kst"})
    EXPECT_EQ(mode(dir.file(file)), 0600) << file;
  for (const char* folder : {"einzeln", "einzeln/neu"}) EXPECT_EQ(mode(dir.file(folder)), 0700) << folder;
}
