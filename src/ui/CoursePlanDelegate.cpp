/*
 * Paints each course-plan cell by hand from the model's roles and supplies combo-box editors for
 * the two list columns. setLists must provide the code lists before an editor opens. createEditor
 * fills a box from the right list, and setEditorData selects the cell's code and opens the list on
 * its first fill. setModelData writes back only after the user activated an item; the activated
 * handler marks that, commits and closes at once.
 */
#include "ui/CoursePlanDelegate.h"

#include <QComboBox>
#include <QPainter>
#include <QTimer>

#include "ui/CoursePlanModel.h"

namespace kesta {

void CoursePlanDelegate::setLists(CodeList sequence, CodeList beginGrades) {
  sequence_ = std::move(sequence);
  beginGrades_ = std::move(beginGrades);
}

// Example: for a 20×18 cell, side = max(6, 18−4) = 14 and inset = 14·3/10 = 4, so the cross fills
// a 6×6 square inside the 14-pixel circle; side never drops below 6 even in tiny cells.
void CoursePlanDelegate::PaintRemoveSymbol(QPainter* painter, const QRect& rect) {
  const int side = qMax(6, qMin(rect.width(), rect.height()) - 4);
  const QRect box(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setPen(Qt::NoPen);
  painter->setBrush(QColor(200, 30, 30));
  painter->drawEllipse(box);
  QPen cross(Qt::white, qMax(1.5, side / 7.0));
  cross.setCapStyle(Qt::RoundCap);
  painter->setPen(cross);
  const int inset = side * 3 / 10;
  const QRect inner = box.adjusted(inset, inset, -inset, -inset);
  painter->drawLine(inner.topLeft(), inner.bottomRight());
  painter->drawLine(inner.topRight(), inner.bottomLeft());
  painter->restore();
}

// Order matters: background, focus frame, content, then the points square and thick right line, so
// the marks lie on top of any text.
void CoursePlanDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyleOptionViewItem opt = option;
  initStyleOption(&opt, index);
  const QRect r = option.rect;
  painter->save();
  painter->fillRect(r, index.data(Qt::BackgroundRole).value<QColor>());
  if (option.state & QStyle::State_HasFocus) {
    painter->setPen(QPen(option.palette.color(QPalette::Highlight), 2));
    painter->drawRect(r.adjusted(1, 1, -2, -2));
  }
  if (index.column() == CoursePlanModel::Reset) {
    PaintRemoveSymbol(painter, r);
  } else {
    const QVariant fg = index.data(Qt::ForegroundRole);
    painter->setPen(fg.isValid() ? fg.value<QColor>() : option.palette.color(QPalette::Text));
    painter->setFont(opt.font);
    const auto alignment = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt());
    const QRect textRect = r.adjusted(3, 0, -3, 0);
    // Long text is cut with "…" inside 3-pixel margins instead of wrapping or spilling into the
    // next cell.
    painter->drawText(textRect, alignment,
                      painter->fontMetrics().elidedText(opt.text, Qt::ElideRight, textRect.width()));
  }
  // The 5×5 square sits in the top right corner; when the cell also has the thick right line it
  // moves 3 pixels left so the line does not cover it.
  if (index.data(CoursePlanModel::PointsMarkRole).toBool())
    painter->fillRect(
        QRect(r.right() - 5 - (index.data(CoursePlanModel::RightLineRole).toBool() ? 3 : 0), r.top() + 1, 5, 5),
        QColor(128, 128, 128));
  if (index.data(CoursePlanModel::RightLineRole).toBool())
    painter->fillRect(QRect(r.right() - 2, r.top(), 3, r.height()), Qt::black);
  painter->restore();
}

QWidget* CoursePlanDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                          const QModelIndex& index) const {
  // Every column other than the language sequence gets the begin-grade list.
  const CodeList& list = index.column() == CoursePlanModel::Sprachenfolge ? sequence_ : beginGrades_;
  auto* box = new QComboBox(parent);
  box->setObjectName(index.column() == CoursePlanModel::Sprachenfolge ? QStringLiteral("lcbxSprFolge")
                                                                      : QStringLiteral("lcbxBeginnJg"));
  for (const auto& [code, text] : list) box->addItem(QString::fromStdString(text), QString::fromStdString(code));
  // Stays false until an item is activated, so closing the list with Escape or a click elsewhere
  // stores nothing.
  box->setProperty("picked", false);
  // createEditor is const, but commitData and closeEditor must be emitted on the delegate from the
  // lambda.
  auto* self = const_cast<CoursePlanDelegate*>(this);
  connect(box, QOverload<int>::of(&QComboBox::activated), self, [self, box] {
    box->setProperty("picked", true);
    emit self->commitData(box);
    emit self->closeEditor(box);
  });
  return box;
}

void CoursePlanDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  auto* box = static_cast<QComboBox*>(editor);
  const QString code = index.data(CoursePlanModel::CodeRole).toString();
  // An empty code selects the item whose code is "-"; with no match the index is -1 and the box
  // shows no selection.
  const int found = box->findData(code.isEmpty() ? QStringLiteral("-") : code);
  box->setCurrentIndex(found);
  // The "shown" flag opens the list only on the first fill, so later refreshes of the editor do
  // not pop it up again. The zero-delay timer waits until the view has placed and shown the box.
  if (!box->property("shown").toBool()) {
    box->setProperty("shown", true);
    QTimer::singleShot(0, box, &QComboBox::showPopup);
  }
}

void CoursePlanDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  auto* box = static_cast<QComboBox*>(editor);
  // Also refuses index -1, so a box without a selection never writes an empty code.
  if (!box->property("picked").toBool() || box->currentIndex() < 0) return;
  model->setData(index, box->currentData(), Qt::EditRole);
}

}  // namespace kesta
