#include "control/ClassFile.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>

#include "storage/Compaction.h"
#include "storage/PlanningFileBuilder.h"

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

void ensureWritableFolder(const fs::path& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (!fs::is_directory(dir) || ::access(dir.c_str(), W_OK) != 0)
    throw ClassFileWriteError("In den Ordner \"" + dir.string() + "\" kann nicht geschrieben werden");
}

// Builds one file per student in a hidden folder inside dir and moves them in place at the end.
class SplitFiles {
 public:
  SplitFiles(const std::string& dir, const StudentList& list) : dir_(dir), list_(list) {
    ensureWritableFolder(dir_);
    for (const StudentListEntry& s : list_.students) {
      const fs::path target = dir_ / StudentFileName(*s.Column("Name"), *s.Column("Vorname"), *s.Column("Klasse"));
      if (fs::exists(target))
        throw ClassFileWriteError("Die Datei \"" + target.string() + "\" gibt es schon; sie wird nicht überschrieben");
    }
  }
  ~SplitFiles() {
    std::error_code ec;
    if (!work_.empty()) fs::remove_all(work_, ec);
  }

  void Build(const json& school) {
    std::string pattern = (dir_ / ".kesta-split-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
      throw ClassFileWriteError("In den Ordner \"" + dir_.string() + "\" kann nicht geschrieben werden");
    work_ = pattern;
    json own = school;
    // A student's own file carries no counsellors' rows, as a reduced class file.
    if (own["tables"].contains("ABP_Lehrer")) own["tables"].erase("ABP_Lehrer");
    for (const StudentListEntry& s : list_.students) {
      const std::string* counsellor = s.Column("Beratungslehrer");
      const std::string name = StudentFileName(*s.Column("Name"), *s.Column("Vorname"), *s.Column("Klasse"));
      BuildPlanningFile(describe(own, {&s}, s.counsellorMail, counsellor ? *counsellor : "").dump(),
                        (work_ / name).string());
    }
  }

  std::vector<std::string> PutInPlace() {
    std::vector<std::string> placed;
    for (const StudentListEntry& s : list_.students) {
      const std::string name = StudentFileName(*s.Column("Name"), *s.Column("Vorname"), *s.Column("Klasse"));
      const fs::path target = dir_ / name;
      std::error_code ec;
      fs::rename(work_ / name, target, ec);
      if (ec)
        throw ClassFileWriteError("Die Datei \"" + target.string() +
                                  "\" kann nicht geschrieben werden: " + ec.message());
      placed.push_back(target.string());
    }
    return placed;
  }

 private:
  fs::path dir_;
  const StudentList& list_;
  fs::path work_;
};

}  // namespace

ClassFileResult MakeClassFiles(const ClassFileOrder& order) {
  ClassFileResult result;
  const json school = readSchool(order.schoolJson);
  const StudentList list = ReadStudentList(order.studentList);
  result.problems = list.problems;
  std::string classMail;
  if (!order.outFile.empty()) classMail = sharedCounsellorMail(list, result.problems);
  if (!result.problems.empty()) return result;

  if (!order.outFile.empty()) ensureWritableFolder(fs::absolute(order.outFile).parent_path());
  std::unique_ptr<SplitFiles> split;
  if (!order.splitDir.empty()) {
    split = std::make_unique<SplitFiles>(order.splitDir, list);
    split->Build(school);
  }
  if (!order.outFile.empty()) {
    std::vector<const StudentListEntry*> all;
    for (const StudentListEntry& s : list.students) all.push_back(&s);
    BuildPlanningFile(describe(school, all, classMail, "").dump(), order.outFile);
    result.written.push_back(order.outFile);
  }
  if (split) {
    std::vector<std::string> placed = split->PutInPlace();
    result.written.insert(result.written.end(), placed.begin(), placed.end());
  }
  return result;
}

}  // namespace kesta
