/*
 * Draws the grid's horizontal header in two tiers: a band carrying the group title over the
 * columns of a group, and each column's own title below it. Each section paints only the slice of
 * the band inside its own rectangle, but centres the group text on the band's whole visible width,
 * so the slices join into one centred caption. sectionSizeFromContents gives every section room
 * for the band plus two title lines, so all sections share one height.
 */
#include "ui/AbiturHeader.h"

#include <QPainter>
#include <cstring>

#include "abitur/AbiturSpalten.h"

namespace kesta {

namespace {

// The logical index is taken as a TAbiSpalte value; an empty string means the column has no group.
const char* gruppe(int logicalIndex) { return AbiSpaltenDef(static_cast<TAbiSpalte>(logicalIndex)).Gruppe; }

}  // namespace

AbiturHeader::AbiturHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
  setSectionsClickable(false);
  setDefaultAlignment(Qt::AlignCenter);
}

int AbiturHeader::bandHeight() const { return fontMetrics().height() + 4; }

QSize AbiturHeader::sectionSizeFromContents(int logicalIndex) const {
  QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
  // Height is band plus two lines plus 6; with a 14 px font height that gives 18 + 28 + 6 = 52 px.
  size.setHeight(bandHeight() + 2 * fontMetrics().height() + 6);
  return size;
}

void AbiturHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  painter->save();
  painter->fillRect(rect, palette().button());
  painter->setPen(palette().color(QPalette::Mid));
  const char* g = gruppe(logicalIndex);
  QRect titleRect = rect;
  // endsGroup picks the right border's height: full height for ungrouped columns and for a group's
  // last visible column, otherwise only below the band.
  bool endsGroup = true;
  if (*g) {
    // The band spans the visible columns of the group; each section draws its part of it.
    int first = logicalIndex, last = logicalIndex;
    while (first > 0 && std::strcmp(gruppe(first - 1), g) == 0) --first;
    while (last + 1 < count() && std::strcmp(gruppe(last + 1), g) == 0) ++last;
    int left = rect.left(), right = rect.right();
    for (int i = first; i <= last; ++i) {
      if (isSectionHidden(i)) continue;
      left = qMin(left, sectionViewportPosition(i));
      right = qMax(right, sectionViewportPosition(i) + sectionSize(i) - 1);
      if (i > logicalIndex) endsGroup = false;
    }
    const QRect band(left, rect.top(), right - left + 1, bandHeight());
    // Clipping keeps the shared caption inside this section, because each neighbour paints its own
    // slice of it.
    painter->setClipRect(rect);
    painter->setPen(palette().color(QPalette::ButtonText));
    painter->drawText(band, Qt::AlignCenter, QString::fromUtf8(g));
    painter->setPen(palette().color(QPalette::Mid));
    painter->drawLine(rect.left(), band.bottom(), rect.right(), band.bottom());
    titleRect.setTop(band.bottom() + 1);
  }
  painter->drawLine(QPoint(rect.right(), endsGroup ? rect.top() : titleRect.top()), rect.bottomRight());
  painter->drawLine(rect.bottomLeft(), rect.bottomRight());
  painter->setPen(palette().color(QPalette::ButtonText));
  // Titles come from the model's headerData, already split into lines; without a model the title
  // stays empty.
  painter->drawText(titleRect.adjusted(2, 0, -2, 0), Qt::AlignCenter,
                    model() ? model()->headerData(logicalIndex, Qt::Horizontal).toString() : QString());
  painter->restore();
}

}  // namespace kesta
