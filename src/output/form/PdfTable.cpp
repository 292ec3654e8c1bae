#include "output/form/PdfTable.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>
#include <QRegularExpression>
#include <QTextLayout>
#include <algorithm>
#include <numeric>

#include "output/form/ChoiceFormPainter.h"

namespace kesta {

namespace {

constexpr double kWidth = 185.0;
constexpr double kPad = 0.6;         // space inside a cell on each side, mm
constexpr double kMaxColumn = 70.0;  // a column wider than this by its content wraps
constexpr double kShortHead = 22.0;  // a head up to this wide is not wrapped

QString q(const std::string& s) { return QString::fromStdString(s); }

bool isNumber(const std::string& s) { return !s.empty() && s.find_first_not_of("+-0123456789,.") == std::string::npos; }

// Line breaks as the text layout takes them.
QString layoutText(const QString& text) {
  QString t = text;
  return t.replace(QChar('\n'), QChar::LineSeparator);
}

// The width a text needs on one line and the width of its longest word, in mm.
struct Need {
  double whole = 0, word = 0;
};

Need need(const QFontMetricsF& metrics, const QString& text, double dpmm) {
  Need n{metrics.horizontalAdvance(text) / dpmm, 0};
  for (const QString& word : text.split(QRegularExpression("[\\s/-]"), Qt::SkipEmptyParts))
    n.word = std::max(n.word, metrics.horizontalAdvance(word) / dpmm);
  return n;
}

// Lays the text out in lines of the width, breaking at words or, for a word too wide,
// anywhere; returns the height in device units.
double layOut(QTextLayout& layout, double widthPx, bool right) {
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  option.setAlignment(right ? Qt::AlignRight : Qt::AlignLeft);
  layout.setTextOption(option);
  double h = 0;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(widthPx);
    line.setPosition(QPointF(0, h));
    h += line.height();
  }
  layout.endLayout();
  return h;
}

}  // namespace

PdfTable::PdfTable(QPainter& painter, QPagedPaintDevice& device)
    : p_(painter), device_(device), dpmm_(device.logicalDpiX() / 25.4) {
  p_.setPen(QPen(Qt::black, 0.2 * dpmm_));
  bottom_ = device.height() / dpmm_ - 4;
}

double PdfTable::wrappedHeight(const QFont& font, double width, const QString& text) const {
  QTextLayout layout(layoutText(text), font, &device_);
  const double h = layOut(layout, width * dpmm_, false);
  return std::max(h, QFontMetricsF(font, &device_).height()) / dpmm_;
}

double PdfTable::draw(double x, double y, double width, const QFont& font, const QString& text, bool right) {
  QTextLayout layout(layoutText(text), font, &device_);
  const double h = layOut(layout, width * dpmm_, right);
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
  // A heading begins a new part: a page break before it repeats no column heads.
  heads_.clear();
  const QFont f = FormFont(points, true);
  ensure(wrappedHeight(f, kWidth, text) + 6);
  y_ += draw(0, y_, kWidth, f, text, false) + 1;
}

void PdfTable::Columns(const std::vector<std::string>& heads, const std::vector<std::vector<std::string>>& rows) {
  heads_ = heads;
  numeric_.assign(heads.size(), true);
  for (const auto& row : rows)
    for (size_t c = 0; c < heads.size() && c < row.size(); ++c)
      if (!row[c].empty() && !isNumber(row[c])) numeric_[c] = false;
  // Per column the width it wants (its widest text on one line, short heads too) and the least
  // it can take without breaking a word; the largest size down to 6.5 pt whose least widths fit.
  std::vector<double> least;
  for (points_ = 8; points_ >= 6.5; points_ -= 0.5) {
    const QFontMetricsF plain(FormFont(points_), &device_), bold(FormFont(points_, true), &device_);
    widths_.assign(heads.size(), 0);
    least.assign(heads.size(), 0);
    for (size_t c = 0; c < heads.size(); ++c) {
      const Need head = need(bold, q(heads[c]), dpmm_);
      widths_[c] = head.whole <= kShortHead ? head.whole : head.word;
      least[c] = head.word;
      for (const auto& row : rows) {
        if (c >= row.size()) continue;
        const Need cell = need(plain, q(row[c]), dpmm_);
        widths_[c] = std::max(widths_[c], std::min(kMaxColumn, cell.whole));
        least[c] = std::max(least[c], std::min(kMaxColumn, cell.word));
      }
      widths_[c] += 2 * kPad + 0.5;
      least[c] += 2 * kPad + 0.5;
    }
    if (std::accumulate(least.begin(), least.end(), 0.0) <= kWidth) break;
  }
  points_ = std::max(points_, 6.5);
  const double wanted = std::accumulate(widths_.begin(), widths_.end(), 0.0);
  const double leastSum = std::accumulate(least.begin(), least.end(), 0.0);
  if (wanted > kWidth && leastSum <= kWidth) {
    // Every column gets its least and a share of the rest in proportion to what it wants more.
    const double share = (kWidth - leastSum) / (wanted - leastSum);
    for (size_t c = 0; c < widths_.size(); ++c) widths_[c] = least[c] + (widths_[c] - least[c]) * share;
  } else if (wanted > kWidth) {
    // Even the words do not fit: the columns shrink alike and long words break.
    for (double& w : least) w *= kWidth / leastSum;
    widths_ = least;
  }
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
