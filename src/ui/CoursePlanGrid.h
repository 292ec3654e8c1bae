#pragma once
#include <QHeaderView>
#include <QTableView>
#include <functional>

#include "control/GridColumns.h"

class QToolButton;

namespace kesta {

class CoursePlanModel;

// The grid's title row: four lines, the group titles over their columns, thick lines.
class CoursePlanHeader : public QHeaderView {
  Q_OBJECT
 public:
  explicit CoursePlanHeader(QWidget* parent = nullptr);
  QSize sizeHint() const override;

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
};

// The course-plan grid grdSF. It turns mouse and keys into requests; the window hands them to
// the grid controller. Letters never enter a cell: the grid is driven by the mouse.
class CoursePlanGrid : public QTableView {
  Q_OBJECT
 public:
  explicit CoursePlanGrid(QWidget* parent = nullptr);

  void setPlanModel(CoursePlanModel* model);
  CoursePlanModel* planModel() const { return model_; }
  // The key-down step asks whether a key (other than Delete) may act; navigation keys then
  // move as usual, every other key is swallowed.
  std::function<bool(int row, int column, GridKey key)> keyAllowed;
  // The key-press step: whether Enter moves to the next subject row.
  std::function<bool()> enterMoves;
  // Column widths and row heights follow the font: set here, inherited from the window (its
  // scale) or changed by the font buttons. The subject column fits the longest name of the rows.
  void applyFont(const QFont& font);
  // Lays the columns out again for the current font and rows.
  void fitColumns();
  // The grid's font as it is now becomes the largest the font buttons allow.
  void rememberStartFont();
  // Grid font one pixel smaller (while above 6 points) or larger (up to the size at start);
  // false when the limit is reached.
  bool changeFontSize(int delta);
  int startFontPixels() const { return startFontPixels_; }
  // Left edge and width of a column in the grid's own coordinates, inside its cell lines.
  QRect columnSpan(int column) const;
  // The height that shows the title and every row without a vertical scroll bar, and the
  // width that shows every column beside a vertical scroll bar.
  int fullHeight() const;
  int fullWidth() const;
  QSize sizeHint() const override;
  QToolButton* infoButton() const { return info_; }

 signals:
  void stepRequested(int row, int column);
  void removeRequested(int row);
  void deleteRequested(int row, int column);
  // The current cell moved (the dataset follows the row).
  void cellEntered(int row, int column);
  void infoRequested();
  // A typed key was swallowed (the message line says why).
  void keyRefused(int row, int column);
  // Column positions changed (resize, scroll, font): the footer boxes follow.
  void columnsMoved();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void updateGeometries() override;
  void changeEvent(QEvent* event) override;

 private:
  bool opensList(int column) const;

  CoursePlanModel* model_ = nullptr;
  QToolButton* info_;
  int startFontPixels_ = 0;
};

}  // namespace kesta
