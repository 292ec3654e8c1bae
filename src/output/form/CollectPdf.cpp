#include "output/form/CollectPdf.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>

#include "output/form/ChoiceFormPainter.h"
#include "output/form/PdfOutput.h"

namespace kesta {

namespace {

constexpr double kWidth = 185.0;
constexpr double kRow = 5.0;

struct Column {
  const char* title;
  double width;
  Qt::Alignment align;
};
const Column kColumns[] = {{"Name, Vorname", 46, Qt::AlignLeft}, {"Klasse", 13, Qt::AlignLeft},
                           {"Fehler", 13, Qt::AlignRight},       {"Hinweise", 16, Qt::AlignRight},
                           {"anr. Kurse", 19, Qt::AlignRight},   {"LK", 20, Qt::AlignHCenter},
                           {"AF 3, 4", 22, Qt::AlignHCenter},    {"Letzte Änderung", 36, Qt::AlignLeft}};

QString q(const std::string& s) { return QString::fromStdString(s); }

std::vector<std::string> cells(const ReturnedFile& f) {
  const auto lk = f.AdvancedCourses();
  auto pair = [](const std::string& a, const std::string& b) {
    return a.empty() && b.empty() ? std::string() : a + ", " + b;
  };
  return {f.name + ", " + f.vorname,
          f.klasse,
          std::to_string(f.errors),
          std::to_string(f.information),
          std::to_string(f.creditable),
          pair(lk[0], lk[1]),
          pair(f.AbiturSubject(3), f.AbiturSubject(4)),
          f.lastChange};
}

// The summary table, continued on further pages with its heading row repeated.
class SummaryPainter {
 public:
  SummaryPainter(QPainter& p, QPagedPaintDevice& device) : p_(p), device_(device), dpmm_(device.logicalDpiX() / 25.4) {
    p_.setPen(QPen(Qt::black, 0.2 * dpmm_));
    bottom_ = device.height() / dpmm_ - kRow;
  }

  void paint(const std::vector<ReturnedFile>& files, const std::string& printedAt) {
    size_t read = 0;
    for (const ReturnedFile& f : files) read += f.Read();
    text(0, 0, kWidth, font(14, true), "Rücklauf der Planungsdateien", Qt::AlignLeft, 8);
    text(0, 8, kWidth, font(9),
         QString("%1 Dateien, davon %2 gelesen; erstellt am %3").arg(files.size()).arg(read).arg(q(printedAt)),
         Qt::AlignLeft, kRow);
    y_ = 16;
    heading();
    for (const ReturnedFile& f : files) {
      if (y_ + kRow > bottom_) {
        device_.newPage();
        y_ = 0;
        heading();
      }
      row(f);
    }
  }

 private:
  QFont font(double points, bool bold = false) const { return FormFont(points, bold); }
  void text(double x, double y, double w, const QFont& f, const QString& s, Qt::Alignment align, double h) {
    p_.setFont(f);
    const QString fitted = QFontMetricsF(f, &device_).elidedText(s, Qt::ElideRight, (w - 1) * dpmm_);
    p_.drawText(QRectF((x + 0.5) * dpmm_, y * dpmm_, (w - 1) * dpmm_, h * dpmm_), align | Qt::AlignVCenter, fitted);
  }
  void rule(double y) { p_.drawLine(QPointF(0, y * dpmm_), QPointF(kWidth * dpmm_, y * dpmm_)); }

  void heading() {
    double x = 0;
    for (const Column& c : kColumns) {
      text(x, y_, c.width, font(9, true), c.title, c.align, kRow);
      x += c.width;
    }
    y_ += kRow;
    rule(y_);
  }

  void row(const ReturnedFile& f) {
    if (f.Read()) {
      const std::vector<std::string> values = cells(f);
      double x = 0;
      for (size_t i = 0; i < values.size(); ++i) {
        text(x, y_, kColumns[i].width, font(9), q(values[i]), kColumns[i].align, kRow);
        x += kColumns[i].width;
      }
    } else {
      const QString file = q(f.file).section('/', -1);
      text(0, y_, kColumns[0].width, font(9), file, Qt::AlignLeft, kRow);
      text(kColumns[0].width, y_, kWidth - kColumns[0].width, font(9, true), "nicht lesbar: " + q(f.problem),
           Qt::AlignLeft, kRow);
    }
    y_ += kRow;
    rule(y_);
  }

  QPainter& p_;
  QPagedPaintDevice& device_;
  const double dpmm_;
  double bottom_ = 0;
  double y_ = 0;
};

}  // namespace

std::string WriteCollectPdf(const std::string& path, const std::vector<ReturnedFile>& files,
                            const std::string& printedAt) {
  return WritePdfDocument(path, "Rücklauf der Planungsdateien", [&](QPainter& painter, QPagedPaintDevice& device) {
    SummaryPainter(painter, device).paint(files, printedAt);
    for (const ReturnedFile& f : files) {
      if (!f.form || f.form->students.empty()) continue;
      device.newPage();
      PaintChoiceFormWith(painter, device, *f.form);
    }
    return true;
  });
}

}  // namespace kesta
