/*
 * Paints and edits the cells of the Abitur grid, taking each cell's look from AbiturModel. paint
 * asks the model for the look of the cell, passing whether the cell is the view's current index.
 * It then draws background, elided text and, on points columns, the course circle and the lock
 * square, plus a separator where HatTrennlinie holds for the column. createEditor narrows the
 * default line editor to two centred characters and adds a 0..99 integer validator only outside
 * the points columns.
 */
#include "ui/AbiturDelegate.h"

#include <QAbstractItemView>
#include <QIntValidator>
#include <QLineEdit>
#include <QPainter>

#include "ui/AbiturModel.h"

namespace kesta {

namespace {

// Turns the program's colour value into a QColor through its RGB triple.
QColor farbe(TFarbe f) {
  const TRgb rgb = FarbeAlsRgb(f);
  return QColor(rgb.Rot, rgb.Gruen, rgb.Blau);
}

}  // namespace

// view_ is kept so paint can compare each index with the view's current cell.
AbiturDelegate::AbiturDelegate(QAbstractItemView* view) : QStyledItemDelegate(view), view_(view) {}

void AbiturDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // Unchecked cast: the delegate may only be set on views whose model is an AbiturModel.
  const auto* model = static_cast<const AbiturModel*>(index.model());
  const TAbiSpalte spalte = AbiturModel::Spalte(index.column());
  // q is the half-year index 0..3 on points columns and negative elsewhere; it gates the circle
  // and the lock square below.
  const int q = PunkteIndex(spalte);
  const bool hervorgehoben = view_->currentIndex() == index;
  const TAbiZellAussehen a = model->Aussehen(index, hervorgehoben);
  const QRect r = option.rect;

  painter->save();
  painter->fillRect(r, farbe(a.Hintergrund));
  QFont font = option.font;
  font.setBold(a.Fett);
  painter->setFont(font);
  painter->setPen(a.RoteSchrift ? QColor(Qt::red) : option.palette.color(QPalette::WindowText));
  // Text is inset 3 px on each side and cut with an ellipsis at the right when it is wider.
  const QRect textRect = r.adjusted(3, 0, -3, 0);
  const QString text = index.data().toString();
  painter->drawText(textRect, index.data(Qt::TextAlignmentRole).toInt(),
                    painter->fontMetrics().elidedText(text, Qt::ElideRight, textRect.width()));

  if (q >= 0 && model->Zeile(index.row()).HatKreis(q)) {
    const qreal h = r.height();
    // The circle is 1.5 row heights wide and one row high, centred on the cell; for a 20 px row it
    // is 30 px wide and starts 14.5 px left of the centre.
    const QRectF kreis(r.center().x() + 0.5 - 0.75 * h, r.top(), 1.5 * h, h);
    painter->setPen(QPen(Qt::black, 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawEllipse(kreis.adjusted(0.5, 0.5, -0.5, -0.5));
  }
  // A 5×5 grey square in the top-right corner shows locked points.
  if (q >= 0 && model->PunkteGesperrt(index.row(), q))
    painter->fillRect(QRect(r.right() - 4, r.top(), 5, 5), farbe(kAbiGrau));
  if (HatTrennlinie(spalte)) painter->fillRect(QRect(r.right() - 2, r.top(), 3, r.height()), Qt::black);
  painter->restore();
}

QWidget* AbiturDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const {
  // If the default editor is not a QLineEdit, no editor is made at all.
  auto* edit = qobject_cast<QLineEdit*>(QStyledItemDelegate::createEditor(parent, option, index));
  if (!edit) return nullptr;
  edit->setAlignment(Qt::AlignCenter);
  edit->setMaxLength(2);
  // The exam results are whole numbers (shown "0#").
  if (PunkteIndex(AbiturModel::Spalte(index.column())) < 0) edit->setValidator(new QIntValidator(0, 99, edit));
  return edit;
}

}  // namespace kesta
