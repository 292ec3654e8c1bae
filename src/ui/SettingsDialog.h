#pragma once
#include <QDialog>

class QSpinBox;

namespace kesta {

class SettingsStore;

// The settings dialog TFrm_Kesta_Einstellungen: the window scale in percent.
class TFrm_Kesta_Einstellungen : public QDialog {
  Q_OBJECT
 public:
  explicit TFrm_Kesta_Einstellungen(SettingsStore& store, QWidget* parent = nullptr);

  QSpinBox* edScale;

 public slots:
  // Writes the box value to "FormScaleFactor" and makes it the current scale.
  void accept() override;

 private:
  SettingsStore& store_;
};

}  // namespace kesta
