#pragma once
#include <QDialog>
#include <QString>
#include <string>

#include "output/SpreadsheetExport.h"
#include "output/XlsWorkbook.h"

class QPushButton;
class QTableWidget;

namespace kesta {

// The preview window "Vorschau" of a workbook in save mode: the sheet as a grid with column
// letters and row numbers, the sheet tab, "Speichern" (asks for the file name and writes the
// workbook, then closes) and "Schließen" (closes without saving).
class TFrm_XLS4Viewer : public QDialog {
 public:
  // The window keeps a reference to the workbook; fileName is the name the save dialog offers.
  TFrm_XLS4Viewer(const XlsWorkbook& workbook, const QString& fileName, QWidget* parent = nullptr);

  QTableWidget* grid() const { return grid_; }
  QPushButton* saveButton() const { return btnOK_; }
  const QString& fileName() const { return fileName_; }

 protected:
  // FormShow: fills the grid from the workbook.
  void showEvent(QShowEvent* event) override;

 private:
  void FillGrid();
  void btnOKClick();

  const XlsWorkbook& workbook_;
  QString fileName_;
  QTableWidget* grid_;
  QPushButton* btnOK_;
  bool filled_ = false;
};

// The export routine: fills a workbook from the grid (row 0 the titles) with the system's
// decimal separator, rounding numbers to the pattern's decimals when round is set, and shows it
// in the preview window for saving. The save dialog offers suggestedName when
// useSuggestedName is set. Throws std::out_of_range when the grid is larger than a sheet.
void ExportGridToXls(QWidget* parent, const TextGrid& grid, const std::string& numberPattern,
                     const std::string& suggestedName, bool round, bool useSuggestedName);

}  // namespace kesta
