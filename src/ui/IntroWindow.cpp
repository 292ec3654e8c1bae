/*
 * Paints the fixed-size, frameless splash window entirely in paintEvent: a vertical gradient, six
 * rising columns, title and subtitle, the edition and version lines and three right-aligned
 * publisher lines. FourPartVersion turns the build's version text into the four numbers shown.
 */
#include "ui/IntroWindow.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QStringList>

namespace kesta {

QString FourPartVersion(const QString& version) {
  const QStringList parts = version.split('.');
  int n[4] = {0, 0, 0, 0};
  for (int i = 0; i < 4 && i < parts.size(); ++i) n[i] = parts[i].toInt();
  return QString::asprintf("%d.%d.%d.%d", n[0], n[1], n[2], n[3]);
}

QString TFrm_Intro::VersionText() {
  return QStringLiteral("Versionsnummer ") + FourPartVersion(QStringLiteral(KESTA_VERSION));
}

TFrm_Intro::TFrm_Intro(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("TFrm_Intro"));
  setFixedSize(778, 660);
  // Centred on the primary screen's available area; without a screen the window keeps its default
  // position.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

void TFrm_Intro::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, height());
  sky.setColorAt(0, QColor(0x1f, 0x4e, 0x79));
  sky.setColorAt(1, QColor(0xd9, 0xe9, 0xfd));
  p.fillRect(rect(), sky);

  // Six columns for the six half-years, coloured like the grid's subject rows.
  const QColor columns[] = {QColor(0xfd, 0xe9, 0xd9), QColor(0xfd, 0xdd, 0xc3), QColor(0xfc, 0xcc, 0xa5),
                            QColor(0xfa, 0xba, 0x85), QColor(0xea, 0xf1, 0xde), QColor(0xd7, 0xe4, 0xbc)};
  for (int i = 0; i < 6; ++i) {
    // The columns rise by 40 pixels each, from 120 to 320, all standing on a baseline at y = 520,
    // 100 pixels apart.
    const int h = 120 + 40 * i;
    p.setBrush(columns[i]);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRect(90 + i * 100, 520 - h, 70, h), 6, 6);
  }

  QFont title = font();
  title.setPointSize(64);
  title.setBold(true);
  p.setFont(title);
  p.setPen(Qt::white);
  p.drawText(QRect(0, 40, width(), 110), Qt::AlignCenter, QStringLiteral("Kesta"));

  QFont line = font();
  line.setPointSize(16);
  p.setFont(line);
  p.drawText(QRect(0, 140, width(), 30), Qt::AlignCenter,
             QStringLiteral("Laufbahnplanung in der gymnasialen Oberstufe"));

  QFont edition = font();
  edition.setPointSize(14);
  edition.setBold(true);
  p.setFont(edition);
  p.setPen(QColor(0x1f, 0x2f, 0x4f));
  p.drawText(QRect(30, 540, 500, 28), Qt::AlignLeft | Qt::AlignVCenter, EditionText());
  QFont version = font();
  version.setPointSize(11);
  p.setFont(version);
  p.drawText(QRect(30, 570, 500, 24), Qt::AlignLeft | Qt::AlignVCenter, VersionText());

  QFont small = font();
  small.setPointSize(9);
  p.setFont(small);
  const QString publisher[] = {QStringLiteral("Kesta – Schülerversion"),
                               QStringLiteral("Planungsdatei von der Beratungslehrkraft"),
                               QStringLiteral("Freie Software für Linux")};
  // The publisher lines are 20 pixels apart and end 20 pixels from the right edge.
  for (int i = 0; i < 3; ++i)
    p.drawText(QRect(width() - 420, 585 + 20 * i, 400, 20), Qt::AlignRight | Qt::AlignVCenter, publisher[i]);
}

}  // namespace kesta
