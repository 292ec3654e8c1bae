#pragma once
#include <string>

#include "output/ChoiceForm.h"
#include "storage/Platform.h"

class QFont;
class QPagedPaintDevice;
class QPainter;

namespace kesta {

// The printed forms' font: Arial of the given size in points.
QFont FormFont(double points, bool bold = false);

// Gives the device the form's page: A4 portrait with margins top 10, bottom 5, left 15 and
// right 10 mm. Painting then starts at the top-left margin corner.
void SetUpChoiceFormPage(QPagedPaintDevice& device);

// Draws the choice form onto a device whose page was set up with SetUpChoiceFormPage: one page
// block per student, new pages as the content needs them, the page footer on every page.
// False when the device cannot be painted on.
bool PaintChoiceForm(QPagedPaintDevice& device, const ChoiceForm& form);

// The same with a painter already active on the device, starting at the top of the current
// page; the caller ends the painter. Lets other pages share the document.
void PaintChoiceFormWith(QPainter& painter, QPagedPaintDevice& device, const ChoiceForm& form);

// Writes the choice form as a PDF file through WritePdfDocument: empty when it is in place,
// else the German message.
std::string WriteChoiceFormPdf(const std::string& path, const ChoiceForm& form,
                               platform::Env& env = platform::Env::Default());

}  // namespace kesta
