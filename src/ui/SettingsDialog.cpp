/*
 * Shows a fixed-size dialog with a percent spin box for the window scale, filled from
 * WindowScale::Current(). Accepting passes the box value with the settings store to
 * AcceptScaleDialog and makes the returned value the current scale. The factor applied to fonts
 * stays as it was read at start, which is why the note asks for a restart.
 */
#include "ui/SettingsDialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include "control/Settings.h"
#include "ui/WindowScale.h"

namespace kesta {

TFrm_Kesta_Einstellungen::TFrm_Kesta_Einstellungen(SettingsStore& store, QWidget* parent)
    : QDialog(parent), store_(store) {
  setObjectName(QStringLiteral("TFrm_Kesta_Einstellungen"));
  setWindowTitle(QStringLiteral("Einstellungen"));
  WindowScale::Apply(this);
  auto* note = new QLabel(
      QStringLiteral("Eine Änderung der Skalierung wirkt sich im Hauptfenster erst nach einem Neustart aus."));
  note->setWordWrap(true);
  edScale = new QSpinBox(this);
  edScale->setObjectName(QStringLiteral("edScale"));
  edScale->setRange(kScaleBoxMinimum, kScaleBoxMaximum);
  edScale->setSingleStep(kScaleBoxStep);
  edScale->setValue(WindowScale::Current());

  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
  buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &TFrm_Kesta_Einstellungen::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QGridLayout(this);
  layout->addWidget(note, 0, 0, 1, 2);
  layout->addWidget(new QLabel(QStringLiteral("Fenster skalieren auf (%)")), 1, 0);
  layout->addWidget(edScale, 1, 1);
  layout->addWidget(buttons, 2, 0, 1, 2);
  // A fixed width of 45 average characters gives the wrapping note a definite line length, and
  // SetFixedSize then sizes the dialog to its layout and keeps the user from resizing it.
  note->setFixedWidth(fontMetrics().averageCharWidth() * 45);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TFrm_Kesta_Einstellungen::accept() {
  WindowScale::SetCurrent(AcceptScaleDialog(store_, edScale->value()));
  QDialog::accept();
}

}  // namespace kesta
