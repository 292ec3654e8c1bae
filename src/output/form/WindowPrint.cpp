/*
 * Prints a window image on one landscape page, then restores the device's previous orientation
 * whether or not painting worked.
 */
#include "output/form/WindowPrint.h"

#include <QImage>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>

namespace kesta {

bool PrintWindowImage(const QImage& image, QPagedPaintDevice& device) {
  const QPageLayout::Orientation remembered = device.pageLayout().orientation();
  device.setPageOrientation(QPageLayout::Landscape);
  QPainter painter;
  bool printed = painter.begin(&device);
  if (printed) {
    // For example, a 1920×1080 image on a 1000×700 page becomes 1000×562, drawn from the top-left
    // corner.
    const QSize fitted = image.size().scaled(device.width(), device.height(), Qt::KeepAspectRatio);
    painter.drawImage(QRect(QPoint(0, 0), fitted), image);
    printed = painter.end();
  }
  device.setPageOrientation(remembered);
  return printed;
}

}  // namespace kesta
