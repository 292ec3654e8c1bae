/*
 * Builds the Abitur tab: a fixed-width grid of the student's courses with the grouped header, the
 * custom delegate and the model. Below the grid sits a panel of read-only result boxes, each
 * placed under a given column, along with a button that shows or hides the intermediate-result
 * columns and a hint label. Saving follows the grid: Enter outside an editor and every move of the
 * current cell call model->submit(). LoadStudent moves the data modules to a student, opens the
 * student's rows and reloads the model. Column widths are set once from the column table;
 * fitGridPanel then sizes grid and panel to the visible columns, and alignBoxes lines the boxes up
 * with their columns whenever the header geometry changes.
 */
#include "ui/AbiturPage.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>
#include <functional>

#include "ui/AbiturDelegate.h"
#include "ui/AbiturHeader.h"
#include "ui/AbiturModel.h"

namespace kesta {

namespace {

const char* const kAusblenden = "Zwischenergebnisse ausblenden";
const char* const kEinblenden = "Zwischenergebnisse einblenden";
const char* const kHinweis = "Hinweis: Notenänderungen werden erst durch die Eingabetaste gespeichert";

// A read-only, centred box with an object name, used for the panel's result values.
QLineEdit* box(QWidget* parent, const char* name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromUtf8(name));
  e->setReadOnly(true);
  e->setAlignment(Qt::AlignCenter);
  return e;
}

QLabel* label(QWidget* parent, const char* text) { return new QLabel(QString::fromUtf8(text), parent); }

// The grid: Enter saves the row. An open editor's Enter reaches the grid as well once the
// editor passed it on; the delegate saves that one after committing the typed text.
class AbiturGridView : public QTableView {
 public:
  using QTableView::QTableView;
  // Must be set before the first Enter arrives; calling an empty std::function throws
  // std::bad_function_call.
  std::function<void()> onEnter;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    // Only outside EditingState; while an editor is open the key goes to the base class, so the
    // editor commits first.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && state() != EditingState) {
      onEnter();
      return;
    }
    QTableView::keyPressEvent(event);
  }
};

}  // namespace

AbiturPage::AbiturPage(TDM& dm, TDMB& dmb, QWidget* parent) : QWidget(parent), dm_(dm), dmb_(dmb) {
  setObjectName(QStringLiteral("tsAbitur"));
  cbdlgSchuelerAbi = new QLabel(this);
  cbdlgSchuelerAbi->setObjectName(QStringLiteral("cbdlgSchuelerAbi"));

  pnlGrid = new QWidget(this);
  pnlGrid->setObjectName(QStringLiteral("pnlGrid"));
  auto* view = new AbiturGridView(pnlGrid);
  grdAbi = view;
  grdAbi->setObjectName(QStringLiteral("grdAbi"));
  // The model gets the check grid and the prompter from dm along with dmb.
  model = new AbiturModel(dmb, dm.Grid, dm.prompter(), this);
  header_ = new AbiturHeader(grdAbi);
  grdAbi->setHorizontalHeader(header_);
  grdAbi->setModel(model);
  grdAbi->setItemDelegate(new AbiturDelegate(grdAbi));
  grdAbi->verticalHeader()->hide();
  // Nothing is selected; the current cell is shown by the delegate's highlight alone.
  grdAbi->setSelectionMode(QAbstractItemView::NoSelection);
  // No horizontal scrolling because fitGridPanel makes the grid exactly as wide as its visible
  // columns; the vertical bar is always on because its width is counted there.
  grdAbi->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grdAbi->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  grdAbi->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                          QAbstractItemView::EditKeyPressed);
  grdAbi->setContextMenuPolicy(Qt::CustomContextMenu);
  view->onEnter = [this] { model->submit(); };
  // Moving to another cell saves the row in edit state, as Enter does.
  connect(grdAbi->selectionModel(), &QItemSelectionModel::currentChanged, model, [this] { model->submit(); });
  connect(grdAbi, &QWidget::customContextMenuRequested, this, &AbiturPage::showMenu);

  menu_ = new QMenu(this);
  mniSperrungAufheben = menu_->addAction(QStringLiteral("Sperrung aufheben"));
  mniSperrungAufheben->setObjectName(QStringLiteral("mniSperrungAufheben"));
  connect(mniSperrungAufheben, &QAction::triggered, this, &AbiturPage::SperrungAufheben);

  pnlBoxes_ = new QWidget(pnlGrid);
  lblEinzelDurchschnitt = label(pnlBoxes_, "Einzel-Durchschnitt");
  lblGesamtDurchschnitt = label(pnlBoxes_, "Gesamt-Durchschnitt");
  lblSummen = label(pnlBoxes_, "Summen");
  lblBesondereLernleistung = label(pnlBoxes_, "Besondere Lernleistung");
  edDS3 = box(pnlBoxes_, "edDS3");
  edDS4 = box(pnlBoxes_, "edDS4");
  edDS5 = box(pnlBoxes_, "edDS5");
  edDS6 = box(pnlBoxes_, "edDS6");
  edDS3_m = box(pnlBoxes_, "edDS3_m");
  edDS4_m = box(pnlBoxes_, "edDS4_m");
  edDS5_m = box(pnlBoxes_, "edDS5_m");
  edDS6_m = box(pnlBoxes_, "edDS6_m");
  edDS_Gesamt = box(pnlBoxes_, "edDS_Gesamt");
  edAnzahlSumme = box(pnlBoxes_, "edAnzahlSumme");
  edPunktSumme = box(pnlBoxes_, "edPunktSumme");
  edBLLPunkte = box(pnlBoxes_, "edBLLPunkte");
  // Four box rows: row 0 for the labels above the columns, rows 1 and 2 for the per-half-year
  // averages, row 3 for the overall average.
  pnlBoxes_->setFixedHeight(4 * (edDS3->sizeHint().height() + 2) + 4);

  auto* gridLayout = new QVBoxLayout(pnlGrid);
  gridLayout->setContentsMargins(0, 0, 0, 0);
  gridLayout->setSpacing(4);
  gridLayout->addWidget(grdAbi, 1);
  gridLayout->addWidget(pnlBoxes_);

  btnZwischenergebnisse = new QPushButton(QString::fromUtf8(kAusblenden), this);
  btnZwischenergebnisse->setObjectName(QStringLiteral("btnZwischenergebnisse"));
  connect(btnZwischenergebnisse, &QPushButton::clicked, this, &AbiturPage::btnZwischenergebnisseClick);
  lblHinweis = new QLabel(QString::fromUtf8(kHinweis), this);
  lblHinweis->setObjectName(QStringLiteral("lblHinweis"));

  auto* row = new QHBoxLayout;
  row->addWidget(pnlGrid);
  row->addStretch(1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnZwischenergebnisse);
  buttons->addStretch(1);
  auto* page = new QVBoxLayout(this);
  page->addWidget(cbdlgSchuelerAbi);
  page->addLayout(row, 1);
  page->addLayout(buttons);
  page->addWidget(lblHinweis);

  // Widths are set before fitGridPanel sums them.
  sizeColumns();
  connect(header_, &QHeaderView::sectionResized, this, [this] { fitGridPanel(); });
  connect(header_, &QHeaderView::geometriesChanged, this, [this] { alignBoxes(); });
  fitGridPanel();
}

void AbiturPage::sizeColumns() {
  const QFontMetrics fm = grdAbi->fontMetrics();
  for (const TAbiSpaltenDef& s : AbiSpalten()) {
    // Width covers Breite digit widths plus 8 px, widened to the longest title line plus 8; with
    // Breite 2 and a 7 px '0' that gives 22 px unless a title line is wider.
    int width = s.Breite * fm.horizontalAdvance(QLatin1Char('0')) + 8;
    for (const QString& line : QString::fromUtf8(s.Titel).split(QLatin1Char('~')))
      width = qMax(width, fm.horizontalAdvance(line) + 8);
    header_->resizeSection(AbiturModel::Column(s.Spalte), width);
  }
  // Row height is font height plus 6 px.
  grdAbi->verticalHeader()->setDefaultSectionSize(fm.height() + 6);
}

void AbiturPage::LoadStudent(long long studentId) {
  // The student must be located first, because the name, class, BLL points and admission below are
  // read from that record.
  dm_.LocateStudent(studentId);
  cbdlgSchuelerAbi->setText(QString::fromStdString(dm_.Student("NameVorname") + " (" + dm_.Student("Klasse") + ")"));
  edBLLPunkte->setText(QString::fromStdString(dm_.Student("BLL_Punkte")));
  // Rows are opened before Reload so the model reads the new student's courses; the first cell
  // then becomes current when there are rows.
  dmb_.OpenStudentRows(studentId);
  model->Reload(dm_.Student("Zulassung") == "J");
  if (model->rowCount() > 0) grdAbi->setCurrentIndex(model->index(0, 0));
}

void AbiturPage::btnZwischenergebnisseClick() {
  zwischenergebnisse_ = !zwischenergebnisse_;
  // Columns flagged IstZwischenergebnis follow the toggle, and so do the sum label and boxes; the
  // width is then refitted to the visible columns.
  for (const TAbiSpaltenDef& s : AbiSpalten())
    if (IstZwischenergebnis(s.Spalte)) grdAbi->setColumnHidden(AbiturModel::Column(s.Spalte), !zwischenergebnisse_);
  for (QWidget* w :
       {static_cast<QWidget*>(lblSummen), static_cast<QWidget*>(edAnzahlSumme), static_cast<QWidget*>(edPunktSumme)})
    w->setVisible(zwischenergebnisse_);
  btnZwischenergebnisse->setText(QString::fromUtf8(zwischenergebnisse_ ? kAusblenden : kEinblenden));
  fitGridPanel();
}

void AbiturPage::SperrungAufheben() {
  const QModelIndex current = grdAbi->currentIndex();
  // Works on the current cell and only on points columns; any other cell is ignored.
  if (!current.isValid() || PunkteIndex(AbiturModel::Spalte(current.column())) < 0) return;
  model->SperrungAufheben(current);
  grdAbi->viewport()->update();
}

void AbiturPage::showMenu(const QPoint& pos) {
  const QModelIndex index = grdAbi->indexAt(pos);
  if (!index.isValid()) return;
  // Right-clicking makes the cell current, which submits a pending row, so "Sperrung aufheben"
  // then acts on that cell.
  grdAbi->setCurrentIndex(index);
  mniSperrungAufheben->setEnabled(PunkteIndex(AbiturModel::Spalte(index.column())) >= 0);
  menu_->popup(grdAbi->viewport()->mapToGlobal(pos));
}

void AbiturPage::fitGridPanel() {
  // Width is both frames, the vertical scroll bar and every visible section; grid and panel are
  // fixed to it.
  int width = 2 * grdAbi->frameWidth() + grdAbi->verticalScrollBar()->sizeHint().width();
  for (int c = 0; c < model->columnCount(); ++c)
    if (!grdAbi->isColumnHidden(c)) width += header_->sectionSize(c);
  grdAbi->setFixedWidth(width);
  pnlGrid->setFixedWidth(width);
  alignBoxes();
}

// Header signals are cut off so the resize lambdas no longer reach this page while its child
// widgets are torn down.
AbiturPage::~AbiturPage() { disconnect(header_, nullptr, this, nullptr); }

void AbiturPage::alignBoxes() {
  const int rowHeight = edDS3->sizeHint().height() + 2;
  const int offset = grdAbi->frameWidth();
  const auto column = [&](TAbiSpalte s) {
    const int c = AbiturModel::Column(s);
    // Each box takes its column's viewport position shifted by the frame, inset 1 px, and one box
    // row high minus 2 px.
    return QRect(offset + header_->sectionViewportPosition(c) + 1, 0, header_->sectionSize(c) - 2, rowHeight - 2);
  };
  const auto place = [&](QWidget* w, QRect r, int row) { w->setGeometry(r.translated(0, row * rowHeight)); };
  QLineEdit* const einzel[] = {edDS3, edDS4, edDS5, edDS6};
  QLineEdit* const gesamt[] = {edDS3_m, edDS4_m, edDS5_m, edDS6_m};
  for (int q = 0; q < 4; ++q) {
    // Relies on Punkte_Q1 to Punkte_Q4 being consecutive TAbiSpalte values.
    const QRect r = column(static_cast<TAbiSpalte>(static_cast<int>(TAbiSpalte::Punkte_Q1) + q));
    place(einzel[q], r, 1);
    place(gesamt[q], r, 2);
  }
  const QRect q1 = column(TAbiSpalte::Punkte_Q1);
  // The overall average spans from the Q1 column's left edge to edDS6's right edge, so edDS6 must
  // already be placed by the loop above.
  place(edDS_Gesamt, QRect(q1.left(), 0, edDS6->geometry().right() - q1.left() + 1, q1.height()), 3);
  for (auto [l, row] : {std::pair{lblEinzelDurchschnitt, 1}, std::pair{lblGesamtDurchschnitt, 2}}) {
    const int w = l->sizeHint().width();
    // The average labels end 5 px left of the Q1 column, in rows 1 and 2.
    place(l, QRect(q1.left() - 5 - w, 0, w, q1.height()), row);
  }
  const QRect anzahl = column(TAbiSpalte::Anzahl);
  place(edAnzahlSumme, anzahl, 1);
  place(edPunktSumme, column(TAbiSpalte::Punktsumme), 1);
  // The sums label starts at the middle of the Anzahl column, above the two sum boxes.
  place(lblSummen, QRect(anzahl.center().x(), 0, lblSummen->sizeHint().width(), anzahl.height()), 0);
  const QRect pruef = column(TAbiSpalte::AbiPruefErgebnis);
  // BLL points go under the exam-result column, with their label above them in row 0.
  place(edBLLPunkte, pruef, 1);
  place(lblBesondereLernleistung, QRect(pruef.left(), 0, lblBesondereLernleistung->sizeHint().width(), pruef.height()),
        0);
}

}  // namespace kesta
