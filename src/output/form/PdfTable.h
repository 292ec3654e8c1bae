#pragma once
#include <QString>
#include <string>
#include <vector>

class QFont;
class QPagedPaintDevice;
class QPainter;

namespace kesta {

// Tables on the form's pages (SetUpChoiceFormPage): columns sized to their content, shrunk to
// the page width, every cell wrapped at words or, for a word too wide, anywhere, so that no text
// is cut. A row that no longer fits goes to a new page, which repeats the column heads.
class PdfTable {
 public:
  PdfTable(QPainter& painter, QPagedPaintDevice& device);

  // A heading line across the page (bold), e.g. a title or a group's name.
  void Heading(const QString& text, double points);
  // Sets the columns for the rows that follow: widths from the heads and the given rows.
  void Columns(const std::vector<std::string>& heads, const std::vector<std::vector<std::string>>& rows);
  void Row(const std::vector<std::string>& cells);
  // A wrapped line across the page under the last row, indented, in a smaller font.
  void Detail(const QString& text);
  // Continues on a fresh page.
  void NewPage();

 private:
  double wrappedHeight(const QFont& font, double width, const QString& text) const;
  double draw(double x, double y, double width, const QFont& font, const QString& text, bool right);
  void drawHeads();
  void rule(double y);
  void ensure(double height);

  QPainter& p_;
  QPagedPaintDevice& device_;
  const double dpmm_;
  double bottom_ = 0;
  double y_ = 0;
  double points_ = 8;
  std::vector<std::string> heads_;
  std::vector<double> widths_;
  std::vector<bool> numeric_;
};

}  // namespace kesta
