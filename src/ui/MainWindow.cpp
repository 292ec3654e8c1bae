/*
 * Builds the main window of the student's course planning and routes every user action through the
 * core: main_ holds the open file and the checks, grid_ and footer_ carry out grid and footer
 * actions, and the widgets only show what these produce. Each action goes through act, which runs
 * it, reloads the grid model and refreshes result lists and footer boxes unless it was refused,
 * updates the undo buttons and writes any reason into the footer's message line. start opens a
 * file and shows the student; fitGridPanel, arrangePanels and alignFooter keep grid, result panel
 * and footer sized and lined up.
 */
#include "ui/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "control/CellReasons.h"
#include "control/MemoryPlan.h"
#include "control/SendBack.h"
#include "control/Suggestion.h"
#include "control/UndoHistory.h"
#include "control/UserAction.h"
#include "storage/FailureText.h"
#include "storage/Vocabulary.h"
#include "ui/AbiturPage.h"
#include "ui/CopyRangeDialog.h"
#include "ui/CoursePlanDelegate.h"
#include "ui/CoursePlanGrid.h"
#include "ui/CoursePlanModel.h"
#include "ui/FooterPanel.h"
#include "ui/FormPrintPreview.h"
#include "ui/ResultPanel.h"
#include "ui/SuggestionDialog.h"
#include "ui/WindowScale.h"

namespace kesta {

namespace {

constexpr int kPageMinimum = 350;

// Window takes the palette's base colour; Neutral falls through to the button colour.
QColor boxColour(BoxColour c, const QPalette& palette) {
  switch (c) {
    case BoxColour::Red:
      return QColor(255, 0, 0);
    case BoxColour::Yellow:
      return QColor(255, 255, 0);
    case BoxColour::LightGreen:
      return QColor(0, 255, 0);
    case BoxColour::Green:
      return QColor(0, 204, 0);
    case BoxColour::DarkGreen:
      return QColor(0, 128, 0);
    case BoxColour::Window:
      return palette.color(QPalette::Base);
    case BoxColour::Neutral:
      break;
  }
  return palette.color(QPalette::Button);
}

// Colours the box through its palette's Base role and also stores the colour's name in the dynamic
// property "boxColour", which can be read from the widget.
void showBox(QLineEdit* edit, const CountBox& box) {
  edit->setText(QString::fromStdString(box.text));
  QPalette p = edit->palette();
  p.setColor(QPalette::Base, boxColour(box.colour, QApplication::palette()));
  edit->setPalette(p);
  edit->setProperty("boxColour", QString::fromUtf8(BoxColourName(box.colour)));
}

// Keeps the grid still while all rows change, and shows the hourglass meanwhile.
class BusyGrid {
 public:
  // Construction freezes the grid's painting and sets a wait cursor; the destructor undoes both,
  // also when the action in between throws.
  explicit BusyGrid(QWidget* grid) : grid_(grid) {
    grid_->setUpdatesEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
  }
  ~BusyGrid() {
    QApplication::restoreOverrideCursor();
    grid_->setUpdatesEnabled(true);
  }

 private:
  QWidget* grid_;
};

}  // namespace

// Each member is built on the one before it: main_ reads through dm_, grid_ and footer_ act
// through main_, and dmb_ works on dm_'s connection.
TFrm_AbiBeratung::TFrm_AbiBeratung(platform::Env& env, QWidget* parent)
    : QMainWindow(parent),
      dm_(prompter_, clock_, env),
      main_(dm_, katalog_),
      grid_(main_),
      footer_(main_),
      dmb_(dm_.conABP) {
  setObjectName(QStringLiteral("TFrm_AbiBeratung"));
  setWindowTitle(QStringLiteral("Kesta"));
  prompter_.setParentWidget(this);
  // The window edits the file: a second window or a replayed action must not write beside it.
  dm_.conABP.setSoleEditor(true);
  WindowScale::Apply(this);
  // Small enough for 1280×720 at 100 % and 1366×768 at 150 %: the grid and the lists scroll
  // instead of pushing the footer off the screen.
  setMinimumSize(qMin(WindowScale::Px(1000), 960), qMin(WindowScale::Px(600), 540));
  // German numbers whatever the desktop's language is.
  main_.Checks().decimalSeparator = ',';

  pages = new QTabWidget(this);
  pages->setObjectName(QStringLiteral("pcMain"));
  // Pages are not switched by tabs: the strip is one pixel high.
  pages->tabBar()->setFixedHeight(1);
  pages->setDocumentMode(true);
  tsMain = new QWidget;
  tsMain->setObjectName(QStringLiteral("tsMain"));
  tsAbitur = new AbiturPage(dm_, dmb_);
  tsAbitur->setObjectName(QStringLiteral("tsAbitur"));
  pages->addTab(tsMain, QStringLiteral("Laufbahnplanung"));
  pages->addTab(tsAbitur, QStringLiteral("Abiturberechnung"));
  // The Abitur page stays hidden until showResults makes it visible from main_.abiturTabVisible.
  pages->setTabVisible(1, false);
  setCentralWidget(pages);
  // The Abitur page shows the rows as they are when it is reached.
  connect(pages, &QTabWidget::currentChanged, this, [this](int index) {
    // Loading needs a student; with none loaded the page is left as it is.
    if (index == 1 && main_.currentStudentId > 0) tsAbitur->LoadStudent(main_.currentStudentId);
  });

  pnlGrid = new QWidget;
  pnlGrid->setObjectName(QStringLiteral("pnlGrid"));
  grdSF = new CoursePlanGrid(pnlGrid);
  model = new CoursePlanModel(dm_, this);
  delegate_ = new CoursePlanDelegate(this);
  grdSF->setItemDelegate(delegate_);
  grdSF->setPlanModel(model);
  auto* gridLayout = new QVBoxLayout(pnlGrid);
  gridLayout->setContentsMargins(0, 0, 0, 0);
  gridLayout->addWidget(grdSF);

  pnlMsg = new ResultPanel;
  auto* upper = new QWidget;
  // The grid and result panel keep at least Px(kPageMinimum) of height; arrangePanels uses the
  // same value when it sizes the footer.
  upper->setMinimumHeight(WindowScale::Px(kPageMinimum));
  auto* upperLayout = new QHBoxLayout(upper);
  upperLayout->setContentsMargins(0, 0, 0, 0);
  upperLayout->setSpacing(2);
  upperLayout->addWidget(pnlGrid);
  // The result panel takes all width the grid leaves, since fitGridPanel caps the grid at its full
  // width.
  upperLayout->addWidget(pnlMsg, 1);

  pnlFooter = new FooterPanel;
  footerSplitter = new QSplitter(Qt::Vertical, tsMain);
  footerSplitter->setObjectName(QStringLiteral("splFooter"));
  footerSplitter->addWidget(upper);
  footerSplitter->addWidget(pnlFooter);
  // Neither part can be dragged shut, so the footer keeps its minimum height and the page its own.
  footerSplitter->setChildrenCollapsible(false);
  footerSplitter->setStretchFactor(0, 1);
  auto* mainLayout = new QVBoxLayout(tsMain);
  mainLayout->setContentsMargins(2, 2, 2, 2);
  mainLayout->addWidget(footerSplitter);

  // Drop-down picks, key checks and Enter moves are answered by the core; key checks ask grid_
  // with the row's subject code.
  model->onPick = [this](int row, int column, const std::string& code) { gridPick(row, column, code); };
  grdSF->keyAllowed = [this](int row, int column, GridKey key) {
    return grid_.KeyAllowed(static_cast<GridColumn>(column), key, fachOf(row));
  };
  grdSF->enterMoves = [this] { return grid_.EnterMovesToNextRow(); };
  connect(grdSF, &CoursePlanGrid::stepRequested, this, &TFrm_AbiBeratung::gridStep);
  connect(grdSF, &CoursePlanGrid::removeRequested, this, &TFrm_AbiBeratung::gridRemove);
  connect(grdSF, &CoursePlanGrid::deleteRequested, this, &TFrm_AbiBeratung::gridDelete);
  connect(grdSF, &CoursePlanGrid::cellEntered, this, &TFrm_AbiBeratung::gridCellEntered);
  connect(grdSF, &CoursePlanGrid::columnsMoved, this, &TFrm_AbiBeratung::fitGridPanel);
  connect(grdSF, &CoursePlanGrid::keyRefused, this, [this] {
    // Only a refusal with a stored reason writes to the message line; otherwise the old message
    // stays.
    if (!grid_.Reason().empty()) pnlFooter->showMessageText(QString::fromStdString(grid_.Reason()));
  });
  connect(grdSF, &CoursePlanGrid::infoRequested, this, [this] {
    prompter_.information(
        "Um eine Kursart einzutragen, führen Sie einen Einfachklick mit der rechten Maustaste durch. Bei jedem Klick "
        "werden nacheinander die jeweils verfügbaren Kursarten eingetragen.");
  });

  connect(pnlMsg->cbxPruefPhaseS, QOverload<int>::of(&QComboBox::activated), this, &TFrm_AbiBeratung::scopeChosen);
  connect(pnlMsg, &ResultPanel::messageChosen, pnlFooter, &FooterPanel::showMessageText);
  connect(pnlMsg->btnSendMail, &QPushButton::clicked, this, &TFrm_AbiBeratung::sendMailClicked);
  connect(pnlMsg->btnBeratungsbogenS, &QPushButton::clicked, this, &TFrm_AbiBeratung::printClicked);
  connect(pnlMsg->btnVorschlag, &QPushButton::clicked, this, &TFrm_AbiBeratung::suggestClicked);
  connect(pnlMsg->btnWholeCourse, &QPushButton::clicked, this, [this] {
    // Picks the scope item whose data is "G" as if it had been chosen; without such an item
    // nothing happens.
    const int whole = pnlMsg->cbxPruefPhaseS->findData(QStringLiteral("G"));
    if (whole >= 0) scopeChosen(whole);
  });

  connect(pnlFooter->btnKurseHochschreiben, &QPushButton::clicked, this, &TFrm_AbiBeratung::copyForwardClicked);
  connect(pnlFooter->btnBelegungLoeschen, &QPushButton::clicked, this, &TFrm_AbiBeratung::resetClicked);
  connect(pnlFooter->chbxNurBelegteFaecher, &QCheckBox::clicked, this, &TFrm_AbiBeratung::filterClicked);
  connect(pnlFooter->btnFontDecr, &QToolButton::clicked, this, [this] { fontClicked(-1); });
  connect(pnlFooter->btnFontIncr, &QToolButton::clicked, this, [this] { fontClicked(+1); });
  connect(pnlFooter->btnInfoK, &QToolButton::clicked, this,
          [this] { prompter_.information("Dies ist die Anzahl der anrechenbaren Kurse aus der Qualifikationsphase"); });
  connect(pnlFooter->btnInfoS, &QToolButton::clicked, this,
          [this] { prompter_.information("Dies ist die Summe der durchschnittlichen Jahresstunden"); });
  // Dragging the footer splitter must leave the page its minimum; the lower lists follow.
  connect(footerSplitter, &QSplitter::splitterMoved, pnlMsg, &ResultPanel::evenLowerLists);
  // The window filters the splitter's events so that eventFilter can rearrange the panels on each
  // of its resizes.
  footerSplitter->installEventFilter(this);

  actUndo = new QAction(QStringLiteral("Rückgängig"), this);
  actUndo->setObjectName(QStringLiteral("actUndo"));
  actUndo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  actRedo = new QAction(QStringLiteral("Wiederholen"), this);
  actRedo->setObjectName(QStringLiteral("actRedo"));
  actRedo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
  // Window context makes the shortcuts work from any child of the window; Ctrl+Y and Ctrl+Shift+Z
  // both redo.
  for (QAction* a : {actUndo, actRedo}) {
    a->setShortcutContext(Qt::WindowShortcut);
    addAction(a);
  }
  connect(actUndo, &QAction::triggered, this, [this] { undoClicked(false); });
  connect(actRedo, &QAction::triggered, this, [this] { undoClicked(true); });
  connect(pnlFooter->btnUndo, &QToolButton::clicked, this, [this] { undoClicked(false); });
  connect(pnlFooter->btnRedo, &QToolButton::clicked, this, [this] { undoClicked(true); });

  // The tab strip is one pixel high: the page control's keys switch pages, also from the grid.
  const std::pair<QKeySequence, int> pageKeys[] = {{QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
                                                   {QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1},
                                                   {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1},
                                                   {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), -1},
                                                   {QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1}};
  for (const auto& [keys, step] : pageKeys) {
    auto* shortcut = new QShortcut(keys, this);
    // Each shortcut carries its step, +1 forward or -1 backward; switchPage skips hidden pages.
    connect(shortcut, &QShortcut::activated, this, [this, step = step] { switchPage(step); });
  }

  // Until start opens a file, the grid, footer and result panel stay hidden.
  showWorkArea(false);
  fitGridPanel();
  // The grid's font now carries the window scale: the font buttons never go above it.
  grdSF->rememberStartFont();
  // With an empty history this disables both undo buttons and sets their "nothing to" texts.
  showHistory();
}

TFrm_AbiBeratung::~TFrm_AbiBeratung() = default;

// Ends with the main page shown and returns whether a file is open.
bool TFrm_AbiBeratung::start(const std::optional<std::string>& path) {
  pages->setCurrentWidget(tsMain);
  showWorkArea(false);
  // Hands each file step of main_.Start on to the window's own fileStepDone callback, if one is
  // set.
  main_.fileStepDone = [this] {
    if (fileStepDone) fileStepDone();
  };
  main_.Start(path);
  // Errors while showing the opened file are caught here; errors thrown by main_.Start itself are
  // not.
  try {
    showFileState();
    // A student is shown only if the file opened and main_ has a student with a positive id.
    if (main_.opened && main_.currentStudentId > 0) {
      showStudent();
      tsAbitur->LoadStudent(main_.currentStudentId);
    }
    tsAbitur->btnZwischenergebnisseClick();
  } catch (const std::exception& e) {
    // A file that lacks what the window reads is refused like one that does not open.
    const std::string file = dm_.FileName();
    // The file is closed before the error is shown, so nothing stays open and start returns false.
    dm_.Close();
    main_.opened = false;
    showWorkArea(false);
    prompter_.error(OpenFailureText(e, file, dm_.env()));
  }
  showHistory();
  return main_.opened;
}

void TFrm_AbiBeratung::showFileState() {
  setWindowTitle(QString::fromStdString(main_.caption));
  // An empty caption from main_ falls back to the default send text.
  pnlMsg->btnSendMail->setText(QString::fromStdString(main_.sendButtonCaption.empty()
                                                          ? std::string("An Beratungslehrer senden und beenden")
                                                          : main_.sendButtonCaption));
  pnlMsg->btnSendMail->setVisible(main_.opened);
  // The button's new text can change the panel's width, so its minimum width is fitted again.
  pnlMsg->fitMinimumWidth();
  pnlMsg->chbxCompressFile->setVisible(main_.compressBoxVisible);
  pnlFooter->btnBelegungLoeschen->setEnabled(footer_.ResetEnabled());
  pnlFooter->btnBelegungLoeschen->setToolTip(QString::fromStdString(ResetDisabledReason(dm_)));
  // The delegate's drop-down lists for sequence and begin grade are rebuilt for the opened file.
  delegate_->setLists(SequencePickList(), BeginGradePickList(dm_));
}

void TFrm_AbiBeratung::showStudent() {
  model->reload();
  // Selects the dataset's current record in the first course-type column; a negative record number
  // becomes row 0.
  if (model->rowCount() > 0) {
    const int row = qMax(0, dm_.qrySchuelerFaecher.recNo());
    grdSF->setCurrentIndex(model->index(row, CoursePlanModel::KursartE1));
    grid_.ApplyRowReadOnly(fachOf(row));
  }
  // The work area is shown before arrangePanels, which does nothing while the grid panel is
  // hidden.
  showWorkArea(true);
  arrangePanels();
  showResults();
}

void TFrm_AbiBeratung::showResults() {
  const CheckView& view = main_.Checks().View();
  pnlMsg->lblPruefungsErgebnis->setText(QString::fromStdString(view.heading));
  ResultPanel::FillList(pnlMsg->grdB_Fehler, view.lists.obligations);
  ResultPanel::FillList(pnlMsg->grdS_Fehler, view.lists.writtenObligations);
  ResultPanel::FillList(pnlMsg->grdI_Fehler, view.lists.information);
  // A suggestion is offered only while at least one obligation list has an entry.
  pnlMsg->btnVorschlag->setEnabled(!view.lists.obligations.empty() || !view.lists.writtenObligations.empty());
  pnlMsg->showScopeHint(QString::fromStdString(view.scopeHint));
  showFooter(view);
  // The detail text goes to the message line only while the main page is shown.
  if (pages->currentWidget() == tsMain) pnlFooter->edMeldung->setText(QString::fromStdString(view.detail));

  QComboBox* scope = pnlMsg->cbxPruefPhaseS;
  // The scope box is rebuilt from main_'s choices each time; if the current scope is not among
  // them, findData gives -1 and nothing is selected.
  scope->clear();
  for (const auto& [text, value] : main_.Checks().ScopeChoices())
    scope->addItem(QString::fromStdString(text), QString::fromStdString(value));
  scope->setCurrentIndex(scope->findData(QString::fromStdString(main_.Checks().Scope())));
  pages->setTabVisible(1, main_.abiturTabVisible);
  grdSF->setFocus();
}

void TFrm_AbiBeratung::showFooter(const CheckView& view) {
  // Index 0 of the view's arrays is the first half-year column, index 5 the last.
  for (int n = 0; n < 6; ++n) {
    showBox(pnlFooter->edK[n], view.courses[n]);
    showBox(pnlFooter->edS[n], view.hours[n]);
  }
  showBox(pnlFooter->edKS, view.totalCourses);
  showBox(pnlFooter->edSS, view.totalHours);
  showBox(pnlFooter->edDS_E, view.averageE);
  showBox(pnlFooter->edDS_Q, view.averageQ);
}

void TFrm_AbiBeratung::act(const std::function<Outcome()>& action, const std::function<std::string(Outcome)>& reason) {
  // On Refused nothing is reloaded or redrawn; every other outcome, Failed included, refreshes
  // grid and results. The history is shown in all cases.
  const Outcome outcome = action();
  if (outcome != Outcome::Refused) {
    model->reload();
    showResults();
  }
  showHistory();
  // A refused action (or a click that left its cell empty) says why in the message line.
  const std::string why = reason ? reason(outcome) : std::string();
  // A Failed outcome shows no reason here. Example: undo with an empty history returns Refused,
  // and kNothingToUndo appears in the message line.
  if (!why.empty() && outcome != Outcome::Failed) pnlFooter->showMessageText(QString::fromStdString(why));
}

void TFrm_AbiBeratung::undoClicked(bool redo) {
  // Undo and redo do nothing before a student is loaded.
  if (main_.currentStudentId <= 0) return;
  act([&] { return redo ? Redo(main_) : Undo(main_); },
      [redo](Outcome o) {
        return std::string(o != Outcome::Refused ? "" : redo ? kNothingToRedo : kNothingToUndo);
      });
}

void TFrm_AbiBeratung::showHistory() {
  const UndoHistory& history = main_.history;
  // Tooltips and action texts name the label of the next step, or say there is nothing when the
  // history is empty at that end.
  const QString undo = history.CanUndo()
                           ? QStringLiteral("Rückgängig: ") + QString::fromStdString(history.NextUndo().label)
                           : QStringLiteral("Nichts rückgängig zu machen");
  const QString redo = history.CanRedo()
                           ? QStringLiteral("Wiederholen: ") + QString::fromStdString(history.NextRedo().label)
                           : QStringLiteral("Nichts zu wiederholen");
  pnlFooter->btnUndo->setEnabled(history.CanUndo());
  pnlFooter->btnUndo->setToolTip(undo + QStringLiteral(" (Strg+Z)"));
  pnlFooter->btnRedo->setEnabled(history.CanRedo());
  pnlFooter->btnRedo->setToolTip(redo + QStringLiteral(" (Strg+Y)"));
  actUndo->setText(undo);
  actRedo->setText(redo);
}

void TFrm_AbiBeratung::switchPage(int step) {
  // Looks for the next visible page in the step's direction and wraps around; the double modulo
  // keeps the index non-negative. Example: with two pages, index 0 and step -1 give ((0 - 1) % 2 +
  // 2) % 2 = 1. If no other page is visible, the current page stays.
  const int count = pages->count();
  for (int i = 1; i < count; ++i) {
    const int page = ((pages->currentIndex() + step * i) % count + count) % count;
    if (pages->isTabVisible(page)) {
      pages->setCurrentIndex(page);
      return;
    }
  }
}

void TFrm_AbiBeratung::suggestClicked() {
  QtSettingsStore store;
  SearchSettings settings;
  settings.seconds = ReadSuggestSeconds(store);
  // The dialog gets a plan built from the loaded data and the catalogue, and the search time read
  // from the settings store.
  SuggestionDialog dialog(MemoryPlan::FromLoaded(main_, katalog_), settings, this);
  // Over the result lists, so that the grid shows the proposed cells beside it.
  const QRect panel(pnlMsg->mapToGlobal(QPoint(0, 0)), pnlMsg->size());
  // The dialog covers the result panel except its lowest quarter: a panel 400 pixels high gives a
  // dialog 300 high.
  dialog.setGeometry(panel.adjusted(0, 0, 0, -panel.height() / 4));
  connect(&dialog, &SuggestionDialog::proposalReady, this, [this, &dialog] {
    CoursePlanModel::Preview cells;
    // Each proposed change is keyed by subject code and column and shows its after-value in the
    // grid.
    for (const CellChange& c : dialog.result()->changes) cells[{c.fachKrz, c.column}] = c.after;
    model->setPreview(std::move(cells));
    // The footer counts the proposed plan while it is shown.
    showFooter(dialog.result()->plan.Footer(main_.Checks().decimalSeparator));
  });
  if (onSuggestionShown) onSuggestionShown(dialog);
  const int answer = dialog.exec();
  // Whatever the answer, the preview ends and the footer shows the real plan's checks again.
  model->setPreview({});
  showFooter(main_.Checks().View());
  // Only an accepted dialog with a result changes the plan, through ApplySuggestion inside act so
  // that the grid and results are refreshed.
  if (answer == QDialog::Accepted && dialog.result())
    act([&] { return ApplySuggestion(main_, grid_, *dialog.result()); });
}

// Subject code of a model row; the model gives "" outside the rows.
std::string TFrm_AbiBeratung::fachOf(int row) const { return model->fachKrz(row); }

void TFrm_AbiBeratung::gridStep(int row, int column) {
  const std::string fach = fachOf(row);
  const auto why = [this](Outcome o) { return gridReason(o); };
  // The Abitur column cycles the row's Abitur subject; every other column cycles the course type
  // of that column's slot.
  if (column == CoursePlanModel::AbiturFach) return act([&] { return grid_.CycleAbiturFach(fach); }, why);
  act([&] { return grid_.CycleCourseType(fach, CoursePlanModel::Slot(column)); }, why);
}

void TFrm_AbiBeratung::gridRemove(int row) {
  const std::string fach = fachOf(row);
  act([&] { return grid_.RemoveChoices(fach); }, [this](Outcome o) { return gridReason(o); });
}

void TFrm_AbiBeratung::gridDelete(int row, int column) {
  const std::string fach = fachOf(row);
  act([&] { return grid_.DeleteKey(static_cast<GridColumn>(column), fach); },
      [this](Outcome o) { return gridReason(o); });
}

// Marks the row as current, lets grid_ handle the cell change through act, then sets the read-only
// state for the entered row.
void TFrm_AbiBeratung::gridCellEntered(int row, int) {
  model->setCurrentRow(row);
  act([&] { return grid_.CellChanged(); });
  grid_.ApplyRowReadOnly(fachOf(row));
}

void TFrm_AbiBeratung::gridPick(int row, int column, const std::string& code) {
  const std::string fach = fachOf(row);
  act(
      [&] {
        // The sequence column picks a sequence; any other picking column is treated as the begin
        // grade.
        return column == CoursePlanModel::Sprachenfolge ? grid_.PickSequence(fach, code)
                                                        : grid_.PickBeginGrade(fach, code);
      },
      [this](Outcome o) { return gridReason(o); });
}

void TFrm_AbiBeratung::scopeChosen(int index) {
  // Each scope's value is stored as item data, set when showResults fills the box.
  const std::string value = pnlMsg->cbxPruefPhaseS->itemData(index).toString().toStdString();
  act([&] {
    // The scope change runs inside RunUserAction and always reports Done.
    return RunUserAction(main_, [&] {
      main_.ChooseScope(value);
      return Outcome::Done;
    });
  });
}

void TFrm_AbiBeratung::copyForwardClicked() {
  const int range = pnlFooter->cbxH_Bereich->currentIndex();
  // The "von... bis..." range asks for its half-years in a dialog prefilled with the last
  // remembered ones; cancelling changes nothing.
  if (range == static_cast<int>(FooterController::CopyRange::VonBis)) {
    TFrm_HochschreibenAbschnitt dialog(footer_, this);
    dialog.setStart(footer_.RememberedVon());
    dialog.setEnd(footer_.RememberedBis());
    dialog.showGradesBox(false);
    if (dialog.exec() != QDialog::Accepted) return;
    // The busy guard lasts until act returns, so the reload happens with the grid's painting
    // stopped.
    BusyGrid busy(grdSF);
    return act([&] { return footer_.CopyVonBis(dialog.start(), dialog.end()); },
               [this](Outcome) { return footer_.Reason(); });
  }
  BusyGrid busy(grdSF);
  // The combo index is cast to the copy range directly, so the order of cbxH_Bereich's items must
  // match FooterController::CopyRange.
  act([&] { return footer_.Hochschreiben(static_cast<FooterController::CopyRange>(range)); },
      [this](Outcome) { return footer_.Reason(); });
}

void TFrm_AbiBeratung::resetClicked() {
  // The index is cast directly, so cbxL_Bereich's item order must match
  // FooterController::ResetRange.
  const auto range = static_cast<FooterController::ResetRange>(pnlFooter->cbxL_Bereich->currentIndex());
  act([&] { return footer_.Loeschen(range); }, [this](Outcome) { return footer_.Reason(); });
}

void TFrm_AbiBeratung::filterClicked(bool checked) {
  // grid_'s cell change runs before the filter changes which rows exist.
  grid_.CellChanged();
  main_.ShowOnlyChosen(checked);
  model->reload();
  // The dataset's current record is selected again after the rows change; a negative record number
  // becomes row 0.
  if (model->rowCount() > 0)
    grdSF->setCurrentIndex(model->index(qMax(0, dm_.qrySchuelerFaecher.recNo()), CoursePlanModel::KursartE1));
}

void TFrm_AbiBeratung::fontClicked(int delta) {
  // If the grid refuses the size step, nothing else changes.
  if (!grdSF->changeFontSize(delta)) return;
  QFont f = pnlFooter->chbxNurBelegteFaecher->font();
  // The filter check box takes the grid's pixel size so its text follows the grid; fitGridPanel
  // then refits and realigns for the new column widths.
  f.setPixelSize(QFontInfo(grdSF->font()).pixelSize());
  pnlFooter->chbxNurBelegteFaecher->setFont(f);
  fitGridPanel();
}

void TFrm_AbiBeratung::sendMailClicked() {
  // With the caption "Beenden" the button only closes the window; otherwise the work area is
  // hidden and the window minimised while SendAndQuit sends the file, and the window closes
  // afterwards.
  if (main_.sendButtonCaption != "Beenden") {
    showWorkArea(false);
    showMinimized();
    SendAndQuit(main_, *mail_, pnlMsg->chbxCompressFile->isChecked());
  }
  close();
}

void TFrm_AbiBeratung::printClicked() {
  // All subjects are printed unless the filter shows only chosen ones.
  ShowFormPrintPreview(this, dm_, {main_.currentStudentId}, !pnlFooter->chbxNurBelegteFaecher->isChecked());
}

void TFrm_AbiBeratung::showWorkArea(bool visible) {
  pnlGrid->setVisible(visible);
  pnlFooter->setVisible(visible);
  pnlMsg->setVisible(visible);
  // Hiding also clears the message line, so an old message does not reappear with the next file.
  if (!visible) pnlFooter->edMeldung->clear();
}

void TFrm_AbiBeratung::fitGridPanel() {
  // The grid shows all its columns when the window is wide enough, and scrolls sideways when not;
  // the result panel beside it gives way first.
  pnlGrid->setMaximumWidth(grdSF->fullWidth());
  // Room the result panel and the page's right margin need, plus two pixels of layout spacing.
  // Example: a grid 900 wide, a panel minimum of 250 and a margin of 2 give 254; a window 1200
  // wide keeps the grid at 900, one 1000 wide lets it shrink to 746.
  const int besideGrid = pnlMsg->minimumWidth() + tsMain->layout()->contentsMargins().right() + 2;
  pnlGrid->setMinimumWidth(qMin(grdSF->fullWidth(), qMax(0, width() - besideGrid)));
  grdSF->updateGeometry();
  alignFooter();
}

void TFrm_AbiBeratung::arrangePanels() {
  // Does nothing while the grid is hidden or the subject query is closed.
  if (!pnlGrid->isVisible() || !dm_.qrySchuelerFaecher.active()) return;
  const int handle = footerSplitter->handleWidth();
  const int total = footerSplitter->height();
  // The footer takes what the grid's full height leaves, at least its minimum; if the page would
  // then fall below Px(kPageMinimum), the footer gives way. Example with Px(kPageMinimum) = 350,
  // height 800 and handle 5: a grid of 500 gives a footer of 295; a grid of 300 would give 495,
  // leaving 300, so the footer becomes 800 - 350 - 5 = 445.
  int footer = qMax(pnlFooter->minimumHeight(), total - grdSF->fullHeight() - handle);
  if (total < footer + WindowScale::Px(kPageMinimum) + handle)
    footer = qMax(pnlFooter->minimumHeight(), total - WindowScale::Px(kPageMinimum) - handle);
  footerSplitter->setSizes({total - footer - handle, footer});
  // The result panel's lists are arranged for the new height.
  pnlMsg->arrange();
}

void TFrm_AbiBeratung::alignFooter() {
  std::array<QRect, 6> columns;
  for (int n = 0; n < 6; ++n) {
    const QRect span = grdSF->columnSpan(CoursePlanModel::KursartE1 + n);
    // Mapped through global coordinates because grid and footer sit in different branches of the
    // widget tree; only the x position and the width are used.
    const QPoint left = pnlFooter->mapFromGlobal(grdSF->mapToGlobal(span.topLeft()));
    columns[n] = QRect(left.x(), 0, span.width(), 1);
  }
  pnlFooter->alignColumns(columns);
}

bool TFrm_AbiBeratung::eventFilter(QObject* watched, QEvent* event) {
  // The panels are arranged on every resize, once the page knows its new height.
  if (watched == footerSplitter && event->type() == QEvent::Resize) {
    arrangePanels();
    fitGridPanel();
  }
  // The event always passes on; the filter only reacts to it.
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace kesta
