/*
 * Holds this run's window scale in static members and reads and writes per-user values through
 * QSettings. Each written value is synced to disk at once.
 */
#include "ui/WindowScale.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace kesta {

int WindowScale::current_ = kDefaultScale;
double WindowScale::factor_ = 1.0;

std::optional<std::string> QtSettingsStore::Read(const std::string& key) const {
  const QVariant v = settings_.value(QString::fromStdString(key));
  if (!v.isValid()) return std::nullopt;
  return v.toString().toStdString();
}

void QtSettingsStore::Write(const std::string& key, const std::string& value) {
  settings_.setValue(QString::fromStdString(key), QString::fromStdString(value));
  settings_.sync();
}

void WindowScale::ReadAtStart() {
  QtSettingsStore store;
  current_ = ReadFormScaleFactor(store);
  const QScreen* screen = QGuiApplication::primaryScreen();
  const int width = screen ? screen->size().width() : 0;
  // Without a primary screen the width passed is 0. When OwnScaleFactor returns no factor, the
  // windows do not scale themselves and the factor is 1.
  factor_ = OwnScaleFactor(current_, width).value_or(1.0);
}

void WindowScale::Apply(QWidget* window) {
  if (factor_ == 1.0) return;
  QFont f = window->font();
  f.setPointSizeF(f.pointSizeF() * factor_);
  window->setFont(f);
}

}  // namespace kesta
