#pragma once
#include <QStyledItemDelegate>
#include <string>
#include <utility>
#include <vector>

namespace kesta {

// Paints the grid's cells (colours, thick lines, the points square, the remove picture) and
// offers the drop-down lists of the language-sequence and begin-grade columns.
class CoursePlanDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using CodeList = std::vector<std::pair<std::string, std::string>>;  // code, display text
  explicit CoursePlanDelegate(QObject* parent = nullptr) : QStyledItemDelegate(parent) {}

  void setLists(CodeList sequence, CodeList beginGrades);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  // Only a value picked in the list is stored; closing the list without a pick changes nothing.
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

  // The picture of the remove column: a delete symbol shrunk to the rectangle.
  static void PaintRemoveSymbol(QPainter* painter, const QRect& rect);

 private:
  CodeList sequence_, beginGrades_;
};

}  // namespace kesta
