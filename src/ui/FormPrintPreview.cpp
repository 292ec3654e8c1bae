/*
 * Reads the choice form once and shows it in a modal print preview that paints it through
 * PaintChoiceForm whenever the preview redraws.
 */
#include "ui/FormPrintPreview.h"

#include <QPrintPreviewDialog>
#include <QPrinter>

#include "output/ChoiceForm.h"
#include "output/form/ChoiceFormPainter.h"

namespace kesta {

void ShowFormPrintPreview(QWidget* parent, TDM& dm, const std::vector<long long>& studentIds, bool allSubjects) {
  const ChoiceForm form = ReadChoiceForm(dm, studentIds, allSubjects);
  QPrinter printer(QPrinter::HighResolution);
  SetUpChoiceFormPage(printer);
  QPrintPreviewDialog preview(&printer, parent);
  preview.setWindowTitle("Wahlbogen");
  QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                   [&form](QPrinter* target) { PaintChoiceForm(*target, form); });
  preview.setWindowState(preview.windowState() | Qt::WindowMaximized);
  preview.exec();
}

}  // namespace kesta
