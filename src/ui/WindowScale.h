#pragma once
#include <QSettings>
#include <optional>

#include "control/Settings.h"

class QWidget;

namespace kesta {

// "FormScaleFactor" and the other per-user values in QSettings (organisation "Kesta").
class QtSettingsStore : public SettingsStore {
 public:
  QtSettingsStore() : settings_(QSettings::UserScope, QString::fromUtf8(kSettingsOrganisation)) {}
  std::optional<std::string> Read(const std::string& key) const override;
  void Write(const std::string& key, const std::string& value) override;

 private:
  mutable QSettings settings_;
};

// The window scale of this run: read once at start, changed by the settings dialog.
class WindowScale {
 public:
  // Reads "FormScaleFactor" and decides, by the primary screen's width, whether the windows
  // scale themselves. Needs the application object.
  static void ReadAtStart();
  static int Current() { return current_; }
  static void SetCurrent(int scale) { current_ = scale; }
  // The factor the windows apply to their fonts and fixed sizes (1 when the system scales).
  static double Factor() { return factor_; }
  // A fixed pixel size under the window scale.
  static int Px(int pixels) { return qRound(pixels * factor_); }
  // Scales a window's font (and with it every child's) by the factor.
  static void Apply(QWidget* window);

 private:
  static int current_;
  static double factor_;
};

}  // namespace kesta
