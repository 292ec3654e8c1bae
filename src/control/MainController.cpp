/*
 * Drives the opening of a planning file through the data module: Start wraps startSteps, which
 * opens the given or chosen file, reduces a class file to one student through SelectOwnName, and
 * then loads and checks that student. OpenFile unpacks and opens the file and resets the window
 * state (caption, buttons, undo history) before handing the school's settings to the check runner
 * and the catalogue. LoadStudent reads the student's rows in one transaction, sets the scope and
 * runs the check, and RunCheck joins a running transaction when there is one. Loading, scope
 * choices and the filter switch end in ActionFinished, which compares the caches with the file in
 * the verifying mode.
 */
#include "control/MainController.h"

#include <cstdlib>
#include <filesystem>

#include "control/CacheAudit.h"
#include "output/SendBackPackage.h"
#include "storage/FailureText.h"
#include "storage/Vocabulary.h"

namespace kesta {

// The callback captures this, so the data module may call it only while the controller lives;
// checks_ is ready because members are initialised before the body runs.
MainController::MainController(TDM& dm, TKestaMessenger& katalog) : dm_(dm), katalog_(katalog), checks_(dm, katalog) {
  dm.AbiFachNummern = [this] { return checks_.AbiFachNummern(); };
  const char* verify = std::getenv("KESTA_VERIFY_CACHES");
  // Any non-empty value other than "0" switches the verifying mode on; an unset or empty variable
  // leaves it off.
  verifyCaches = verify && *verify && std::string(verify) != "0";
}

void MainController::ActionFinished() {
  // Verification runs only between transactions, with a file open and a student loaded
  // (currentStudentId > 0).
  if (verifyCaches && opened && currentStudentId > 0 && dm_.IsOpen() && !dm_.conABP.inTransaction())
    VerifyCaches(*this, katalog_);
}

bool MainController::Start(const std::optional<std::string>& fileArgument) {
  // Any failure of the engine while the file is opened, reduced or loaded ends in the error box;
  // every step ran in its own transaction, so the file holds what it held before that step.
  try {
    return startSteps(fileArgument);
  } catch (const std::exception& e) {
    // The name is taken before Close, while the data module still knows it; when no file is open,
    // the path last passed to OpenFile is shown.
    const std::string file = dm_.IsOpen() ? dm_.FileName() : fileName;
    dm_.Close();
    opened = false;
    dm_.prompter().error(OpenFailureText(e, file, dm_.env()));
    return false;
  }
}

bool MainController::startSteps(const std::optional<std::string>& fileArgument) {
  if (fileArgument) {
    opened = OpenFile(*fileArgument);
  } else {
    auto chosen = dm_.prompter().chooseFile("Bitte wählen Sie eine Beratungsdatei aus", "Kesta-Dateien (*.kst)|*.kst");
    // A cancelled dialog gives no value, so opened stays false.
    opened = chosen.has_value() && OpenFile(*chosen);
  }
  // The callback runs whether or not the file opened, before any name choice.
  if (fileStepDone) fileStepDone();
  if (!opened) return false;
  // A file with zero or one student needs no name choice; with exactly one, its names feed the
  // caption, which keeps OpenFile's text when both names are empty.
  if (dm_.qrySchueler.recordCount() < 2) {
    if (dm_.qrySchueler.recordCount() == 1) {
      rememberCurrentStudent();
      const std::string regulation = dm_.Student("PruefOrdnung");
      if (!name.empty() || !firstName.empty())
        caption = firstName + " " + name + ", Klasse: " + className +
                  (regulation.empty() ? "" : ", Prüfungsordnung: " + regulation);
    }
  } else {
    opened = SelectOwnName();
    if (!opened) return false;
  }
  // Loading needs at least one student and one subject row; otherwise Start returns false although
  // the file is open.
  if (opened && dm_.qrySchueler.recordCount() > 0 && dm_.qryFaecher.recordCount() > 0) {
    LoadStudent();
    return true;
  }
  return false;
}

void MainController::rememberCurrentStudent() {
  name = dm_.Student("Name");
  firstName = dm_.Student("Vorname");
  className = dm_.Student("Klasse");
  // studentId is what SelectOwnName's loop tests; the names feed its confirmation text and the
  // caption.
  studentId = dm_.qrySchueler.asInt("ID");
}

bool MainController::OpenFile(const std::string& path) {
  fileName = path;
  // The undo history belongs to one opening, so it is emptied before anything can fail.
  history.Clear();
  const UnpackResult unpacked = UnpackFile(path, dm_.env());
  // A refused or failed unpack shows its problem and leaves the caption and boxes as they were;
  // other outcomes go on to open the file.
  if (unpacked.outcome == UnpackOutcome::Refused || unpacked.outcome == UnpackOutcome::Failed) {
    dm_.prompter().error(OpenFailureText(unpacked.problem, path));
    opened = false;
    return false;
  }
  caption = "Kesta";
  studentBox.clear();
  abiturTabVisible = false;
  // When this open fails, the caption, student box and Abitur tab have already been reset.
  if (!dm_.OpenPlanningFile(path)) {
    opened = false;
    return false;
  }
  // Deleting is enabled only when the school allows changes in every half-year.
  deleteButtonEnabled = dm_.ErlaubteHalbjahre == vocab::kAllHalfYears;
  const std::string shortName = std::filesystem::path(path).filename().string();
  caption =
      dm_.qrySchueler.recordCount() == 0 ? "Kesta (" + shortName + ", Datei ist leer)" : "Kesta (" + shortName + ")";
  // Without a counsellor e-mail address the send button only ends the program and the compress box
  // is hidden.
  if (dm_.School("BeratungslehrerEMail").empty()) {
    sendButtonCaption = "Beenden";
    compressBoxVisible = false;
  } else {
    sendButtonCaption.clear();
    compressBoxVisible = true;
  }
  checks_.SetScopeChoices(dm_.Schulform());
  checks_.SetScope("E1");
  checks_.FileOpened();
  // preset = true lets the school's counselling half-year preset the hidden scope box.
  ApplySchoolSettings(true);
  opened = true;
  return true;
}

void MainController::ApplySchoolSettings(bool preset) {
  const std::string schulform = dm_.Schulform();
  checks_.SetScopeChoices(schulform);
  if (preset) {
    const std::string half = dm_.School("Beratungshalbjahr");
    // Weiterbildung: EF.1 gives E1, EF.2 gives E2, a half-year starting with Q or q gives G, and
    // anything else keeps the previous value. Other school forms give E1 for EF.1 and G for
    // everything else, an empty half-year included.
    if (schulform == vocab::kWeiterbildung) {
      if (half == "EF.1")
        hiddenScopeValue = "E1";
      else if (half == "EF.2")
        hiddenScopeValue = "E2";
      else if (!half.empty() && (half[0] == 'Q' || half[0] == 'q'))
        hiddenScopeValue = "G";
    } else {
      hiddenScopeValue = half == "EF.1" ? "E1" : "G";
    }
  }
  // The catalogue and begin grades follow the school form whether or not the scope was preset.
  katalog_.Init(schulform);
  dm_.SetUpperSecondaryBeginGrades(schulform);
}

bool MainController::SelectOwnName() {
  studentId = 0;
  Prompter& prompt = dm_.prompter();
  prompt.information("Bitte suchen Sie in der anschließend dargestellten Liste Ihren Namen aus");
  // studentId is 0 while the student should choose again, -1 once the choice is given up, and the
  // chosen ID once confirmed.
  while (studentId == 0) {
    std::vector<Prompter::StudentChoice> students;
    // The list is built anew each round, moving the query's cursor; LocateStudent then puts it on
    // the chosen row for rememberCurrentStudent.
    for (dm_.qrySchueler.first(); !dm_.qrySchueler.eof(); dm_.qrySchueler.next())
      students.push_back(
          {dm_.qrySchueler.asInt("ID"), dm_.Student("Name"), dm_.Student("Vorname"), dm_.Student("Klasse")});
    auto chosen = prompt.chooseStudent(students);
    // A cancelled list or an ID the query cannot locate gives the choice up.
    if (!chosen || !dm_.LocateStudent(*chosen)) {
      studentId = -1;
      break;
    }
    rememberCurrentStudent();
    switch (prompt.confirmYesNoCancel("Sind Sie wirklich \"" + firstName + " " + name + ", Klasse " + className +
                                      "\"? Alle anderen Daten werden gelöscht!")) {
      case Prompter::Answer::Cancel:
        studentId = -1;
        break;
      case Prompter::Answer::No:
        studentId = 0;
        break;
      case Prompter::Answer::Yes:
        break;
    }
  }
  if (studentId > 0) {
    // The file made for the chosen student is opened in place of the class file, which resets
    // history and window state again.
    const std::string newPath =
        dm_.MakeSingleStudentFile(studentId, dm_.Dateimodus, 1, name, firstName, className, true);
    if (!OpenFile(newPath)) return false;
  }
  return studentId > 0;
}

void MainController::LoadStudent(const std::optional<std::string>& scope) {
  studentBox = dm_.Student("NameVorname") + " (" + dm_.Student("Klasse") + ")";
  // currentStudentId, not studentId, is what the checks, TouchTimestamp and ActionFinished use.
  currentStudentId = dm_.qrySchueler.asInt("ID");
  history.Clear();
  ReadStudentRows(currentStudentId);
  checks_.SetScope(scope ? *scope : dm_.PruefPhaseAktuell);
  abiturTabVisible = false;
  RunCheck();
  ActionFinished();
}

void MainController::ReadStudentRows(long long id) {
  // All reads and repairs of the student's rows share one transaction, so a failure leaves the
  // file as it was.
  InTransaction(dm_.conABP, [&] {
    // Adding subject rows refreshes the student query, which can move its cursor, so the student
    // is located again.
    if (dm_.CompleteSubjectRows(id) > 0) dm_.RefreshStudents(id);
    dm_.LocateStudent(id);
    const std::string schulform = dm_.Schulform();
    const std::string regulation = dm_.Student("PruefOrdnung");
    bool valid = true;
    // An empty school form counts as Gymnasium. Example: a Gesamtschule student with
    // APO-GOSt(C)10/G9 is invalid and gets the school's PruefOrdnung; other school forms accept
    // any regulation.
    if (schulform == vocab::kGymnasium || schulform.empty())
      valid = regulation == "APO-GOSt(B)10/G8" || regulation == "APO-GOSt(C)10/G9";
    else if (schulform == vocab::kGesamtschule)
      valid = regulation == "APO-GOSt(B)10/G8" || regulation == "APO-GOSt(C)10";
    if (!valid) {
      dm_.qrySchueler.edit();
      dm_.qrySchueler.setValue("PruefOrdnung", Value(dm_.School("PruefOrdnung")));
      dm_.qrySchueler.post();
      // The post can move the cursor, so the student is located again before the rows are opened.
      dm_.LocateStudent(id);
    }
    dm_.OpenStudentRows(id);
    dm_.PrepareStudentChecks();
  });
}

void MainController::RunCheck() {
  // Inside an action the check is part of the action's transaction: a failure takes the whole
  // action back, so a savepoint of its own would only add journal copies of the pages it writes.
  if (dm_.conABP.inTransaction())
    checks_.RunCheck(currentStudentId);
  else
    InTransaction(dm_.conABP, [&] { checks_.RunCheck(currentStudentId); });
  // The student query is refreshed after the check in both branches.
  dm_.RefreshStudent(currentStudentId);
}

void MainController::TouchTimestamp() { dm_.TouchTimestamp(currentStudentId); }

void MainController::ChooseScope(const std::string& value) {
  checks_.SetScope(value);
  RunCheck();
  ActionFinished();
}

void MainController::ShowOnlyChosen(bool on) {
  dm_.SetShowOnlyChosen(on);
  dm_.qrySchuelerFaecher.refilter();
  ActionFinished();
}

}  // namespace kesta
