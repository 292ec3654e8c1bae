#pragma once
#include <vector>

class QWidget;

namespace kesta {

class TDM;

// The print button (btnBeratungsbogenClick, the data module's PrintChoiceForm): reads the
// choice form of the students from the open planning file, all subjects or only those with a
// course, and shows it in a maximised print preview from which the student prints. Database
// errors propagate.
void ShowFormPrintPreview(QWidget* parent, TDM& dm, const std::vector<long long>& studentIds, bool allSubjects);

}  // namespace kesta
