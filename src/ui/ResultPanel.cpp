/*
 * Builds the result panel: a top block with the check-scope box, print and mail buttons and the
 * compress option, a hidden scope hint, and three one-column message lists in nested vertical
 * splitters. FillList replaces a list's rows. Focusing a list, or moving its current row while it
 * has focus, emits messageChosen with that row's text. The top block switches between two columns
 * and one as the width crosses twoColumnWidth, and the minimum width follows the widest top
 * control, recomputed on font changes. arrange and evenLowerLists keep the splitter parts even.
 */
#include "ui/ResultPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kesta {

namespace {

// Minimum height of the upper list block and of the lower splitter, so neither can be squeezed
// away by a drag.
constexpr int kListMinimum = 100;

// Stacks an optional heading, a title row (the stretched title with an optional widget at its
// right) and the list, which takes all spare height. The zero margins keep the lists aligned with
// the panel.
QWidget* titled(const QString& title, QWidget* list, QLabel* heading = nullptr, QWidget* beside = nullptr) {
  auto* box = new QWidget;
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  if (heading) layout->addWidget(heading);
  auto* titleRow = new QHBoxLayout;
  titleRow->addWidget(new QLabel(title), 1);
  if (beside) titleRow->addWidget(beside);
  layout->addLayout(titleRow);
  layout->addWidget(list, 1);
  return box;
}

}  // namespace

ResultPanel::ResultPanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("pnlMsg"));
  pnlSchueler = new QWidget(this);
  pnlSchueler->setObjectName(QStringLiteral("pnlSchueler"));
  cbxPruefPhaseS = new QComboBox(pnlSchueler);
  cbxPruefPhaseS->setObjectName(QStringLiteral("cbxPruefPhaseS"));
  // Sized for about 12 characters rather than its longest entry, which keeps the one-column
  // arrangement narrow.
  cbxPruefPhaseS->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  cbxPruefPhaseS->setMinimumContentsLength(12);
  btnBeratungsbogenS = new QPushButton(QStringLiteral("Beratungsbogen drucken"), pnlSchueler);
  btnBeratungsbogenS->setObjectName(QStringLiteral("btnBeratungsbogenS"));
  btnBeratungsbogenS->setToolTip(QStringLiteral("Beratungsbogen drucken"));
  btnSendMail = new QPushButton(pnlSchueler);
  btnSendMail->setObjectName(QStringLiteral("btnSendMail"));
  btnSendMail->hide();
  chbxCompressFile = new QCheckBox(QStringLiteral("Datei komprimieren"), pnlSchueler);
  chbxCompressFile->setObjectName(QStringLiteral("chbxCompressFile"));
  chbxCompressFile->setChecked(true);

  lblPruefPhase = new QLabel(QStringLiteral("Prüfung durchführen für"), pnlSchueler);
  top_ = new QGridLayout(pnlSchueler);
  top_->setContentsMargins(4, 4, 4, 4);
  // Starts in two columns; resizeEvent switches once the real width is known.
  arrangeTop(true);

  lblPruefungsErgebnis = new QLabel(this);
  lblPruefungsErgebnis->setObjectName(QStringLiteral("lblPruefungsErgebnis"));
  QFont headingFont = lblPruefungsErgebnis->font();
  headingFont.setBold(true);
  headingFont.setUnderline(true);
  lblPruefungsErgebnis->setFont(headingFont);
  lblPruefungsErgebnis->setWordWrap(true);

  grdB_Fehler = makeList(QStringLiteral("grdB_Fehler"));
  grdS_Fehler = makeList(QStringLiteral("grdS_Fehler"));
  grdI_Fehler = makeList(QStringLiteral("grdI_Fehler"));

  pnlScopeHint = new QWidget(this);
  pnlScopeHint->setObjectName(QStringLiteral("pnlScopeHint"));
  lblScopeHint = new QLabel(pnlScopeHint);
  lblScopeHint->setObjectName(QStringLiteral("lblScopeHint"));
  lblScopeHint->setWordWrap(true);
  btnWholeCourse = new QPushButton(QStringLiteral("Gesamtlaufbahn prüfen"), pnlScopeHint);
  btnWholeCourse->setObjectName(QStringLiteral("btnWholeCourse"));
  auto* hintRow = new QHBoxLayout(pnlScopeHint);
  hintRow->setContentsMargins(4, 0, 4, 2);
  hintRow->addWidget(lblScopeHint, 1);
  hintRow->addWidget(btnWholeCourse);
  pnlScopeHint->hide();

  // Made without a parent: titled puts it in the title row of the first list. It starts disabled.
  btnVorschlag = new QPushButton(QStringLiteral("Vorschlag"));
  btnVorschlag->setObjectName(QStringLiteral("btnVorschlag"));
  btnVorschlag->setToolTip(QStringLiteral("Die nächstgelegene fehlerfreie Laufbahn vorschlagen"));
  btnVorschlag->setEnabled(false);
  QWidget* pnlB = titled(QStringLiteral("Belegungsverpflichtungen"), grdB_Fehler, lblPruefungsErgebnis, btnVorschlag);
  pnlB->setObjectName(QStringLiteral("pnlB"));
  pnlB->setMinimumHeight(kListMinimum);
  lowerSplitter = new QSplitter(Qt::Vertical);
  lowerSplitter->addWidget(titled(QStringLiteral("Klausurverpflichtungen"), grdS_Fehler));
  lowerSplitter->addWidget(titled(QStringLiteral("Informationen"), grdI_Fehler));
  lowerSplitter->setChildrenCollapsible(false);
  lowerSplitter->setMinimumHeight(kListMinimum);
  splitter = new QSplitter(Qt::Vertical, this);
  splitter->addWidget(pnlB);
  splitter->addWidget(lowerSplitter);
  splitter->setChildrenCollapsible(false);
  // After a drag the two lower lists are split evenly again.
  connect(splitter, &QSplitter::splitterMoved, this, &ResultPanel::evenLowerLists);

  // The panel takes what the grid leaves, down to a narrow minimum.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  // Computed here from the initial font; changeEvent recomputes it when the font changes.
  fitMinimumWidth();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 0, 0, 0);
  layout->addWidget(pnlSchueler);
  layout->addWidget(pnlScopeHint);
  layout->addWidget(splitter, 1);
}

void ResultPanel::showScopeHint(const QString& text) {
  lblScopeHint->setText(text);
  lblScopeHint->setToolTip(text);
  pnlScopeHint->setVisible(!text.isEmpty());
}

// Each list is a read-only one-column table with hidden headers and no horizontal scroll bar. Its
// rows grow with wrapped text, and its width never drops below about 20 average characters.
QTableWidget* ResultPanel::makeList(const QString& name) {
  auto* list = new QTableWidget(0, 1);
  list->setObjectName(name);
  list->horizontalHeader()->hide();
  list->verticalHeader()->hide();
  list->horizontalHeader()->setStretchLastSection(true);
  list->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  list->setWordWrap(true);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Tab leaves the list for the next control; the arrow keys move within it.
  list->setTabKeyNavigation(false);
  list->setMinimumWidth(list->fontMetrics().averageCharWidth() * 20);
  list->installEventFilter(this);
  // Only a row change while the list has focus reports a message, so refilling a list that is not
  // focused emits nothing.
  connect(list, &QTableWidget::currentCellChanged, this, [this, list](int row) {
    if (list->hasFocus() && row >= 0 && list->item(row, 0)) emit messageChosen(list->item(row, 0)->text());
  });
  return list;
}

// Old items are cleared before the row count is set, and the rows are resized afterwards so
// wrapped texts get their full height. An empty vector leaves an empty list.
void ResultPanel::FillList(QTableWidget* list, const std::vector<std::string>& texts) {
  list->clearContents();
  list->setRowCount(static_cast<int>(texts.size()));
  for (int i = 0; i < static_cast<int>(texts.size()); ++i)
    list->setItem(i, 0, new QTableWidgetItem(QString::fromStdString(texts[static_cast<size_t>(i)])));
  list->resizeRowsToContents();
}

// The filter is installed only on the three lists, so the cast holds. Entering a list reports its
// current row, or row 0 when none is current. An empty list reports nothing.
bool ResultPanel::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    auto* list = static_cast<QTableWidget*>(watched);
    const int row = list->currentRow() >= 0 ? list->currentRow() : 0;
    if (list->item(row, 0)) emit messageChosen(list->item(row, 0)->text());
  }
  return QWidget::eventFilter(watched, event);
}

// Splits the outer height minus the handle into halves, the odd pixel going to the upper block.
// For example, a height of 402 with a 5-pixel handle gives a rest of 397, which splits into 199
// and 198. Before the lower splitter has a height, its expected half stands in for it.
void ResultPanel::arrange() {
  const int rest = splitter->height() - splitter->handleWidth();
  const int lower = rest / 2;
  splitter->setSizes({rest - lower, lower});
  const int h = lowerSplitter->height() > 0 ? lowerSplitter->height() : lower;
  lowerSplitter->setSizes({h / 2, h - h / 2});
}

// Runs after each drag of the outer handle. It halves the lower height, the odd pixel going to the
// second list, so 201 becomes 100 and 101.
void ResultPanel::evenLowerLists() {
  const int h = lowerSplitter->height();
  lowerSplitter->setSizes({h / 2, h - h / 2});
}

void ResultPanel::arrangeTop(bool twoColumns) {
  // Two columns where the panel is wide enough, one below the other where the grid needs the room.
  top_->addWidget(lblPruefPhase, 0, 0);
  // In one column each control gets its own row, 0 to 4. In two columns the label and scope box
  // share row 0, print and compress share row 1, and mail spans both columns of row 2.
  top_->addWidget(cbxPruefPhaseS, twoColumns ? 0 : 1, twoColumns ? 1 : 0);
  top_->addWidget(btnBeratungsbogenS, twoColumns ? 1 : 2, 0);
  top_->addWidget(chbxCompressFile, twoColumns ? 1 : 3, twoColumns ? 1 : 0);
  top_->addWidget(btnSendMail, twoColumns ? 2 : 4, 0, 1, twoColumns ? 2 : 1);
  // Only the right column stretches, and only in the two-column arrangement.
  top_->setColumnStretch(1, twoColumns ? 1 : 0);
  twoColumns_ = twoColumns;
}

// The width two columns need is the widest left control plus the widest right control plus the
// spacing, or the mail button's width if that is larger, plus the margins.
int ResultPanel::twoColumnWidth() const {
  const int left = qMax(lblPruefPhase->sizeHint().width(), btnBeratungsbogenS->sizeHint().width());
  const int right = qMax(cbxPruefPhaseS->sizeHint().width(), chbxCompressFile->sizeHint().width());
  const QMargins m = top_->contentsMargins();
  return qMax(left + right + top_->horizontalSpacing(), btnSendMail->sizeHint().width()) + m.left() + m.right();
}

void ResultPanel::fitMinimumWidth() {
  int narrow = 0;
  for (QWidget* w : std::initializer_list<QWidget*>{lblPruefPhase, cbxPruefPhaseS, btnBeratungsbogenS, chbxCompressFile,
                                                    btnSendMail})
    narrow = qMax(narrow, w->sizeHint().width());
  const QMargins m = top_->contentsMargins();
  // The widest single control plus the margins and 2 pixels, which is enough for the one-column
  // arrangement.
  setMinimumWidth(narrow + m.left() + m.right() + 2);
}

void ResultPanel::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The window's scale arrives as an inherited font after the panel was built.
  if (event->type() == QEvent::FontChange) fitMinimumWidth();
}

void ResultPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Rearranging only when the mode changes avoids re-adding the widgets on every resize.
  const bool wide = width() >= twoColumnWidth();
  if (wide != twoColumns_) arrangeTop(wide);
  // The heights of wrapped messages depend on the new width, so all three lists are resized again.
  for (QTableWidget* list : {grdB_Fehler, grdS_Fehler, grdI_Fehler}) list->resizeRowsToContents();
}

}  // namespace kesta
