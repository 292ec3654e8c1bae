#pragma once
#include <QStyledItemDelegate>

class QAbstractItemView;

namespace kesta {

// Draws the cells of grdAbi: background and font by the cell rules (the current cell gets the
// highlight colour), a circle around marked courses, a grey square on locked points and the
// black group separators. Points cells edit two characters, exam results a number.
class AbiturDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  explicit AbiturDelegate(QAbstractItemView* view);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  QAbstractItemView* view_;
};

}  // namespace kesta
