/*
 * Shows the Prompter boxes as Qt message boxes, a non-native file dialog and StudentChoiceDialog,
 * each on parent_. Every method first checks for a prepared prompter and, when one is installed,
 * forwards the call to it unchanged, so no dialog opens. Buttons are added by hand with German
 * captions instead of Qt's standard buttons.
 */
#include "ui/QtPrompter.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include "ui/StudentChoiceDialog.h"

namespace kesta {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// A modal box with a single OK button; exec blocks until it is closed.
void showBox(QWidget* parent, QMessageBox::Icon icon, const QString& title, const std::string& text) {
  QMessageBox box(icon, title, q(text), QMessageBox::NoButton, parent);
  box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  box.exec();
}

}  // namespace

QString QtFileFilter(const std::string& filter) {
  const QStringList parts = q(filter).split('|');
  QStringList filters;
  // Steps over whole pairs; a trailing description without a pattern is dropped.
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    const QString patterns = QString(parts[i + 1]).replace(';', ' ');
    filters << (parts[i].contains('(') ? parts[i] : parts[i] + " (" + patterns + ")");
  }
  return filters.join(QStringLiteral(";;"));
}

void QtPrompter::error(const std::string& text) {
  if (prepared_) return prepared_->error(text);
  showBox(parent_, QMessageBox::Critical, QStringLiteral("Fehler"), text);
}

void QtPrompter::warning(const std::string& text) {
  if (prepared_) return prepared_->warning(text);
  showBox(parent_, QMessageBox::Warning, QStringLiteral("Warnung"), text);
}

void QtPrompter::information(const std::string& text) {
  if (prepared_) return prepared_->information(text);
  showBox(parent_, QMessageBox::Information, QStringLiteral("Information"), text);
}

// Ja is the default button, so Return answers yes; anything but a click on Ja answers false.
bool QtPrompter::confirmYesNo(const std::string& text) {
  if (prepared_) return prepared_->confirmYesNo(text);
  QMessageBox box(QMessageBox::Question, QStringLiteral("Bestätigung"), q(text), QMessageBox::NoButton, parent_);
  QPushButton* yes = box.addButton(QStringLiteral("Ja"), QMessageBox::YesRole);
  box.addButton(QStringLiteral("Nein"), QMessageBox::NoRole);
  box.setDefaultButton(yes);
  box.exec();
  return box.clickedButton() == yes;
}

// Abbrechen is the escape button, so Escape answers Cancel, and any result other than a click on
// Ja or Nein also counts as Cancel.
Prompter::Answer QtPrompter::confirmYesNoCancel(const std::string& text) {
  if (prepared_) return prepared_->confirmYesNoCancel(text);
  QMessageBox box(QMessageBox::Question, QStringLiteral("Bestätigung"), q(text), QMessageBox::NoButton, parent_);
  QPushButton* yes = box.addButton(QStringLiteral("Ja"), QMessageBox::YesRole);
  QPushButton* no = box.addButton(QStringLiteral("Nein"), QMessageBox::NoRole);
  QPushButton* cancel = box.addButton(QStringLiteral("Abbrechen"), QMessageBox::RejectRole);
  box.setDefaultButton(yes);
  box.setEscapeButton(cancel);
  box.exec();
  if (box.clickedButton() == yes) return Answer::Yes;
  if (box.clickedButton() == no) return Answer::No;
  return Answer::Cancel;
}

std::optional<std::string> QtPrompter::chooseFile(const std::string& title, const std::string& filter) {
  if (prepared_) return prepared_->chooseFile(title, filter);
  const QString path = QFileDialog::getOpenFileName(parent_, q(title), QString(), QtFileFilter(filter), nullptr,
                                                    QFileDialog::DontUseNativeDialog);
  // A cancelled dialog gives an empty path, reported as no file.
  if (path.isEmpty()) return std::nullopt;
  return path.toStdString();
}

std::optional<long long> QtPrompter::chooseStudent(const std::vector<StudentChoice>& students) {
  if (prepared_) return prepared_->chooseStudent(students);
  StudentChoiceDialog dialog(students, parent_);
  // Only an accepted dialog yields the chosen id; closing or cancelling gives nullopt.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.selectedId();
}

}  // namespace kesta
