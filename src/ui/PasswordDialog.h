#pragma once
#include <QDialog>
#include <string>

#include "control/Settings.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace kesta {

class Prompter;

// The password dialog TFrmPasswordChange: old password (when one is asked for), new password
// and its repetition. Its error boxes go through the prompter.
class TFrmPasswordChange : public QDialog {
  Q_OBJECT
 public:
  TFrmPasswordChange(const PasswordRequest& request, Prompter& prompter, QWidget* parent = nullptr);

  // The trimmed new password after the dialog ended with OK.
  const std::string& password() const { return password_; }

  QLineEdit* edOld;
  QLineEdit* edNew;
  QLineEdit* edRepeat;
  QPushButton* btnOK;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void leaveOld();
  void confirm();
  void follow(const PasswordVerdict& verdict);

  PasswordRequest request_;
  Prompter& prompter_;
  QLabel* lblOld_;
  bool blocked_ = false;
  std::string password_;
};

}  // namespace kesta
