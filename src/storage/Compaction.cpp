#include "storage/Compaction.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "storage/Connection.h"
#include "storage/ConnectionString.h"
#include "storage/Dataset.h"
#include "storage/FailureText.h"
#include "storage/FileNames.h"
#include "storage/Platform.h"
#include "storage/SqlText.h"
#include "storage/Text.h"

namespace kesta {

namespace fs = std::filesystem;

namespace {

// The file may be replaced: it is writable and no other process holds it open.
bool replaceable(platform::Env& env, const std::string& file) {
  if (!env.IsWritable(file)) return false;
  platform::FileLock probe(env);
  try {
    return probe.lock(file, true);
  } catch (const std::system_error&) {
    return false;
  }
}

// Opens the copy and lets the engine check every page: only a backup that would open is one.
void verifyBackup(platform::Env& env, const std::string& backup, const std::string& password) {
  Connection copy(env);
  copy.setConnectionString(CompactionConnectionString(backup, password));
  copy.open();
  Dataset check(copy);
  check.setSql("PRAGMA integrity_check");
  check.open();
  const std::string verdict = check.eof() ? "" : check.asString(check.fieldNames().front());
  if (verdict != "ok") throw DbError("integrity_check: " + verdict, 11 /* SQLITE_CORRUPT */);
}

// Writes the backup beside the file under a temporary name, checks it, and only then puts it in
// place of an older backup, which therefore survives a backup that fails.
void writeBackup(platform::Env& env, const std::string& fileName, const std::string& backup,
                 const std::string& password) {
  platform::TempFile partial(env, platform::TempFile::ExactName{backup + ".part"});
  env.Step("write", partial.path());
  env.CopyFile(fileName, partial.path());
  env.Step("verify", partial.path());
  verifyBackup(env, partial.path(), password);
  partial.replace(backup);
}

std::string backupOf(const std::string& fileName) { return fs::path(fileName).replace_extension(".sav").string(); }

// "TMP<n>.mdb": the name the compaction writes its copy under.
bool isCompactionName(const std::string& name) {
  const std::string start = "TMP", end = ".mdb";
  if (name.size() <= start.size() + end.size() || name.compare(0, start.size(), start) != 0 || !EndsWith(name, end))
    return false;
  for (size_t i = start.size(); i < name.size() - end.size(); ++i)
    if (name[i] < '0' || name[i] > '9') return false;
  return true;
}

}  // namespace

CompactionResult CompactPlanningFile(const std::string& fileName, const std::string& password, platform::Env& env) {
  CompactionResult result;
  RemoveStaleCompactionFiles(fileName);
  const std::string backup = backupOf(fileName);
  try {
    writeBackup(env, fileName, backup, password);
  } catch (const std::exception& e) {
    // Whatever the caller did to the file before stays done; only the compaction is left out.
    const char* cause = IsDiskFull(e) ? "auf dem Datenträger ist kein Platz mehr frei"
                        : dynamic_cast<const std::system_error*>(&e)
                            ? "beim Schreiben hat der Datenträger einen Fehler gemeldet"
                            : "die Kopie ließ sich nicht als vollständige Planungsdatei lesen";
    result.message = "Fehler beim Komprimieren: Die Sicherungskopie \"" + backup +
                     "\" ließ sich nicht vollständig anlegen, " + cause + "; die Datei \"" + fileName +
                     "\" wird daher nicht komprimiert, sie ist vollständig und nur größer als nötig.\n(" + e.what() +
                     ")";
    return result;
  }
  // A write-protected file cannot be replaced; it is not copied for nothing (and its connection,
  // opened for reading only, could not write the copy).
  if (!env.IsWritable(fileName)) return result;
  // The copy is locked while it is written, so that another run's cleanup leaves it alone, and
  // removed unless it took the file's place.
  std::optional<platform::TempFile> tmp;
  try {
    const fs::path folder(platform::FolderOf(fileName));
    for (int n = 1; !tmp; ++n) {
      try {
        tmp.emplace(env, platform::TempFile::ExactName{(folder / ("TMP" + std::to_string(n) + ".mdb")).string()});
      } catch (const std::system_error& e) {
        if (e.code() != std::errc::file_exists) throw;
      }
    }
    {
      Connection source(env);
      source.setConnectionString(CompactionConnectionString(fileName, password));
      source.setMode(ShareMode::Exclusive);
      source.open();
      env.Step("write", tmp->path());
      source.exportTo(tmp->path(), password);
    }
    env.SetModeLike(tmp->path(), fileName);
    tmp->sync();
    if (replaceable(env, fileName)) {
      tmp->replace(fileName);
      result.ok = true;
      if (platform::FileExists(fileName)) env.RemoveFile(backup);
    }
  } catch (const std::exception& e) {
    result.ok = false;
    result.message = "Fehler beim Komprimieren: " + FailureText(e, fileName, env);
  }
  return result;
}

void RemoveStaleCompactionFiles(const std::string& fileName) {
  const std::string partial = fs::path(backupOf(fileName) + ".part").filename().string();
  platform::RemoveStaleFiles(platform::FolderOf(fileName),
                             [&](const std::string& name) { return name == partial || isCompactionName(name); });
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
    c.execute(
        "update ABP_SchuelerFaecher set Punkte_E1=null, Punkte_E2=null, Punkte_Q1=null, Punkte_Q2=null, "
        "Punkte_Q3=null, Punkte_Q4=null");
  });
  const std::string fileName = c.fileName();
  const std::string password = ParseConnectionString(c.connectionString()).password;
  c.close();

  SingleStudentResult result;
  result.fileName = fileName;
  result.compaction = CompactPlanningFile(fileName, password, c.env());
  const fs::path file(fileName);
  const fs::path target =
      (file.has_parent_path() ? file.parent_path() : fs::path(".")) / StudentFileName(name, firstName, className);
  // A file of that name is never overwritten: the reduced file then keeps its old name.
  if (rename && target != file && !platform::FileExists(target.string())) {
    try {
      c.env().ReplaceFile(fileName, target.string());
      result.fileName = target.string();
    } catch (const std::system_error&) {
      // The reduced file keeps its old name; it is complete either way.
    }
  }
  return result;
}

}  // namespace kesta
