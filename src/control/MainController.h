#pragma once
#include <functional>
#include <optional>
#include <string>

#include "check/KestaMessenger.h"
#include "control/CheckRunner.h"
#include "control/UndoHistory.h"
#include "workspace/DataModule.h"

namespace kesta {

// What the main window does around the data module when a file is opened, a class file is
// reduced to the student's own, and the student is loaded and checked. Widgets read its
// state; boxes go through the data module's prompter.
class MainController {
 public:
  MainController(TDM& dm, TKestaMessenger& katalog);

  // The show handler's flow: opens the argument or asks for a file, lets the student choose
  // the own name in a class file, and loads the student. False when nothing can be worked on
  // (the program then ends). A failure of the file at any step is shown in the error box
  // ("Fehler beim Öffnen der Datei …") and closes it; nothing is thrown.
  bool Start(const std::optional<std::string>& fileArgument);

  bool OpenFile(const std::string& path);
  // Name choice and reduction of a class file; true when a student was chosen.
  bool SelectOwnName();
  // Loads the selected student and checks with the given scope, else with the scope its rows suggest.
  void LoadStudent(const std::optional<std::string>& scope = std::nullopt);
  void ReadStudentRows(long long studentId);
  void ApplySchoolSettings(bool preset);
  // Runs the check for the loaded student inside one transaction: its own, or the running
  // action's, which a failing check then takes back as a whole.
  void RunCheck();
  void TouchTimestamp();
  // A value picked in the check-scope box ("E1", "E2", "G"): the check runs with it.
  void ChooseScope(const std::string& value);
  // The switch "Nur belegte Fächer zeigen": the grid's rows are filtered anew. Changes nothing in
  // the file; the caller saves a pending edit first (GridController::CellChanged).
  void ShowOnlyChosen(bool on);

  // The verifying mode: after every action each cache of the click path is compared with a fresh
  // reading of the file (VerifyCaches), and a difference throws CacheMismatch. Off unless a test
  // switches it on or KESTA_VERIFY_CACHES is set (to anything but "0").
  bool verifyCaches = false;
  // Called at the end of every user action, undo and redo, scope choice and filter switch.
  void ActionFinished();

  CheckRunner& Checks() { return checks_; }
  TDM& Data() { return dm_; }

  // Window state.
  std::string fileName;
  bool opened = false;
  std::string caption = "Kesta";
  std::string studentBox;
  std::string name, firstName, className;
  long long studentId = 0;
  long long currentStudentId = 0;
  bool deleteButtonEnabled = true;
  std::string sendButtonCaption;  // "Beenden" when the school gave no counsellor address
  bool compressBoxVisible = true;
  std::string hiddenScopeValue;   // the counsellor's hidden scope box, preset from the school data
  bool abiturTabVisible = false;  // only copying "EF.1 bis Q2.2" forward marks the Abitur tab visible
  // The student's actions of this opening that can be undone; emptied when a file is opened.
  UndoHistory history;
  // Called by Start once the file is opened (or the dialog was cancelled), before the name choice.
  std::function<void()> fileStepDone;

 private:
  bool startSteps(const std::optional<std::string>& fileArgument);
  void rememberCurrentStudent();

  TDM& dm_;
  TKestaMessenger& katalog_;
  CheckRunner checks_;
};

}  // namespace kesta
