/*
 * Tests PackFile and UnpackFile, which turn a planning file into a password-protected zip archive
 * under the same name and back, together with the pack and unpack commands and opening a packed
 * file through the main controller. Archives are listed and extracted with the unzip tool, and
 * foreign ones are built with libzip in makeZip. Faults come in through platform::FaultyEnv, which
 * limits free space or fails chosen operations, and through PackFile's hook, which damages the
 * archive after it is written. Most cases compare the planning file's bytes before and after and
 * use FileNames to show that no temporary file is left.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "check/KestaMessenger.h"
#include "control/MainController.h"
#include "output/SendBackPackage.h"
#include "storage/Dataset.h"
#include "storage/Platform.h"
#include "support/LoadedStudent.h"
#include "support/PlanningFiles.h"
#include "support/TempDir.h"

using namespace kesta;
using namespace kesta::test;
namespace fs = std::filesystem;

namespace {

// One student with one subject whose six half-years are all S.
const char* const kStudent = R"({"base":"gy-g9","students":[{"ID":1,"Name":"Berger","Vorname":"Lena","Klasse":"EF",
  "plan":{"D":"S S S S S S"}}]})";

// A zip archive with the given entries, encrypted with the password when one is given.
void makeZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries,
             const char* password = kPackagePassword) {
  int error = 0;
  // ZIP_TRUNCATE replaces any existing file, so a planning file can be overwritten in place with a
  // foreign archive.
  zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(za, nullptr);
  for (const auto& [name, content] : entries) {
    // With freep 0 libzip neither copies nor frees the content and reads it only at zip_close, so
    // the entries must still exist then; they belong to the caller, so they do.
    zip_source_t* src = zip_source_buffer(za, content.data(), content.size(), 0);
    const zip_int64_t index = zip_file_add(za, name.c_str(), src, ZIP_FL_ENC_UTF_8);
    // A failed ASSERT here returns only from makeZip; the calling test goes on.
    ASSERT_GE(index, 0) << name;
    // A null password leaves the entry unencrypted.
    if (password) {
      ASSERT_EQ(zip_file_set_encryption(za, index, ZIP_EM_TRAD_PKWARE, password), 0);
    }
  }
  ASSERT_EQ(zip_close(za), 0);
}

// Counts the students through an SQL query, which shows that the file still opens as a planning
// database.
int studentCount(const std::string& planningFile) {
  auto c = OpenPlanningFile(planningFile);
  Dataset q(*c);
  q.setSql("select count(*) as n from ABP_Schueler");
  q.open();
  return static_cast<int>(q.asInt("n"));
}

}  // namespace

TEST(SendBackPackage, PackedFileIsAPasswordZipUnderItsOwnNameAndUnpacksBack) {
  TempDir dir;
  const std::string file = MakePlanningFile(dir.path(), "Berger_Lena_EF.kst", kStudent);
  const std::string original = FileBytes(file);
  { std::ofstream(dir.file("Berger_Lena_EF.zip")) << "leftover of an earlier attempt"; }

  // An empty result means success; any text is the reason for refusing or failing.
  ASSERT_EQ(PackFile(file), "");
  // Packing also removes a stale zip of the same base name.
  EXPECT_EQ(FileNames(dir.path()), std::set<std::string>{"Berger_Lena_EF.kst"}) << "the leftover zip is gone";

  std::string listing;
  {
    // -Z1 lists one entry name per line and needs no password.
    FILE* p = popen(("unzip -Z1 " + ShellQuote(file)).c_str(), "r");
    char buffer[256];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, p)) > 0;) listing.append(buffer, n);
    pclose(p);
  }
  EXPECT_EQ(listing, "Berger_Lena_EF.kst\n") << "one entry under the bare name";
  const fs::path out = fs::path(dir.path()) / "out";
  fs::create_directory(out);
  // The wrong password must make unzip fail.
  EXPECT_NE(
      std::system(
          ("unzip -qq -P wrong " + ShellQuote(file) + " -d " + ShellQuote(out.string()) + " 2>/dev/null").c_str()),
      0);
  // -o overwrites without asking; the extracted entry must equal the original file.
  ASSERT_EQ(std::system(("unzip -qq -o -P 'tAzR#Kq' " + ShellQuote(file) + " -d " + ShellQuote(out.string())).c_str()),
            0);
  EXPECT_EQ(FileBytes((out / "Berger_Lena_EF.kst").string()), original);

  // A file that already holds a package is refused with a reason.
  EXPECT_NE(PackFile(file), "") << "a package is not packed twice";

  // Unpacking restores the original bytes in place; a second unpack finds a plain planning file,
  // reports NotAPackage and leaves it alone.
  const UnpackResult result = UnpackFile(file);
  EXPECT_EQ(result.outcome, UnpackOutcome::Unpacked) << result.problem;
  EXPECT_EQ(FileBytes(file), original);
  EXPECT_EQ(UnpackFile(file).outcome, UnpackOutcome::NotAPackage);
  EXPECT_EQ(FileBytes(file), original);
  // The extraction folder is removed so that only the planning file remains to be listed.
  fs::remove_all(out);
  EXPECT_EQ(FileNames(dir.path()), std::set<std::string>{"Berger_Lena_EF.kst"});
}

// Opening a packed file unpacks it under its own name and loads its one student.
TEST(SendBackPackage, OpeningAPackedFileRestoresThePlanningFile) {
  TempDir dir;
  const std::string file = MakePlanningFile(dir.path(), "lena.kst", kStudent);
  ASSERT_EQ(PackFile(file), "");
  WindowObjects w;
  ASSERT_TRUE(w.main.OpenFile(file));
  EXPECT_EQ(w.dm.qrySchueler.recordCount(), 1);
  EXPECT_EQ(FileNames(dir.path()), std::set<std::string>{"lena.kst"});
}

// Each case writes a hand-made archive as lena.kst inside the folder "in", so an entry extracted
// anywhere else, inside or above that folder, would show in one of the two listings.
TEST(SendBackPackage, ForeignArchivesAreRefusedAndLeftAsTheyWere) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> entries;
    const char* password;
  };
  const Case cases[] = {
      {"two entries", {{"lena.kst", "a"}, {"other.kst", "b"}}, kPackagePassword},
      {"path traversal", {{"../lena.kst", "evil"}}, kPackagePassword},
      {"a folder", {{"sub/lena.kst", "evil"}}, kPackagePassword},
      {"an absolute name", {{"/tmp/lena.kst", "evil"}}, kPackagePassword},
      {"a dot segment", {{"..", "evil"}}, kPackagePassword},
      {"another password", {{"lena.kst", "content"}}, "anders"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path inner = fs::path(dir.path()) / "in";
    fs::create_directory(inner);
    const std::string file = (inner / "lena.kst").string();
    makeZip(file, c.entries, c.password);
    const std::string before = FileBytes(file);
    const UnpackResult result = UnpackFile(file);
    // A wrong password passes the one-byte check of the traditional encryption once in 256
    // times; the damage then shows while extracting.
    const bool refused = result.outcome == UnpackOutcome::Refused ||
                         (c.password != kPackagePassword && result.outcome == UnpackOutcome::Failed);
    EXPECT_TRUE(refused) << static_cast<int>(result.outcome);
    // A refusal always comes with a reason.
    EXPECT_FALSE(result.problem.empty());
    EXPECT_EQ(FileBytes(file), before);
    EXPECT_EQ(FileNames(inner.string()), std::set<std::string>{"lena.kst"});
    // The parent folder holds nothing but "in", so no entry was written above it.
    EXPECT_EQ(FileNames(dir.path()), std::set<std::string>{"in"});
  }
}

// A folder at the temporary zip name makes packing fail; damaged packed data makes unpacking fail.
TEST(SendBackPackage, FailuresPartWayLeaveThePlanningFileUnderItsName) {
  TempDir dir;
  const std::string file = MakePlanningFile(dir.path(), "lena.kst", kStudent);
  const std::string database = FileBytes(file);

  // Packing: the temporary ".zip" name is taken by a folder that cannot be removed.
  fs::create_directories(dir.file("lena.zip/inside"));
  // Packing fails, and the planning file keeps its bytes and still reads as a database with its
  // one student.
  EXPECT_NE(PackFile(file), "");
  EXPECT_EQ(FileBytes(file), database);
  EXPECT_EQ(studentCount(file), 1);
  // The blocking folder goes so that the unpacking half can pack.
  fs::remove_all(dir.file("lena.zip"));

  // Unpacking: damaged data in the middle of the entry fails while extracting.
  ASSERT_EQ(PackFile(file), "");
  std::string damaged = FileBytes(file);
  // Inverts 64 bytes starting a third into the package; for a 9000-byte package those are bytes
  // 3000 to 3063, inside the packed entry.
  for (size_t i = damaged.size() / 3; i < damaged.size() / 3 + 64; ++i) damaged[i] = static_cast<char>(~damaged[i]);
  { std::ofstream(file, std::ios::binary | std::ios::trunc) << damaged; }
  const UnpackResult result = UnpackFile(file);
  // Only Refused or Failed are accepted; the damaged package stays as it was and no temporary file
  // is left.
  EXPECT_NE(result.outcome, UnpackOutcome::Unpacked);
  EXPECT_NE(result.outcome, UnpackOutcome::NotAPackage);
  EXPECT_EQ(FileBytes(file), damaged);
  EXPECT_EQ(FileNames(dir.path()), std::set<std::string>{"lena.kst"}) << "no temporary file is left behind";

  // A missing file is no package to unpack, but packing it fails with a reason.
  EXPECT_EQ(UnpackFile(dir.file("missing.kst")).outcome, UnpackOutcome::NotAPackage);
  EXPECT_NE(PackFile(dir.file("missing.kst")), "");
}

// The archive is read back before it replaces the planning file: whatever damages it between
// writing and renaming leaves the planning file as it was, byte for byte.
TEST(SendBackPackage, AnArchiveThatFailsItsReadBackLeavesThePlanningFileUnchanged) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> damage;
  };
  const Case cases[] = {
      {"cut to half its length", [](const std::string& zip) { fs::resize_file(zip, fs::file_size(zip) / 2); }},
      {"packed data changed in the middle",
       [](const std::string& zip) {
         std::string bytes = FileBytes(zip);
         for (size_t i = bytes.size() / 3; i < bytes.size() / 3 + 64; ++i) bytes[i] = static_cast<char>(~bytes[i]);
         std::ofstream(zip, std::ios::binary | std::ios::trunc) << bytes;
       }},
      {"a readable package of other content",
       [](const std::string& zip) {
         // A readable package with the right password but other content, so the read-back has to
         // compare content, not only readability.
         makeZip(zip, {{"lena.kst", "other"}});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string file = MakePlanningFile(dir.path(), "lena.kst", kStudent);
    const std::string database = FileBytes(file);
    bool damaged = false;
    // The hook gets the archive's path after it is written and before it is read back; damaged
    // proves that the hook ran.
    const std::string problem = PackFile(file, platform::Env::Default(), [&](const std::string& zip) {
      c.damage(zip);
      damaged = true;
    });
    ASSERT_TRUE(damaged);
    EXPECT_NE(problem, "");
    EXPECT_EQ(FileBytes(file), database);
    // A failed read-back also leaves no temporary archive behind.
    EXPECT_EQ(FileNames(dir.path()), std::set<std::string>{"lena.kst"});
  }
}

// Exit 0 is success, 1 a refusal (already packed, two entries, another password) and 2 a missing
// file argument; unpacking a plain file still gives 0 and says so on standard output.
TEST(SendBackPackage, PackAndUnpackCommands) {
  TempDir dir;
  const std::string file = MakePlanningFile(dir.path(), "lena.kst", kStudent);
  const std::string database = FileBytes(file);
  std::string out, err;
  ASSERT_EQ(RunCli("pack " + ShellQuote(file), &out, &err), 0) << err;
  EXPECT_NE(FileBytes(file), database);
  EXPECT_EQ(RunCli("pack " + ShellQuote(file), &out, &err), 1);
  EXPECT_NE(err.find("bereits verpackt"), std::string::npos) << err;
  ASSERT_EQ(RunCli("unpack " + ShellQuote(file), &out, &err), 0) << err;
  EXPECT_EQ(FileBytes(file), database);
  EXPECT_EQ(RunCli("unpack " + ShellQuote(file), &out, &err), 0);
  EXPECT_NE(out.find("Kein Rücksendepaket"), std::string::npos) << out;

  // Replaces the package with a two-entry archive under the default password; the refusal names
  // the entry count and keeps the bytes.
  makeZip(file, {{"a.kst", "a"}, {"b.kst", "b"}});
  const std::string twoEntries = FileBytes(file);
  EXPECT_EQ(RunCli("unpack " + ShellQuote(file), &out, &err), 1);
  EXPECT_NE(err.find("2 Einträge"), std::string::npos) << err;
  EXPECT_EQ(FileBytes(file), twoEntries);
  EXPECT_EQ(RunCli("pack", &out, &err), 2);

  // Another password is told in German, whichever way the traditional encryption lets it show.
  makeZip(file, {{"lena.kst", "content"}}, "anders");
  EXPECT_EQ(RunCli("unpack " + ShellQuote(file), &out, &err), 1);
  const std::string kept = " Die Datei bleibt unverändert.\n";
  // Either message is accepted, each followed by the note that the file stays unchanged.
  EXPECT_TRUE(err == "kesta-cli unpack: Das Paket ist mit einem anderen Kennwort verschlüsselt." + kept ||
              err ==
                  "kesta-cli unpack: Der Eintrag lässt sich nicht entpacken: Das Kennwort des Pakets stimmt nicht, "
                  "oder seine Daten sind beschädigt." +
                      kept)
      << err;
}

// Colons and backslashes are ordinary characters of a file name here: such a file packs and its
// package opens again, under the package's own name.
TEST(SendBackPackage, NamesWithColonOrBackslashPackAndUnpack) {
  // Each name must stay a single file in the folder, both after packing and after unpacking.
  for (const char* name : {"Berger:Lena.kst", "Berger\\Lena.kst", "C:Lena.kst"}) {
    TempDir dir;
    const std::string file = MakePlanningFile(dir.path(), name, kStudent);
    const std::string database = FileBytes(file);
    ASSERT_EQ(PackFile(file), "") << name;
    const UnpackResult result = UnpackFile(file);
    EXPECT_EQ(result.outcome, UnpackOutcome::Unpacked) << name << ": " << result.problem;
    EXPECT_EQ(FileBytes(file), database) << name;
    EXPECT_EQ(FileNames(dir.path()), std::set<std::string>{name});
  }
}

// Packing keeps the file's mode; unpacking keeps the user's bits and drops those of group and
// others, so a package that others could read gives a private planning file.
TEST(SendBackPackage, PackingKeepsTheFileModeAndUnpackingMakesItPrivate) {
  // Modes 0600 and 0640; after unpacking, masking with owner_all turns 0640 into 0600 and leaves
  // 0600 as it is.
  for (fs::perms mode : {fs::perms::owner_read | fs::perms::owner_write,
                         fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read}) {
    TempDir dir;
    const std::string file = MakePlanningFile(dir.path(), "lena.kst", kStudent);
    fs::permissions(file, mode);
    ASSERT_EQ(PackFile(file), "");
    EXPECT_EQ(fs::status(file).permissions(), mode) << "packed";
    ASSERT_EQ(UnpackFile(file).outcome, UnpackOutcome::Unpacked);
    EXPECT_EQ(fs::status(file).permissions(), mode & fs::perms::owner_all) << "unpacked";
  }
}

// A failure at any step of packing (the disk full part-way, a failing flush or rename) leaves
// the planning file as it was, says why in German, and leaves no temporary file behind.
TEST(SendBackPackage, AFailingDiskLeavesThePlanningFileAsItWas) {
  using platform::Op;
  // Each case pairs a free-space limit with the operation whose callback fails with EIO, and a
  // part of the German reason expected.
  const struct {
    const char* what;
    long long freeBytes;
    Op failing;
    const char* german;
  } cases[] = {
      {"disk full at once", 0, Op::Lock, "kein Platz mehr frei"},
      {"disk full part-way", 3000, Op::Lock, "kein Platz mehr frei"},
      {"flush fails", -1, Op::Sync, "Datenträger einen Fehler gemeldet"},
      {"rename fails", -1, Op::Rename, "Datenträger einen Fehler gemeldet"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const std::string file = MakePlanningFile(dir.path(), "lena.kst", kStudent);
    const std::string database = FileBytes(file);
    std::string problem;
    {
      // The block limits the FaultyEnv to the PackFile call; the checks run after it is gone.
      platform::FaultyEnv faults({c.freeBytes, [&](Op op, const std::string&) { return op == c.failing ? EIO : 0; }});
      // For the disk-full cases the callback is cleared, so only the space limit of 0 or 3000
      // bytes makes packing fail.
      if (c.failing == Op::Lock) faults.plan().fail = nullptr;
      problem = PackFile(file, faults);
    }
    EXPECT_NE(problem.find(c.german), std::string::npos) << c.what << ": " << problem;
    // The reason also quotes the planning file's path.
    EXPECT_NE(problem.find("\"" + file + "\""), std::string::npos) << c.what << ": " << problem;
    EXPECT_EQ(FileBytes(file), database) << c.what;
    EXPECT_EQ(FileNames(dir.path()), std::set<std::string>{"lena.kst"}) << c.what;
  }
}

// Temporary files that killed runs left are removed by the next pack or open; a file still in
// use by a running process and files of the user's stay.
TEST(SendBackPackage, LeftoversOfKilledRunsAreRemovedByTheNextPackOrOpen) {
  TempDir dir;
  const std::string file = MakePlanningFile(dir.path(), "lena.kst", kStudent);
  auto leave = [&](const std::string& name, const std::string& content) {
    std::ofstream(dir.file(name), std::ios::binary) << content;
  };
  // Temporary names with the ".kesta-tmp-" part and a zip name with a bare random suffix must be
  // removed, while "lena.zip.backup" must stay.
  leave("lena.kst.kesta-tmp-a1B2c3", "half an unpacked file");
  leave("lena.zip.kesta-tmp-d4E5f6", "PK\x03\x04half a package");
  leave("lena.zip.Gh7Ij8", "PK\x03\x04half a package of an earlier version");
  leave("lena.zip.backup", "the user's own notes");
  // A temporary file held open beside lena.zip represents a run still in progress; its file must
  // survive the pack.
  platform::TempFile running(platform::Env::Default(), dir.file("lena.zip"));
  ASSERT_EQ(PackFile(file), "");
  // After packing only the planning file, the user's backup and the open temporary file remain.
  EXPECT_EQ(FileNames(dir.path()),
            (std::set<std::string>{"lena.kst", "lena.zip.backup", fs::path(running.path()).filename().string()}));
  // An empty leftover made after packing is removed by the following unpack.
  leave("lena.kst.kesta-tmp-k9L0m1", "");
  ASSERT_EQ(UnpackFile(file).outcome, UnpackOutcome::Unpacked);
  EXPECT_EQ(FileNames(dir.path()).count("lena.kst.kesta-tmp-k9L0m1"), 0u);
}
