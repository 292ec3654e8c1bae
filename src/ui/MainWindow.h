#pragma once
#include <QMainWindow>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "abitur/AbiturDataModule.h"
#include "check/KestaMessenger.h"
#include "control/ActionOutcome.h"
#include "control/FooterController.h"
#include "control/GridController.h"
#include "control/MainController.h"
#include "output/XdgEmail.h"
#include "ui/QtPrompter.h"
#include "workspace/Clock.h"
#include "workspace/DataModule.h"

class QAction;
class QSplitter;
class QTabWidget;

namespace kesta {

class AbiturPage;
class CoursePlanDelegate;
class CoursePlanGrid;
class CoursePlanModel;
class FooterPanel;
class ResultPanel;
class SuggestionDialog;

// The main window TFrm_AbiBeratung: the page "Laufbahnplanung" with the course-plan grid, the
// result panel and the footer, and the hidden page "Abiturberechnung". It owns the data
// module and the controllers; every widget event is handed to a controller, and the window
// then shows what the controllers hold.
class TFrm_AbiBeratung : public QMainWindow {
  Q_OBJECT
 public:
  // The planning file and everything written beside it go through env, which must outlive the window.
  explicit TFrm_AbiBeratung(platform::Env& env = platform::Env::Default(), QWidget* parent = nullptr);
  ~TFrm_AbiBeratung() override;

  // The show handler: opens the path or asks for a file, lets the student choose the own name
  // in a class file and loads the student. False when no file is open: the program then ends.
  bool start(const std::optional<std::string>& path);
  // Runs once the file step of the show handler is over, before the first question (the
  // start-up frees the splash here).
  std::function<void()> fileStepDone;

  QtPrompter& prompter() { return prompter_; }
  MainController& controller() { return main_; }
  TDM& data() { return dm_; }
  // Where the send-back button hands its mail (the desktop's mail program unless replaced).
  void setMailHandOff(MailHandOff* mail) { mail_ = mail; }

  QTabWidget* pages;
  QWidget* tsMain;
  AbiturPage* tsAbitur;
  QWidget* pnlGrid;
  CoursePlanGrid* grdSF;
  CoursePlanModel* model;
  ResultPanel* pnlMsg;
  FooterPanel* pnlFooter;
  QSplitter* footerSplitter;
  QAction* actUndo;
  QAction* actRedo;
  // Called with the proposal window just before it is shown (tests and screenshots use it).
  std::function<void(SuggestionDialog&)> onSuggestionShown;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // One user action: runs it, then shows the rows, results and footer again.
  // A refused action shows its reason in the message line.
  void act(const std::function<Outcome()>& action, const std::function<std::string(Outcome)>& reason = nullptr);
  void undoClicked(bool redo);
  // The grid controller's reason of its last action.
  std::string gridReason(Outcome) const { return grid_.Reason(); }
  // The undo and redo buttons and keys follow the history; their tooltips name the action.
  void showHistory();
  // The page control's keyboard switch: the next (or previous) visible page.
  void switchPage(int step);
  void showWorkArea(bool visible);
  void arrangePanels();
  void alignFooter();
  void fitGridPanel();
  // Caption, buttons and lists that follow an opened file.
  void showFileState();
  // The rows, the current cell, the check results, the footer and the scope box.
  void showStudent();
  void showResults();
  // The footer's count, hour, total and average boxes.
  void showFooter(const CheckView& view);
  std::string fachOf(int row) const;

  void gridStep(int row, int column);
  void gridRemove(int row);
  void gridDelete(int row, int column);
  void gridCellEntered(int row, int column);
  void gridPick(int row, int column, const std::string& code);
  void scopeChosen(int index);
  void copyForwardClicked();
  void resetClicked();
  void filterClicked(bool checked);
  void fontClicked(int delta);
  void sendMailClicked();
  void printClicked();
  // "Vorschlag": searches, previews the proposal in the grid and applies it when accepted.
  void suggestClicked();

  QtPrompter prompter_;
  Clock clock_;
  TKestaMessenger katalog_;
  TDM dm_;
  MainController main_;
  GridController grid_;
  FooterController footer_;
  TDMB dmb_;
  XdgEmailHandOff xdgEmail_;
  MailHandOff* mail_ = &xdgEmail_;
  CoursePlanDelegate* delegate_;
};

}  // namespace kesta
