/*
 * Provides the course-plan table view and its four-line header, and turns mouse clicks and keys
 * into signals that the owning window forwards; the grid never edits cell text. The header paints
 * the group titles over their columns, plus thick separator lines. The grid sizes rows and columns
 * from its current font whenever the model resets, the font changes or the font buttons step it.
 * It emits columnsMoved whenever column positions can shift, so boxes below can realign through
 * columnSpan. Key handling asks the keyAllowed and enterMoves callbacks set by the owner.
 */
#include "ui/CoursePlanGrid.h"

#include <QFontInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolButton>

#include "ui/CoursePlanModel.h"

namespace kesta {

namespace {

using Col = CoursePlanModel::Column;

// Pixel width of the black lines after block-ending columns and under the header; both painting
// and fitColumns reserve it.
constexpr int kThickLine = 3;
constexpr int kTitleLines = 4;
// The widest subject name the subject column makes room for, in average characters.
constexpr int kLongestShownName = 38;

// Columns that end a block get the thick right line; fitColumns widens the same set by kThickLine.
bool hasThickLine(int column) {
  return column == Col::FachKrz || column == Col::BeginnJg || column == Col::KursartE2 || column == Col::KursartQ4 ||
         column == Col::AbiturFach;
}

}  // namespace

CoursePlanHeader::CoursePlanHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
  setSectionsClickable(false);
  setHighlightSections(false);
  // Every column can be widened by dragging its title's edge.
  setSectionResizeMode(QHeaderView::Interactive);
  setMinimumSectionSize(8);
}

QSize CoursePlanHeader::sizeHint() const {
  QSize size = QHeaderView::sizeHint();
  // Example: with a font height of 16, 4·16 + 8 + 3 = 75 pixels, enough for the group line, the
  // title lines and the bottom line.
  size.setHeight(kTitleLines * fontMetrics().height() + 8 + kThickLine);
  return size;
}

void CoursePlanHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  painter->save();
  const QColor face = palette().color(QPalette::Button);
  const QColor line = palette().color(QPalette::Mid);
  painter->fillRect(rect, face);
  painter->setPen(palette().color(QPalette::ButtonText));

  QRect titleRect = rect.adjusted(0, 0, 0, -kThickLine);
  const QString group = CoursePlanModel::GroupTitle(logicalIndex);
  if (!group.isEmpty()) {
    // The group title spans every column of its group; each column paints the same span.
    int first = logicalIndex, last = logicalIndex;
    while (first > 0 && CoursePlanModel::GroupTitle(first - 1) == group) --first;
    while (last + 1 < count() && CoursePlanModel::GroupTitle(last + 1) == group) ++last;
    // The span is measured in viewport coordinates from the group's first to last column, so each
    // section paints the same rectangle. Together they show one centred title, even when part of
    // the group is scrolled out of view.
    const int left = sectionViewportPosition(first);
    const int right = sectionViewportPosition(last) + sectionSize(last);
    const QRect groupRect(left, rect.top(), right - left, fontMetrics().height() + 4);
    // The clip stops a section from painting over neighbours that may be repainted separately.
    painter->setClipRect(rect);
    painter->fillRect(groupRect, face);
    painter->drawText(groupRect, Qt::AlignCenter, group);
    painter->setPen(line);
    painter->drawLine(rect.left(), groupRect.bottom(), rect.right(), groupRect.bottom());
    painter->setPen(palette().color(QPalette::ButtonText));
    // Column titles start below the group line; without a group they use the whole height above
    // the bottom line.
    titleRect.setTop(groupRect.bottom() + 1);
  }
  painter->drawText(titleRect, Qt::AlignCenter, CoursePlanModel::Title(logicalIndex));
  painter->setPen(line);
  painter->drawLine(rect.topRight(), rect.bottomRight());
  if (hasThickLine(logicalIndex))
    painter->fillRect(QRect(rect.right() - kThickLine + 1, rect.top(), kThickLine, rect.height()), Qt::black);
  // Every section gets the thick bottom line that separates the header from the rows.
  painter->fillRect(QRect(rect.left(), rect.bottom() - kThickLine + 1, rect.width(), kThickLine), Qt::black);
  painter->restore();
}

CoursePlanGrid::CoursePlanGrid(QWidget* parent) : QTableView(parent), info_(new QToolButton(this)) {
  setObjectName(QStringLiteral("grdSF"));
  setHorizontalHeader(new CoursePlanHeader(this));
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  // Editors open only through the explicit edit() call in mousePressEvent for the list columns.
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setCornerButtonEnabled(false);
  setWordWrap(false);
  // Tab leaves the grid; inside it the mouse steps the cells.
  setTabKeyNavigation(false);
  setMouseTracking(true);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultAlignment(Qt::AlignCenter);

  info_->setObjectName(QStringLiteral("btnGridInfo"));
  info_->setText(QStringLiteral("i"));
  info_->setToolTip(QStringLiteral("Hinweise zur Bedienung anzeigen"));
  info_->setAutoRaise(true);
  connect(info_, &QToolButton::clicked, this, &CoursePlanGrid::infoRequested);
  // Dragging a column edge shifts every column to its right, so it signals the same as a resize or
  // a scroll.
  connect(horizontalHeader(), &QHeaderView::sectionResized, this, &CoursePlanGrid::columnsMoved);
  // The font size at construction caps changeFontSize until rememberStartFont sets a new cap.
  startFontPixels_ = QFontInfo(font()).pixelSize();
}

void CoursePlanGrid::setPlanModel(CoursePlanModel* model) {
  model_ = model;
  setModel(model);
  // Other rows may bring a longer subject name.
  connect(model, &QAbstractItemModel::modelReset, this, &CoursePlanGrid::fitColumns);
  fitColumns();
}

void CoursePlanGrid::applyFont(const QFont& f) {
  setFont(f);
  fitColumns();
}

void CoursePlanGrid::rememberStartFont() { startFontPixels_ = QFontInfo(font()).pixelSize(); }

void CoursePlanGrid::changeEvent(QEvent* event) {
  QTableView::changeEvent(event);
  // The window's scale reaches the grid as an inherited font, after the grid was built.
  if (event->type() == QEvent::FontChange) fitColumns();
}

void CoursePlanGrid::fitColumns() {
  const QFont f = font();
  // The model builds its bold FontRole from this font, so bold cells scale with the grid.
  if (model_) model_->setFont(f);
  const QFontMetrics fm(f);
  // Rows are 120 % of the font's normal row height.
  verticalHeader()->setDefaultSectionSize(qRound((fm.height() + 4) * 1.2));
  // The vertical header must fit the "▶" record marker plus margins.
  verticalHeader()->setMinimumWidth(fm.horizontalAdvance(QStringLiteral("▶")) + 8);
  // A column is as wide as its characters, its title lines and its share of the group title;
  // the subject column also as wide as the longest subject name.
  const int charWidth = fm.averageCharWidth();
  int widths[CoursePlanModel::ColumnCount];
  for (int c = 0; c < CoursePlanModel::ColumnCount; ++c) {
    // The width is the larger of characters·charWidth+6 and the widest title line+8. Example: 5
    // characters at 7 pixels give 41, and a 50-pixel title line raises this to 58, plus 3 for a
    // thick line.
    int w = CoursePlanModel::WidthInCharacters(c) * charWidth + 6;
    for (const QString& line : CoursePlanModel::Title(c).split('\n')) w = qMax(w, fm.horizontalAdvance(line) + 8);
    widths[c] = w + (hasThickLine(c) ? kThickLine : 0);
  }
  if (model_) {
    // Up to a bound: a longer name is shortened with "…" and shown whole in its tooltip, so that
    // the half-year and Abitur columns keep their room.
    const int longest = kLongestShownName * charWidth;
    for (int r = 0; r < model_->rowCount(); ++r)
      widths[Col::FachBez] =
          qMax(widths[Col::FachBez],
               qMin(longest, fm.horizontalAdvance(model_->index(r, Col::FachBez).data().toString()) + 10));
  }
  // Walks runs of adjacent columns that share a group title; a run with an empty title needs no
  // extra room.
  for (int first = 0; first < CoursePlanModel::ColumnCount;) {
    const QString group = CoursePlanModel::GroupTitle(first);
    int last = first;
    while (last + 1 < CoursePlanModel::ColumnCount && CoursePlanModel::GroupTitle(last + 1) == group) ++last;
    int sum = 0;
    for (int c = first; c <= last; ++c) sum += widths[c];
    const int missing = group.isEmpty() ? 0 : fm.horizontalAdvance(group) + 10 - sum;
    // The shortfall is shared out rounded up, so the title always fits. Example: 10 pixels missing
    // over 3 columns adds (10+2)/3 = 4 to each, 12 in all.
    for (int c = first; missing > 0 && c <= last; ++c) widths[c] += (missing + last - first) / (last - first + 1);
    first = last + 1;
  }
  for (int c = 0; c < CoursePlanModel::ColumnCount; ++c) setColumnWidth(c, widths[c]);
  // The header's sizeHint depends on the font, so its fixed height is set again here.
  horizontalHeader()->setFixedHeight(horizontalHeader()->sizeHint().height());
  // updateGeometries places the headers and the info button for the new sizes; updateGeometry
  // tells the layout that the size hint changed.
  updateGeometries();
  updateGeometry();
  emit columnsMoved();
}

bool CoursePlanGrid::changeFontSize(int delta) {
  QFont f = font();
  const int pixels = QFontInfo(f).pixelSize();
  // Shrinking is refused at or below 6 points; growing is refused once the pixel size reaches the
  // start size. Example: with a start of 13 px, 12 → 13 is allowed, but at 13 a further +1 returns
  // false.
  if (delta < 0 && QFontInfo(f).pointSizeF() <= 6) return false;
  if (delta > 0 && pixels >= startFontPixels_) return false;
  f.setPixelSize(pixels + delta);
  applyFont(f);
  return true;
}

QRect CoursePlanGrid::columnSpan(int column) const {
  // columnViewportPosition is relative to the viewport; adding viewport()->x() moves it past the
  // vertical header and frame into the grid's own coordinates. The 1-pixel insets keep a box
  // inside the cell lines, and the height of 1 carries no meaning.
  const int left = columnViewportPosition(column) + viewport()->x();
  return QRect(left + 1, 0, columnWidth(column) - 2, 1);
}

int CoursePlanGrid::fullHeight() const {
  int h = horizontalHeader()->height() + 2 * frameWidth();
  // Rows have a fixed size, so the default section size times the row count is the height of all
  // rows.
  if (model_) h += model_->rowCount() * verticalHeader()->defaultSectionSize();
  if (horizontalScrollBar()->isVisible()) h += horizontalScrollBar()->height();
  return h;
}

int CoursePlanGrid::fullWidth() const {
  // The vertical scroll bar's width is always counted, so the width holds whether or not the bar
  // shows.
  int w = verticalHeader()->width() + 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
  for (int c = 0; c < CoursePlanModel::ColumnCount; ++c) w += columnWidth(c);
  return w;
}

// Layouts are offered room for every column, while the height stays the table's default hint.
QSize CoursePlanGrid::sizeHint() const { return QSize(fullWidth(), QTableView::sizeHint().height()); }

bool CoursePlanGrid::opensList(int column) const { return column == Col::Sprachenfolge || column == Col::BeginnJg; }

void CoursePlanGrid::mousePressEvent(QMouseEvent* event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  if (event->button() == Qt::RightButton) {
    // A right click steps the cell and is swallowed: no other right-click action.
    if (index.isValid() && CoursePlanModel::Slot(index.column()) > 0) {
      setCurrentIndex(index);
      emit stepRequested(index.row(), index.column());
    }
    event->accept();
    return;
  }
  // The base handler runs first, so the clicked cell is already current (and cellEntered has
  // fired) before a remove or edit request.
  QTableView::mousePressEvent(event);
  if (event->button() != Qt::LeftButton || !index.isValid()) return;
  if (index.column() == Col::Reset) {
    emit removeRequested(index.row());
  } else if (opensList(index.column()) && (model_->flags(index) & Qt::ItemIsEditable)) {
    edit(index);
  }
}

void CoursePlanGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  // A left double click on a step column steps once; a single left press there only selects the
  // cell.
  if (event->button() == Qt::LeftButton && index.isValid() && CoursePlanModel::Slot(index.column()) > 0) {
    emit stepRequested(index.row(), index.column());
    event->accept();
    return;
  }
  QTableView::mouseDoubleClickEvent(event);
}

void CoursePlanGrid::keyPressEvent(QKeyEvent* event) {
  const QModelIndex index = currentIndex();
  // Without a current cell or a model, keys get the table's default handling.
  if (!index.isValid() || !model_) return QTableView::keyPressEvent(event);
  GridKey key = GridKey::Other;
  switch (event->key()) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
      key = GridKey::Navigation;
      break;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
      key = GridKey::Delete;
      break;
    default:
      break;
  }
  // Delete and Backspace always become a request, whatever keyAllowed would say.
  if (key == GridKey::Delete) {
    event->accept();
    emit deleteRequested(index.row(), index.column());
    return;
  }
  // Space and Enter step a course-type or Abitur cell as a right click does.
  const bool stepKey = event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (stepKey && event->modifiers() == Qt::NoModifier && CoursePlanModel::Slot(index.column()) > 0) {
    event->accept();
    emit stepRequested(index.row(), index.column());
    return;
  }
  // With no keyAllowed callback set, every key that reaches this point is swallowed below.
  if (keyAllowed && keyAllowed(index.row(), index.column(), key)) {
    QTableView::keyPressEvent(event);
    return;
  }
  event->accept();
  // Only printable keys report a refusal, so a blocked arrow key or Escape stays silent.
  if (!event->text().isEmpty() && event->text().at(0).isPrint()) emit keyRefused(index.row(), index.column());
  const bool isEnter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // Enter moves down only when the callback agrees and a next row exists; on the last row the cell
  // stays.
  if (isEnter && enterMoves && enterMoves() && index.row() + 1 < model_->rowCount())
    setCurrentIndex(model_->index(index.row() + 1, index.column()));
}

void CoursePlanGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  // The inequality check means setting the same index again does not repeat the signal.
  if (current.isValid() && current != previous) emit cellEntered(current.row(), current.column());
}

void CoursePlanGrid::resizeEvent(QResizeEvent* event) {
  QTableView::resizeEvent(event);
  emit columnsMoved();
}

void CoursePlanGrid::scrollContentsBy(int dx, int dy) {
  QTableView::scrollContentsBy(dx, dy);
  // Only horizontal scrolling moves columns; vertical scrolling leaves the boxes below where they
  // are.
  if (dx != 0) emit columnsMoved();
}

void CoursePlanGrid::updateGeometries() {
  QTableView::updateGeometries();
  // The "i" button sits in the corner where the two headers meet.
  info_->setGeometry(frameWidth(), frameWidth(), verticalHeader()->width(), horizontalHeader()->height());
  info_->raise();
}

}  // namespace kesta
