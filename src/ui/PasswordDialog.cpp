/*
 * Builds the password-change dialog and hands the three boxes' texts to CheckOldPassword,
 * ValidateNewPassword or ConfirmPassword, then acts on the returned verdict. When the request
 * carries an old password, OK starts disabled, and only a Tab, Backtab or mouse move out of the
 * old box checks it, which either enables OK or sets blocked_. The OK button then runs only the
 * new-password check, while Return or Enter runs the full confirmation at once. Every refused
 * verdict goes through follow, which beeps, shows the error through the prompter and moves the
 * focus; an accepted verdict's password is kept for password().
 */
#include "ui/PasswordDialog.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ui/WindowScale.h"
#include "workspace/Prompter.h"

namespace kesta {

namespace {

// Each box masks its input and caps its length at kPasswordMaxLength, so all three boxes share one
// maximum.
QLineEdit* passwordBox(QWidget* parent, const QString& name) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(name);
  box->setEchoMode(QLineEdit::Password);
  box->setMaxLength(kPasswordMaxLength);
  return box;
}

std::string text(const QLineEdit* box) { return box->text().toStdString(); }

}  // namespace

TFrmPasswordChange::TFrmPasswordChange(const PasswordRequest& request, Prompter& prompter, QWidget* parent)
    : QDialog(parent), request_(request), prompter_(prompter) {
  setObjectName(QStringLiteral("TFrmPasswordChange"));
  setWindowTitle(QString::fromStdString(request.caption));
  WindowScale::Apply(this);
  edOld = passwordBox(this, QStringLiteral("edOld"));
  edNew = passwordBox(this, QStringLiteral("edNew"));
  edRepeat = passwordBox(this, QStringLiteral("edRepeat"));
  lblOld_ = new QLabel(QStringLiteral("Altes Kennwort"), this);
  btnOK = new QPushButton(QStringLiteral("OK"), this);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
  // With no auto-default button, Return is not turned into an implicit OK click; it reaches
  // keyPressEvent below, which confirms all three boxes together.
  btnOK->setAutoDefault(false);
  cancel->setAutoDefault(false);
  connect(btnOK, &QPushButton::clicked, this, &TFrmPasswordChange::confirm);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Lets eventFilter see when the old box loses focus.
  edOld->installEventFilter(this);

  // An empty old password in the request means none is asked for: the old box and its label are
  // disabled and OK is usable at once; otherwise OK waits until leaveOld accepts the old password.
  const bool withOld = !request.oldPassword.empty();
  lblOld_->setEnabled(withOld);
  edOld->setEnabled(withOld);
  btnOK->setEnabled(!withOld);

  auto* layout = new QGridLayout(this);
  layout->addWidget(lblOld_, 0, 0);
  layout->addWidget(edOld, 0, 1);
  layout->addWidget(new QLabel(QStringLiteral("Neues Kennwort")), 1, 0);
  layout->addWidget(edNew, 1, 1);
  layout->addWidget(new QLabel(QStringLiteral("Neues Kennwort wiederholen")), 2, 0);
  layout->addWidget(edRepeat, 2, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnOK);
  buttons->addWidget(cancel);
  layout->addLayout(buttons, 3, 0, 1, 2);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

// The focus starts in the first enabled box: the old one when a password is asked for, else the
// new one.
void TFrmPasswordChange::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  (request_.oldPassword.empty() ? edNew : edOld)->setFocus();
}

bool TFrmPasswordChange::eventFilter(QObject* watched, QEvent* event) {
  // Only a move to another box of the dialog counts as leaving: the error box itself takes the
  // focus too, and must not ask again.
  if (watched == edOld && event->type() == QEvent::FocusOut) {
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason) leaveOld();
  }
  return QDialog::eventFilter(watched, event);
}

// A refused old password sets blocked_, which confirm checks, and disables OK; a later accepted
// check clears both again.
void TFrmPasswordChange::leaveOld() {
  const PasswordVerdict v = CheckOldPassword(request_, text(edOld));
  blocked_ = !v.accepted;
  btnOK->setEnabled(v.accepted);
  if (!v.accepted) follow(v);
}

// Return or Enter checks the old, new and repeated password together through ConfirmPassword,
// without looking at blocked_, and accepts only on a positive verdict. Escape and all other keys
// go to QDialog.
void TFrmPasswordChange::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    event->accept();
    const PasswordVerdict v = ConfirmPassword(request_, text(edOld), text(edNew), text(edRepeat));
    if (!v.accepted) return follow(v);
    password_ = v.password;
    QDialog::accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

// The button path relies on leaveOld having accepted the old password and validates only the new
// password and its repetition.
void TFrmPasswordChange::confirm() {
  if (blocked_) return;
  const PasswordVerdict v = ValidateNewPassword(request_, text(edNew), text(edRepeat));
  if (!v.accepted) return follow(v);
  password_ = v.password;
  QDialog::accept();
}

// Beep, error box and focus move are independent parts of the verdict: an empty error shows no
// box, and PasswordField::None leaves the focus where it is.
void TFrmPasswordChange::follow(const PasswordVerdict& v) {
  if (v.beep) QApplication::beep();
  if (!v.error.empty()) prompter_.error(v.error);
  switch (v.focus) {
    case PasswordField::Old:
      edOld->setFocus();
      break;
    case PasswordField::New:
      edNew->setFocus();
      break;
    case PasswordField::Repeat:
      edRepeat->setFocus();
      break;
    case PasswordField::None:
      break;
  }
}

}  // namespace kesta
