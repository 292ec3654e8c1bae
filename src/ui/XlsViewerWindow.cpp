/*
 * Shows a workbook as a read-only grid and saves it on request. ExportGridToXls builds the
 * workbook in its own stack frame, fills it with the system's decimal separator and runs the
 * viewer modally. The viewer fills its grid on first show. On "Speichern" it asks for a file name,
 * writes the workbook and closes, and it stays open when saving fails.
 */
#include "ui/XlsViewerWindow.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kesta {

namespace {

// Uses the locale's decimal point when it is a single ASCII character, for example ',' under a
// German locale. Any other value falls back to '.'.
char systemDecimalSeparator() {
  const QString point = QLocale().decimalPoint();
  return point.size() == 1 && point.at(0).unicode() < 0x80 ? point.at(0).toLatin1() : '.';
}

}  // namespace

TFrm_XLS4Viewer::TFrm_XLS4Viewer(const XlsWorkbook& workbook, const QString& fileName, QWidget* parent)
    : QDialog(parent), workbook_(workbook), fileName_(fileName) {
  setWindowTitle("Vorschau");
  resize(768, 441);
  grid_ = new QTableWidget(this);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->verticalHeader()->setDefaultSectionSize(16);
  grid_->verticalHeader()->setFixedWidth(30);
  grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);

  auto* tabs = new QTabBar(this);
  tabs->setShape(QTabBar::RoundedSouth);
  tabs->addTab(QString::fromStdString(workbook.SheetName()));

  btnOK_ = new QPushButton("Speichern", this);
  btnOK_->setDefault(true);
  auto* btnCancel = new QPushButton("Schließen", this);
  connect(btnOK_, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnOK_);
  buttons->addWidget(btnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(grid_);
  layout->addWidget(tabs, 0, Qt::AlignLeft);
  layout->addLayout(buttons);
}

void TFrm_XLS4Viewer::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The flag keeps a later show from filling the grid a second time.
  if (!filled_) FillGrid();
  filled_ = true;
}

// One empty row and column more than the used area, as a sheet shows room to go on.
void TFrm_XLS4Viewer::FillGrid() {
  const UsedArea used = FindUsedArea(workbook_);
  grid_->setRowCount(used.rows + 1);
  grid_->setColumnCount(used.columns + 1);
  QStringList letters;
  // The header letters also cover the extra column: with 3 used columns, c runs from 0 to 3 and
  // gives four letters for a four-column grid.
  for (int c = 0; c <= used.columns; ++c) letters << QString::fromStdString(ColumnLetters(c));
  grid_->setHorizontalHeaderLabels(letters);
  const char separator = systemDecimalSeparator();
  // Only cells that the workbook returns get an item. The extra row and column and any empty cells
  // stay without items.
  for (int r = 0; r < used.rows; ++r)
    for (int c = 0; c < used.columns; ++c)
      if (const XlsCell* cell = workbook_.Cell(r, c))
        grid_->setItem(r, c, new QTableWidgetItem(QString::fromStdString(CellDisplayText(*cell, separator))));
}

void TFrm_XLS4Viewer::btnOKClick() {
  QFileDialog dialog(this);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // Qt's own dialog follows the program's German locale; a desktop's native one would not.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setNameFilter("Excel (*.xls)");
  dialog.setDefaultSuffix("xls");
  if (!fileName_.isEmpty()) dialog.selectFile(fileName_);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  // The chosen name is kept even when saving fails, so the next save dialog offers it again.
  fileName_ = dialog.selectedFiles().front();
  try {
    workbook_.Save(fileName_.toStdString());
  } catch (const XlsError& e) {
    QMessageBox::critical(this, "Fehler", QString::fromStdString(e.what()));
    return;
  }
  accept();
}

void ExportGridToXls(QWidget* parent, const TextGrid& grid, const std::string& numberPattern,
                     const std::string& suggestedName, bool round, bool useSuggestedName) {
  XlsWorkbook workbook;
  FillWorkbook(workbook, grid, numberPattern, round, systemDecimalSeparator());
  // The viewer keeps a reference to workbook, which lives in this frame until the modal exec
  // returns.
  TFrm_XLS4Viewer viewer(workbook, useSuggestedName ? QString::fromStdString(suggestedName) : QString(), parent);
  viewer.exec();
}

}  // namespace kesta
