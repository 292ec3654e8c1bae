#pragma once
#include <QDialog>
#include <string>

class QCheckBox;
class QComboBox;

namespace kesta {

class FooterController;

// The range dialog TFrm_HochschreibenAbschnitt ("Wahlen hochschreiben von...bis").
class TFrm_HochschreibenAbschnitt : public QDialog {
  Q_OBJECT
 public:
  explicit TFrm_HochschreibenAbschnitt(FooterController& footer, QWidget* parent = nullptr);

  // Selects the item of a code; any other code leaves the selection.
  void setStart(const std::string& code);
  void setEnd(const std::string& code);
  void showGradesBox(bool visible);
  std::string start() const;
  std::string end() const;
  bool gradesAnswer() const;

  QComboBox* cbxVon;
  QComboBox* cbxBis;
  QCheckBox* chbxPunkte;

 public slots:
  // OK closes the dialog only for a range whose end lies after its start.
  void accept() override;

 private:
  FooterController& footer_;
};

}  // namespace kesta
