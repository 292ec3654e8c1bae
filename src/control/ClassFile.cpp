#include "control/ClassFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <system_error>

#include "storage/FileNames.h"
#include "storage/PlanningFileBuilder.h"
#include "storage/Platform.h"
#include "storage/Text.h"

namespace kesta {

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// The school description, checked for what the builder cannot know: students come from the
// list, and the file must carry the student-file marker or the program refuses it.
json readSchool(const std::string& text) {
  json school = json::parse(text, nullptr, false);
  if (school.is_discarded() || !school.is_object()) throw BuildError("Die Schulbeschreibung ist kein JSON-Objekt");
  for (auto& [key, value] : school.items()) {
    (void)value;
    if (key == "students") throw BuildError("Die Schüler kommen aus der Schülerliste, nicht aus der Schulbeschreibung");
    if (key != "base" && key != "version" && key != "tables")
      throw BuildError("Unbekannter Schlüssel \"" + key + "\" in der Schulbeschreibung");
  }
  if (school.contains("tables") && !school["tables"].is_object())
    throw BuildError("\"tables\" erwartet ein Objekt (tables)");
  json& tables = school["tables"];
  if (tables.is_null()) tables = json::object();
  json& schoolRows = tables["ABP_Schuldaten"];
  if (schoolRows.is_null()) schoolRows = json::array();
  if (!schoolRows.is_array()) throw BuildError("Tabelle erwartet eine Liste von Zeilen (tables.ABP_Schuldaten)");
  bool marked = false;
  for (const json& row : schoolRows) {
    if (!row.is_object() || !row.contains("Schulnr")) continue;
    const json& nr = row["Schulnr"];
    if (!nr.is_string() || nr.get<std::string>().compare(0, 5, "Kesta") != 0)
      throw BuildError(
          "\"Schulnr\" muss mit \"Kesta\" und der Dateiart beginnen, z. B. \"Kesta0\" (tables.ABP_Schuldaten)");
    marked = true;
  }
  if (!marked && !school.contains("base")) schoolRows.push_back({{"Schulnr", "Kesta0"}});
  return school;
}

json studentJson(const StudentListEntry& entry) {
  json s = json::object();
  for (const auto& [column, value] : entry.columns) s[column] = value;
  return s;
}

json describe(json school, const std::vector<const StudentListEntry*>& students, const std::string& counsellorMail,
              const std::string& counsellorName) {
  if (!counsellorMail.empty()) {
    json row{{"BeratungslehrerEMail", counsellorMail}};
    if (!counsellorName.empty()) row["Beratungslehrer"] = counsellorName;
    school["tables"]["ABP_Schuldaten"].push_back(row);
  }
  school["students"] = json::array();
  for (const StudentListEntry* s : students) school["students"].push_back(studentJson(*s));
  return school;
}

// The one counsellor address of a class file; a second, different one is a problem of its line.
std::string sharedCounsellorMail(const StudentList& list, std::vector<StudentListProblem>& problems) {
  std::string mail;
  int firstLine = 0;
  for (const StudentListEntry& s : list.students) {
    if (s.counsellorMail.empty()) continue;
    if (mail.empty()) {
      mail = s.counsellorMail;
      firstLine = s.line;
    } else if (s.counsellorMail != mail) {
      problems.push_back({s.line, "Eine Klassendatei hat nur eine Adresse des Beratungslehrers: \"" + s.counsellorMail +
                                      "\" weicht von Zeile " + std::to_string(firstLine) +
                                      " ab (mit --split erhält jeder "
                                      "Schüler seine eigene)"});
    }
  }
  return mail;
}

void ensureWritableFolder(platform::Env& env, const std::string& dir) {
  try {
    env.CreatePrivateFolder(dir);
  } catch (const std::exception& e) {
    throw ClassFileWriteError("In den Ordner \"" + dir + "\" kann nicht geschrieben werden: er lässt sich nicht " +
                              "anlegen (" + e.what() +
                              "). Bitte wählen Sie einen Ordner, in dem Sie schreiben dürfen; es wurde nichts "
                              "geschrieben.");
  }
  if (::access(dir.c_str(), W_OK) != 0)
    throw ClassFileWriteError("In den Ordner \"" + dir +
                              "\" darf nicht geschrieben werden. Bitte wählen Sie einen anderen Ordner; es wurde "
                              "nichts geschrieben.");
}

// The work folder of a split run inside the target folder: the students' files are built there
// and only then moved into place. Its manifest, written before the first move, lists every
// file with its identity, so a run killed during the moves can be taken back by the next one.
const char* const kSplitPrefix = ".kesta-split-";
const char* const kManifest = "manifest";
const char* const kSplitLock = "lock";

struct ManifestEntry {
  std::string name;
  unsigned long long device = 0, inode = 0;
};

std::vector<ManifestEntry> readManifest(const fs::path& work) {
  std::vector<ManifestEntry> entries;
  std::ifstream in(work / kManifest);
  ManifestEntry e;
  std::string line;
  while (std::getline(in, line)) {
    const auto parts = Split(line, '\t', 3);
    if (parts.size() != 3) continue;
    entries.push_back(
        {parts[2], std::strtoull(parts[0].c_str(), nullptr, 10), std::strtoull(parts[1].c_str(), nullptr, 10)});
  }
  return entries;
}

bool isEntry(const fs::path& file, const ManifestEntry& e) {
  struct stat st {};
  return ::lstat(file.c_str(), &st) == 0 && st.st_dev == e.device && st.st_ino == e.inode;
}

// True when no running split holds the work folder's lock; the probe then holds it while the
// folder is taken back. A folder without a lock file died while it was being made.
bool lockIfStale(platform::FileLock& probe, const fs::path& lockFile) {
  try {
    return probe.lock(lockFile.string(), true);
  } catch (const std::system_error&) {
    return true;
  }
}

// Takes back what a killed split run left in dir: the files it had moved in (only those that
// are still the very files it built) and its work folder. Returns how many files were removed.
int takeBackStaleSplits(platform::Env& env, const fs::path& dir) {
  int removed = 0;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    const std::string name = entry.path().filename().string();
    if (!StartsWith(name, kSplitPrefix) || !entry.is_directory(ec)) continue;
    platform::FileLock probe(env);
    if (lockIfStale(probe, entry.path() / kSplitLock)) {
      for (const ManifestEntry& e : readManifest(entry.path())) {
        env.Step("take-back", (dir / e.name).string());
        if (isEntry(dir / e.name, e) && fs::remove(dir / e.name, ec)) ++removed;
      }
      fs::remove_all(entry.path(), ec);
    }
  }
  if (removed > 0) env.SyncFolder(dir.string());
  return removed;
}

// Builds one file per student in a work folder inside dir and moves them in place at the end,
// all or none.
class SplitFiles {
 public:
  SplitFiles(platform::Env& env, const std::string& dir, const StudentList& list) : env_(env), dir_(dir), list_(list) {
    ensureWritableFolder(env_, dir_.string());
    takenBack_ = takeBackStaleSplits(env_, dir_);
    // Names cut to what the file system takes; a counter tells apart names that are cut alike.
    const size_t maxBytes = platform::MaxNameLength(dir_.string());
    std::set<std::string> used;
    for (const StudentListEntry& s : list_.students) {
      std::string name;
      for (int counter = 1; name.empty() || used.count(name); ++counter)
        name = StudentFileName(*s.Column("Name"), *s.Column("Vorname"), *s.Column("Klasse"), maxBytes, counter);
      used.insert(name);
      names_.push_back(name);
      const fs::path target = dir_ / name;
      if (fs::exists(fs::symlink_status(target)))
        throw ClassFileWriteError("Die Datei \"" + target.string() +
                                  "\" gibt es schon; sie wird nicht überschrieben. Bitte wählen Sie einen leeren "
                                  "Ordner; es wurde nichts geschrieben.");
    }
  }
  ~SplitFiles() {
    std::error_code ec;
    if (!placed_) TakeBack();
    workLock_.unlock();
    if (!work_.empty()) fs::remove_all(work_, ec);
  }

  int TakenBack() const { return takenBack_; }

  void Build(const json& school) {
    std::string pattern = (dir_ / (std::string(kSplitPrefix) + "XXXXXX")).string();
    env_.Step("create", pattern);
    work_ = env_.CreateUniqueFolder(pattern);
    const std::string lockFile = (work_ / kSplitLock).string();
    env_.CreatePrivateFile(lockFile);
    workLock_.lock(lockFile, false);
    json own = school;
    // A student's own file carries no counsellors' rows, as a reduced class file.
    if (own["tables"].contains("ABP_Lehrer")) own["tables"].erase("ABP_Lehrer");
    for (size_t i = 0; i < list_.students.size(); ++i) {
      const StudentListEntry& s = list_.students[i];
      const std::string* counsellor = s.Column("Beratungslehrer");
      BuildPlanningFile(describe(own, {&s}, s.counsellorMail, counsellor ? *counsellor : "").dump(),
                        (work_ / names_[i]).string(), env_);
    }
    std::string manifest;
    for (const std::string& name : names_) {
      struct stat st {};
      if (::stat((work_ / name).c_str(), &st) != 0)
        throw std::system_error(errno, std::generic_category(), "stat " + (work_ / name).string());
      manifest += std::to_string(st.st_dev) + "\t" + std::to_string(st.st_ino) + "\t" + name + "\n";
      entries_.push_back({name, st.st_dev, st.st_ino});
    }
    env_.WriteFileAtomically((work_ / kManifest).string(), manifest);
  }

  // Moves every built file in place; a failure takes the moved ones back and throws.
  std::vector<std::string> PutInPlace() {
    std::vector<std::string> placed;
    for (const std::string& name : names_) {
      const fs::path target = dir_ / name;
      env_.Step("move", target.string());
      // Never replaces a file that appeared meanwhile; the work name goes afterwards.
      env_.PlaceNew((work_ / name).string(), target.string());
      placed.push_back(target.string());
    }
    env_.SyncFolder(dir_.string());
    return placed;
  }

  // The set is complete: the work folder goes, and the files stay.
  void Keep() {
    placed_ = true;
    env_.Step("finish", work_.string());
    // Without its manifest the work folder no longer speaks for the files: they stay.
    std::error_code ec;
    fs::remove(work_ / kManifest, ec);
    env_.SyncFolder(work_.string());
    fs::remove_all(work_, ec);
    work_.clear();
    env_.SyncFolder(dir_.string());
  }

 private:
  void TakeBack() {
    std::error_code ec;
    for (const ManifestEntry& e : entries_)
      if (isEntry(dir_ / e.name, e)) fs::remove(dir_ / e.name, ec);
  }

  platform::Env& env_;
  fs::path dir_;
  const StudentList& list_;
  std::vector<std::string> names_;  // the file name of each student, in list order
  std::vector<ManifestEntry> entries_;
  fs::path work_;
  platform::FileLock workLock_{env_};  // held while the work folder is in use
  int takenBack_ = 0;
  bool placed_ = false;
};

}  // namespace

ClassFileResult MakeClassFiles(const ClassFileOrder& order, platform::Env& env) {
  ClassFileResult result;
  const json school = readSchool(order.schoolJson);
  const StudentList list = ReadStudentList(order.studentList);
  result.problems = list.problems;
  result.notice = list.notice;
  result.warnings = list.warnings;
  std::string classMail;
  if (!order.outFile.empty()) classMail = sharedCounsellorMail(list, result.problems);
  if (!result.problems.empty()) return result;

  if (!order.outFile.empty()) ensureWritableFolder(env, platform::FolderOf(fs::absolute(order.outFile).string()));
  std::unique_ptr<SplitFiles> split;
  if (!order.splitDir.empty()) {
    split = std::make_unique<SplitFiles>(env, order.splitDir, list);
    result.takenBack = split->TakenBack();
    split->Build(school);
    std::vector<std::string> placed = split->PutInPlace();
    result.written.insert(result.written.end(), placed.begin(), placed.end());
  }
  // The class file last: when it fails, the split set is taken back with the SplitFiles.
  if (!order.outFile.empty()) {
    std::vector<const StudentListEntry*> all;
    for (const StudentListEntry& s : list.students) all.push_back(&s);
    BuildPlanningFile(describe(school, all, classMail, "").dump(), order.outFile, env);
    result.written.insert(result.written.begin(), order.outFile);
  }
  if (split) split->Keep();
  return result;
}

}  // namespace kesta
