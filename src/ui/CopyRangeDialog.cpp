/*
 * Builds a dialog that picks a start code and an end code from two combo boxes. Each item holds a
 * display text and, as item data, a code taken from the footer controller's lists. Callers
 * preselect codes with setStart and setEnd, may show the grades check box, run the dialog, then
 * read start(), end() and gradesAnswer(). OK only closes the dialog when the footer controller
 * accepts the range, so a refused range keeps the dialog open with its selections.
 */
#include "ui/CopyRangeDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "control/FooterController.h"
#include "ui/WindowScale.h"

namespace kesta {

namespace {

// findData gives -1 for a code that has no item, so an unknown code leaves the current selection
// as it was instead of clearing it.
void select(QComboBox* box, const std::string& code) {
  const int i = box->findData(QString::fromStdString(code));
  if (i >= 0) box->setCurrentIndex(i);
}

}  // namespace

TFrm_HochschreibenAbschnitt::TFrm_HochschreibenAbschnitt(FooterController& footer, QWidget* parent)
    : QDialog(parent), footer_(footer) {
  setObjectName(QStringLiteral("TFrm_HochschreibenAbschnitt"));
  setWindowTitle(QStringLiteral("Wahlen hochschreiben von...bis"));
  WindowScale::Apply(this);
  cbxVon = new QComboBox(this);
  cbxVon->setObjectName(QStringLiteral("cbxVon"));
  for (const auto& [text, code] : FooterController::VonItems())
    cbxVon->addItem(QString::fromStdString(text), QString::fromStdString(code));
  cbxBis = new QComboBox(this);
  cbxBis->setObjectName(QStringLiteral("cbxBis"));
  for (const auto& [text, code] : FooterController::BisItems())
    cbxBis->addItem(QString::fromStdString(text), QString::fromStdString(code));
  chbxPunkte = new QCheckBox(QStringLiteral("Auch Noten hochschreiben"), this);
  chbxPunkte->setObjectName(QStringLiteral("chbxPunkte"));
  // Hidden at first; showGradesBox decides for each use whether the question appears.
  chbxPunkte->hide();

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  ok->setDefault(true);
  buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &TFrm_HochschreibenAbschnitt::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QGridLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Von")), 0, 0);
  layout->addWidget(cbxVon, 0, 1);
  layout->addWidget(new QLabel(QStringLiteral("Bis")), 1, 0);
  layout->addWidget(cbxBis, 1, 1);
  layout->addWidget(chbxPunkte, 2, 0, 1, 2);
  layout->addWidget(buttons, 3, 0, 1, 2);
  // With SetFixedSize the dialog takes the layout's size hint, so it grows or shrinks as the check
  // box is shown or hidden and cannot be resized by hand.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TFrm_HochschreibenAbschnitt::setStart(const std::string& code) { select(cbxVon, code); }
void TFrm_HochschreibenAbschnitt::setEnd(const std::string& code) { select(cbxBis, code); }
void TFrm_HochschreibenAbschnitt::showGradesBox(bool visible) { chbxPunkte->setVisible(visible); }
// Returns the code stored as item data, not the shown text; a box with no current item gives an
// empty string.
std::string TFrm_HochschreibenAbschnitt::start() const { return cbxVon->currentData().toString().toStdString(); }
std::string TFrm_HochschreibenAbschnitt::end() const { return cbxBis->currentData().toString().toStdString(); }
bool TFrm_HochschreibenAbschnitt::gradesAnswer() const { return chbxPunkte->isChecked(); }

// The range check comes from footer_.RangeValid; when it fails, nothing is called and the dialog
// simply stays open.
void TFrm_HochschreibenAbschnitt::accept() {
  if (footer_.RangeValid(start(), end())) QDialog::accept();
}

}  // namespace kesta
