#include "output/form/PdfTable.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>
#include <QTextLayout>
#include <algorithm>
#include <numeric>

#include "output/form/ChoiceFormPainter.h"

namespace kesta {

namespace {

constexpr double kWidth = 185.0;
constexpr double kPad = 0.6;   // space inside a cell on each side, mm
constexpr double kMaxColumn = 70.0;  // a column wider than this by its content wraps

QString q(const std::string& s) { return QString::fromStdString(s); }

bool isNumber(const std::string& s) {
  return !s.empty() && s.find_first_not_of("+-0123456789,.") == std::string::npos;
}

// Line breaks as the text layout takes them.
QString layoutText(const QString& text) {
  QString t = text;
  return t.replace(QChar('\n'), QChar::LineSeparator);
}

}  // namespace

PdfTable::PdfTable(QPainter& painter, QPagedPaintDevice& device)
    : p_(painter), device_(device), dpmm_(device.logicalDpiX() / 25.4) {
  p_.setPen(QPen(Qt::black, 0.2 * dpmm_));
  bottom_ = device.height() / dpmm_ - 4;
}

double PdfTable::wrappedHeight(const QFont& font, double width, const QString& text) const {
  QTextLayout layout(layoutText(text), font, &device_);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  double h = 0;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width * dpmm_);
    h += line.height();
  }
  layout.endLayout();
  return std::max(h, QFontMetricsF(font, &device_).height()) / dpmm_;
}

double PdfTable::draw(double x, double y, double width, const QFont& font, const QString& text, bool right) {
  QTextLayout layout(layoutText(text), font, &device_);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  option.setAlignment(right ? Qt::AlignRight : Qt::AlignLeft);
  layout.setTextOption(option);
  double h = 0;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width * dpmm_);
    line.setPosition(QPointF(0, h));
    h += line.height();
  }
  layout.endLayout();
  layout.draw(&p_, QPointF(x * dpmm_, y * dpmm_));
  return std::max(h, QFontMetricsF(font, &device_).height()) / dpmm_;
}

void PdfTable::rule(double y) { p_.drawLine(QPointF(0, y * dpmm_), QPointF(kWidth * dpmm_, y * dpmm_)); }

void PdfTable::ensure(double height) {
  if (y_ > 0 && y_ + height > bottom_) {
    device_.newPage();
    y_ = 0;
    if (!heads_.empty()) drawHeads();
  }
}

void PdfTable::NewPage() {
  device_.newPage();
  y_ = 0;
  heads_.clear();
}

void PdfTable::Heading(const QString& text, double points) {
  const QFont f = FormFont(points, true);
  ensure(wrappedHeight(f, kWidth, text) + 6);
  y_ += draw(0, y_, kWidth, f, text, false) + 1;
}

void PdfTable::Columns(const std::vector<std::string>& heads, const std::vector<std::vector<std::string>>& rows) {
  heads_ = heads;
  numeric_.assign(heads.size(), true);
  // The widest content per column at the largest size that fits, down to 6.5 pt; wider tables wrap.
  for (points_ = 8; points_ >= 6.5; points_ -= 0.5) {
    const QFontMetricsF plain(FormFont(points_), &device_), bold(FormFont(points_, true), &device_);
    widths_.assign(heads.size(), 0);
    for (size_t c = 0; c < heads.size(); ++c) {
      // Heads wrap at their words: their longest word counts.
      for (const QString& word : q(heads[c]).split(' '))
        widths_[c] = std::max(widths_[c], bold.horizontalAdvance(word) / dpmm_);
      for (const auto& row : rows) {
        if (c >= row.size()) continue;
        widths_[c] = std::max(widths_[c], std::min(kMaxColumn, plain.horizontalAdvance(q(row[c])) / dpmm_));
        if (!row[c].empty() && !isNumber(row[c])) numeric_[c] = false;
      }
      widths_[c] += 2 * kPad + 0.5;
    }
    if (std::accumulate(widths_.begin(), widths_.end(), 0.0) <= kWidth) break;
  }
  points_ = std::max(points_, 6.5);
  const double total = std::accumulate(widths_.begin(), widths_.end(), 0.0);
  const double scale = kWidth / total;
  // Narrow tables keep their widths; wide ones share the page in proportion.
  if (scale < 1)
    for (double& w : widths_) w *= scale;
  drawHeads();
}

void PdfTable::drawHeads() {
  const QFont f = FormFont(points_, true);
  double h = 0;
  for (size_t c = 0; c < heads_.size(); ++c) h = std::max(h, wrappedHeight(f, widths_[c] - 2 * kPad, q(heads_[c])));
  ensure(h + 1);
  double x = 0;
  for (size_t c = 0; c < heads_.size(); ++c) {
    draw(x + kPad, y_, widths_[c] - 2 * kPad, f, q(heads_[c]), numeric_[c]);
    x += widths_[c];
  }
  y_ += h + 0.5;
  rule(y_);
}

void PdfTable::Row(const std::vector<std::string>& cells) {
  const QFont f = FormFont(points_);
  double h = 0;
  for (size_t c = 0; c < heads_.size() && c < cells.size(); ++c)
    h = std::max(h, wrappedHeight(f, widths_[c] - 2 * kPad, q(cells[c])));
  ensure(h + 0.6);
  double x = 0;
  for (size_t c = 0; c < heads_.size() && c < cells.size(); ++c) {
    draw(x + kPad, y_ + 0.3, widths_[c] - 2 * kPad, f, q(cells[c]), numeric_[c]);
    x += widths_[c];
  }
  y_ += h + 0.6;
  rule(y_);
}

void PdfTable::Detail(const QString& text) {
  const QFont f = FormFont(points_ - 0.5);
  const double h = wrappedHeight(f, kWidth - 6, text);
  ensure(h + 0.6);
  draw(6, y_ + 0.3, kWidth - 6, f, text, false);
  y_ += h + 0.6;
  rule(y_);
}

}  // namespace kesta
