#include "storage/Compaction.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "storage/Connection.h"
#include "storage/ConnectionString.h"
#include "storage/SchemaUpgrade.h"
#include "storage/SqlText.h"

namespace kesta {

namespace fs = std::filesystem;

namespace {

bool exists(const std::string& p) { return ::access(p.c_str(), F_OK) == 0; }

// The file may be replaced: it is writable and no other process holds it open.
bool replaceable(const std::string& file) {
  // The mode bits count even for root, who could write anyway: a read-only file stays as it is.
  std::error_code ec;
  auto perms = fs::status(file, ec).permissions();
  if (ec || (perms & (fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write)) == fs::perms::none)
    return false;
  if (::access(file.c_str(), W_OK) != 0) return false;
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  ::close(fd);
  return free;
}

void syncFile(const std::string& file) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

}  // namespace

CompactionResult CompactPlanningFile(const std::string& fileName, const std::string& password) {
  CompactionResult result;
  const fs::path file(fileName);
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  std::string tmp;
  for (int n = 1;; ++n) {
    tmp = (folder / ("TMP" + std::to_string(n) + ".mdb")).string();
    if (!exists(tmp)) break;
  }
  const std::string backup = fs::path(file).replace_extension(".sav").string();
  try {
    std::error_code ec;
    fs::remove(backup, ec);
    fs::create_directories(fs::path(backup).parent_path(), ec);
    fs::copy_file(file, backup, fs::copy_options::overwrite_existing, ec);
    if (!exists(backup)) return result;

    fs::remove(tmp, ec);
    {
      Connection source;
      source.setConnectionString(CompactionConnectionString(fileName, password));
      source.setMode(ShareMode::Exclusive);
      source.open();
      source.exportTo(tmp, password);
    }
    syncFile(tmp);
    if (exists(tmp) && replaceable(fileName) && std::rename(tmp.c_str(), fileName.c_str()) == 0) {
      syncFile(folder.string());
      result.ok = true;
      if (exists(fileName) && exists(backup)) fs::remove(backup, ec);
    }
  } catch (const std::exception& e) {
    result.ok = false;
    result.message = std::string("Fehler beim Komprimieren: ") + e.what();
    std::error_code ec;
    fs::remove(tmp, ec);
  }
  return result;
}

std::string StudentFileName(const std::string& name, const std::string& firstName, const std::string& className) {
  return SanitiseFileName(name + "_" + firstName + "_" + className) + ".kst";
}

SingleStudentResult MakeSingleStudentFile(Connection& c, long long id, int fileMode, int halfYearKind,
                                          const std::string& name, const std::string& firstName,
                                          const std::string& className, bool rename) {
  static const char* const kAllowed[] = {"123456", "23456", "3456"};
  const char* allowed = kAllowed[(halfYearKind >= 1 && halfYearKind <= 3 ? halfYearKind : 1) - 1];
  InTransaction(c, [&] {
    c.execute(SqlFormat("update ABP_Schuldaten set Schulnr=%s", QuotedStr("Kesta" + std::to_string(fileMode))));
    c.execute(SqlFormat("update ABP_Schuldaten set AenderungenErlauben=%s", QuotedStr(allowed)));
    c.execute("delete from ABP_Lehrer");
    c.execute(SqlFormat("delete from ABP_SchuelerFaecher where Schueler_ID<>%d", id));
    c.execute(SqlFormat("delete from ABP_SchuelerSprachenfolge where Schueler_ID<>%d", id));
    c.execute(SqlFormat("delete from ABP_Schueler where ID<>%d", id));
    c.execute("delete from ABP_SchuelerFaecherSicherung");
    c.execute("update ABP_SchuelerFaecher set Punkte_E1=null, Punkte_E2=null, Punkte_Q1=null, Punkte_Q2=null, "
              "Punkte_Q3=null, Punkte_Q4=null");
  });
  const std::string fileName = c.fileName();
  const std::string password = ParseConnectionString(c.connectionString()).password;
  c.close();

  SingleStudentResult result;
  result.fileName = fileName;
  result.compaction = CompactPlanningFile(fileName, password);
  const fs::path file(fileName);
  const fs::path target = (file.has_parent_path() ? file.parent_path() : fs::path(".")) /
                          StudentFileName(name, firstName, className);
  // A file of that name is never overwritten: the reduced file then keeps its old name.
  if (rename && target != file && !exists(target.string()) && std::rename(fileName.c_str(), target.c_str()) == 0)
    result.fileName = target.string();
  return result;
}

}  // namespace kesta
