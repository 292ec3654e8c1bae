#pragma once
#include <QWidget>

namespace kesta {

// The four-part program version "major.minor.release.build" of a version text; missing parts are 0.
QString FourPartVersion(const QString& version);

// The splash window TFrm_Intro: picture, edition line, version line and publisher lines.
class TFrm_Intro : public QWidget {
  Q_OBJECT
 public:
  explicit TFrm_Intro(QWidget* parent = nullptr);

  static QString EditionText() { return QStringLiteral("Version für Schüler und Schülerinnen"); }
  static QString VersionText();

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace kesta
