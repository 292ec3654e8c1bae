/*
 * Reads planning files that students send back, and the class file, into plain records for the
 * collection report, always working on a copy in a temporary folder. ListReturnedFiles turns the
 * arguments into a file list. ReadReturnedFile copies one file and opens it through OpenedCopy, as
 * the command-line check does. readCopy then fills the ReturnedFile from the loaded student and
 * its checks. CollectReturnedFiles runs ReadReturnedFile in worker processes; each worker prints
 * its result as JSON, which the parent parses back in file order. ReadRoster opens a class file
 * the same way and lists its students' identities, throwing on any failure, while a failed
 * returned file only carries its reason.
 */
#include "control/ReturnedFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <stdexcept>

#include "check/KestaMessenger.h"
#include "control/MainController.h"
#include "control/ParallelWorkers.h"
#include "control/YearGroup.h"
#include "storage/FailureText.h"
#include "storage/Platform.h"
#include "storage/Text.h"
#include "storage/Vocabulary.h"
#include "workspace/DataModule.h"

namespace kesta {

namespace fs = std::filesystem;

namespace {

// "yyyy-mm-dd hh:nn:ss" as "dd.mm.yyyy hh:nn:ss"; other text unchanged.
std::string lastChangeText(const std::string& stored) {
  // When FormatFormDate leaves the text unchanged, or the text is too short to hold a time, that
  // text is the result. Otherwise the nine characters from position 10 (the space and hh:nn:ss)
  // follow the reformatted date.
  const std::string date = FormatFormDate(stored);
  if (date == stored || stored.size() < 19) return date;
  return date + stored.substr(10, 9);
}

// Loads the student's subject rows joined with ABP_Faecher for their names, so a row without a
// matching subject there is left out. The order by Aufgabenfeld, Sortierung and ID keeps the list
// stable from file to file.
std::vector<ReturnedSubject> readSubjects(Connection& c, long long studentId) {
  Dataset q(c);
  q.setSql(
      "select SF.FachKrz, F.Bezeichnung, SF.Kursart_E1, SF.Kursart_E2, SF.Kursart_Q1, SF.Kursart_Q2, "
      "SF.Kursart_Q3, SF.Kursart_Q4, SF.AbiturFach from ABP_SchuelerFaecher SF, ABP_Faecher F "
      "where SF.Schueler_ID=:ID and F.FachKrz=SF.FachKrz order by SF.Aufgabenfeld, SF.Sortierung, SF.ID");
  q.setParam(":ID", Value(studentId));
  q.open();
  std::vector<ReturnedSubject> subjects;
  for (q.first(); !q.eof(); q.next()) {
    ReturnedSubject s;
    s.fachKrz = q.asString("FachKrz");
    s.bezeichnung = q.asString("Bezeichnung");
    // n runs 1..6 for the column names, while the array index is n-1.
    for (int n = 1; n <= 6; ++n) s.kursart[n - 1] = q.asString(vocab::HalfYearColumn("Kursart_", n));
    s.abiturFach = static_cast<int>(q.asInt("AbiturFach"));
    subjects.push_back(std::move(s));
  }
  return subjects;
}

// Walks qryFaecher to its end, leaving its cursor at eof. A half year counts as offered only when
// its column holds exactly "J".
std::vector<OfferedSubject> readOffer(TDM& dm) {
  std::vector<OfferedSubject> offer;
  for (dm.qryFaecher.first(); !dm.qryFaecher.eof(); dm.qryFaecher.next()) {
    OfferedSubject s;
    s.fachKrz = dm.qryFaecher.asString("FachKrz");
    s.bezeichnung = dm.qryFaecher.asString("Bezeichnung");
    for (int n = 0; n < 6; ++n) s.offered[n] = dm.qryFaecher.asString(vocab::kHalfYears[n].code) == "J";
    offer.push_back(std::move(s));
  }
  return offer;
}

// The school's three title lines, which tell one school's files from another's.
std::string schoolOf(const TDM& dm) {
  // Each line is trimmed. " / " is added before a line only once something has been collected, so
  // an empty first line adds no leading separator.
  std::string school;
  for (const char* line : {"Bezeichnung1", "Bezeichnung2", "Bezeichnung3"})
    school += (school.empty() ? "" : " / ") + Trim(dm.School(line));
  return school;
}

// The student facts of the current student that tell students apart.
void readIdentity(const TDM& dm, ReturnedFile& r) {
  r.name = dm.Student("Name");
  r.vorname = dm.Student("Vorname");
  r.klasse = dm.Student("Klasse");
  r.officeId = dm.Student("GU_ID");
  // Only the first 10 characters are kept, which drops any time part after the date.
  r.birthDate = dm.Student("Geburtsdatum").substr(0, 10);
}

// A planning file opened as `kesta-cli check` opens it, with the reason of a refusal.
struct OpenedCopy {
  // Members are built in declaration order: prompter and clock before dm, which is given them, and
  // main last, after dm and katalog.
  explicit OpenedCopy(platform::Env& env) : dm(prompter, clock, env) {}

  ScriptedPrompter prompter;
  Clock clock;
  TKestaMessenger katalog;
  TDM dm;
  MainController main{dm, katalog};

  // Returns an empty text on success. On failure it returns the newest "error" message the
  // scripted prompter collected, searched from the end, or a fixed text when there is none.
  std::string Open(const std::string& copy) {
    if (main.OpenFile(copy)) return {};
    for (auto it = prompter.shown.rbegin(); it != prompter.shown.rend(); ++it)
      if (it->kind == "error") return it->text;
    return "Die Datei kann nicht geöffnet werden.";
  }
};

// Opens the copy as `kesta-cli check` does and fills the result; returns the reason when the
// file is refused.
std::string readCopy(platform::Env& env, const std::string& copy, bool withForm, ReturnedFile& r) {
  OpenedCopy opened(env);
  TDM& dm = opened.dm;
  MainController& main = opened.main;
  if (std::string refused = opened.Open(copy); !refused.empty()) return refused;
  // A returned file must hold exactly one student and a subject offer. More than one student is
  // reported as a class file.
  const int students = dm.qrySchueler.recordCount();
  if (students == 0) return "Die Datei enthält keinen Schüler.";
  if (students > 1) return "Die Datei enthält " + std::to_string(students) + " Schüler (eine Klassendatei).";
  if (dm.qryFaecher.recordCount() == 0) return "Die Datei enthält kein Fächerangebot.";
  const std::string stamp = dm.Student("Zeitstempel");
  main.LoadStudent();
  const long long id = main.currentStudentId;
  const CheckView& v = main.Checks().View();
  readIdentity(dm, r);
  r.school = schoolOf(dm);
  r.halfYear = dm.School("Beratungshalbjahr");
  r.stamp = stamp;
  // Only messages that have a group, and whose group is "B" or "S", are kept for the report.
  for (const MessageRow& m : main.Checks().AllMessages(id))
    if (m.hasGroup && (m.group == "B" || m.group == "S")) r.messages.push_back({m.group, m.code, m.text});
  r.offer = readOffer(dm);
  // The error count comes from the obligation and written-obligation lists of the check view, not
  // from the messages kept above.
  r.errors = static_cast<int>(v.lists.obligations.size() + v.lists.writtenObligations.size());
  r.information = static_cast<int>(v.lists.information.size());
  for (int n = 0; n < 6; ++n) {
    r.courses[n] = v.courses[n].text;
    r.hours[n] = v.hours[n].text;
  }
  r.creditable = v.creditable;
  r.lastChange = lastChangeText(stamp);
  r.subjects = readSubjects(dm.conABP, id);
  // The choice form is built only when asked for. Its last argument is true when the school
  // setting AusdruckAlleFaecher is "J".
  if (withForm) r.form = ReadChoiceForm(dm, {id}, dm.School("AusdruckAlleFaecher") == "J");
  return {};
}

// The reasons of the file layer speak to the student; the counsellor hears whom to ask.
std::string forTheCounsellor(std::string reason) {
  // Each student-facing phrase is replaced by the counsellor's wording wherever it occurs, in
  // table order. A reason containing none of them comes back unchanged.
  static const std::pair<const char*, const char*> kAdvice[] = {
      {"Bitte lassen Sie sich von Ihrer Beratungslehrkraft die richtige Datei geben.",
       "Bitte lassen Sie sich die Datei vom Schüler erneut geben."},
      {"Bitte lassen Sie sich von Ihrer Beratungslehrkraft eine neue Datei geben.",
       "Der Schüler braucht eine neue Datei (z. B. aus der Klassendatei); bitte lassen Sie ihn seine Wahl darin "
       "wiederholen."},
      {"wenden Sie sich an Ihre Beratungslehrkraft.", "lassen Sie sich die Datei vom Schüler erneut geben."},
  };
  for (const auto& [student, counsellor] : kAdvice) reason = ReplaceAll(reason, student, counsellor);
  return reason;
}

// The file's modification time as a stored stamp ("yyyy-mm-dd hh:mm:ss"), for files whose
// student has no stored last change; empty when it cannot be read.
std::string modificationStamp(const std::string& path) {
  struct stat st {};
  // A file whose status cannot be read yields an empty stamp. Otherwise the modification time is
  // shown in local time, and its 19 characters fit the 32-byte buffer.
  if (::stat(path.c_str(), &st) != 0) return {};
  std::tm local{};
  localtime_r(&st.st_mtime, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

}  // namespace

std::vector<std::string> ListReturnedFiles(const std::vector<std::string>& arguments) {
  std::vector<std::string> files;
  for (const std::string& a : arguments) {
    std::error_code ec;
    // Anything that is not a directory, including a path that does not exist, is passed on as
    // given, so ReadReturnedFile reports it.
    if (!fs::is_directory(a, ec)) {
      files.push_back(a);
      continue;
    }
    std::vector<std::string> inFolder;
    // The loop stops at the first error, including one from is_regular_file on an entry. The error
    // is then thrown below instead of leaving the folder half listed.
    for (fs::directory_iterator it(a, ec), end; !ec && it != end; it.increment(ec)) {
      const fs::path& p = it->path();
      if (it->is_regular_file(ec) && EqualsIgnoreCase(p.extension().string(), ".kst")) inFolder.push_back(p.string());
    }
    if (ec) throw std::runtime_error("Der Ordner \"" + a + "\" kann nicht gelesen werden: " + ec.message());
    // Each folder's files are sorted on their own and appended in the order of the arguments.
    std::sort(inFolder.begin(), inFolder.end());
    files.insert(files.end(), inFolder.begin(), inFolder.end());
  }
  return files;
}

ReturnedFile ReadReturnedFile(const std::string& path, bool withForm, platform::Env& env) {
  ReturnedFile r;
  r.file = path;
  // Built up front because both catch blocks below use the same text for a full temporary folder.
  const std::string tempFull = "Im temporären Ordner \"" + platform::TempFolder() +
                               "\" ist kein Platz mehr frei; die Datei wurde daher nicht gelesen (sie selbst ist "
                               "unverändert). Bitte schaffen Sie dort Platz und rufen Sie den Befehl dann erneut auf.";
  try {
    // Creating the working folder can throw; that case is caught by the outer handler with its own
    // reason.
    const platform::TempFolderGuard dir(env, "kesta-collect");
    const std::string copy = (fs::path(dir.path()) / fs::path(path).filename()).string();
    std::error_code ec;
    // These checks run before copying, so a missing or unreadable file gets a precise reason.
    if (!fs::is_regular_file(path, ec)) {
      r.problem = "Die Datei \"" + path + "\" gibt es nicht.";
    } else if (::access(path.c_str(), R_OK) != 0) {
      r.problem = "Die Datei \"" + path + "\" darf nicht gelesen werden. Bitte prüfen Sie ihre Rechte.";
    } else {
      try {
        env.CopyFile(path, copy);
        // readCopy returns an empty text on success. A file without a stored stamp then takes its
        // modification time.
        r.problem = readCopy(env, copy, withForm, r);
        if (r.stamp.empty()) r.stamp = modificationStamp(path);
      } catch (const std::exception& e) {
        // A full temporary folder is no fault of the returned file.
        r.problem = IsDiskFull(e) ? tempFull : ReplaceAll(FailureText(e, copy, env), "\n", " ");
      }
      // Messages name the copy; the counsellor knows the file by its own name.
      r.problem = forTheCounsellor(ReplaceAll(r.problem, copy, path));
    }
  } catch (const std::exception& e) {
    r.problem = IsDiskFull(e) ? tempFull
                              : "Im temporären Ordner \"" + platform::TempFolder() +
                                    "\" kann kein Arbeitsordner angelegt werden (" + e.what() +
                                    "); die Datei wurde nicht gelesen. Bitte prüfen Sie den Ordner.";
  }
  // On any problem the record is rebuilt with only the file and the reason. This drops fields
  // readCopy may have filled before it failed.
  if (!r.problem.empty()) {
    ReturnedFile failed;
    failed.file = path;
    failed.problem = r.problem;
    r = std::move(failed);
  }
  return r;
}

std::vector<ReturnedFile> CollectReturnedFiles(const std::vector<std::string>& files, bool withForms,
                                               const std::function<void(size_t, size_t)>& progress,
                                               platform::Env& env) {
  // Each worker writes its file's result as JSON to standard output and exits with 0. The parent
  // rebuilds the records from that output.
  const std::vector<WorkerOutput> outputs = RunInWorkers(
      files.size(),
      [&](size_t i) {
        std::cout << ToJson(ReadReturnedFile(files[i], withForms, env), true).dump();
        return 0;
      },
      1, progress, env);
  std::vector<ReturnedFile> results;
  results.reserve(files.size());
  for (size_t i = 0; i < files.size(); ++i) {
    // Parsing without exceptions yields a discarded value for broken output instead of throwing.
    const nlohmann::json j = nlohmann::json::parse(outputs[i].out, nullptr, false);
    try {
      // A non-zero exit, unparsable output, or a failure in ReturnedFileFromJson all give the same
      // record. A crashed worker therefore costs only its own file, and index i keeps the file
      // order.
      if (outputs[i].exitCode != 0 || j.is_discarded()) throw std::runtime_error("worker");
      results.push_back(ReturnedFileFromJson(j));
    } catch (const std::exception&) {
      ReturnedFile r;
      r.file = files[i];
      r.problem = "Beim Lesen der Datei ist das Programm abgebrochen.";
      results.push_back(std::move(r));
    }
  }
  return results;
}

}  // namespace kesta

namespace kesta {

Roster ReadRoster(const std::string& classFile, platform::Env& env) {
  const std::string failed = "Die Klassendatei \"" + classFile + "\" kann nicht gelesen werden: ";
  std::error_code ec;
  // A missing class file is reported before any temporary folder is made.
  if (!fs::is_regular_file(classFile, ec))
    throw std::runtime_error("Die Klassendatei \"" + classFile + "\" gibt es nicht.");
  // Kept outside the try, so a failure to create the folder propagates unchanged rather than as a
  // read failure.
  const platform::TempFolderGuard dir(env, "kesta-collect");
  const std::string copy = (fs::path(dir.path()) / "klasse.kst").string();
  Roster roster;
  std::string refused;
  try {
    env.CopyFile(classFile, copy);
    OpenedCopy opened(env);
    refused = opened.Open(copy);
    if (refused.empty()) {
      TDM& dm = opened.dm;
      roster.school = schoolOf(dm);
      roster.halfYear = dm.School("Beratungshalbjahr");
      roster.offer = readOffer(dm);
      // Only identities are taken from each student row; no student is loaded or checked.
      for (dm.qrySchueler.first(); !dm.qrySchueler.eof(); dm.qrySchueler.next()) {
        ReturnedFile s;
        readIdentity(dm, s);
        roster.students.push_back(std::move(s));
      }
      // A class file that opens but holds no student is refused like a failed open.
      if (roster.students.empty()) refused = "Sie enthält keinen Schüler.";
    }
  } catch (const std::exception& e) {
    refused = ReplaceAll(FailureText(e, copy, env), "\n", " ");
  }
  // The reason gets a prefix naming the class file, and the copy's path inside it is replaced by
  // the class file's own path.
  if (!refused.empty()) throw std::runtime_error(failed + ReplaceAll(refused, copy, classFile));
  return roster;
}

}  // namespace kesta
