/*
 * Presents grid rows read from the data module as a Qt table model. reload calls ReadGridRows with
 * the view's current rows and stores the result in view_, which answers each cell's text, code,
 * colours and marks; data maps these onto Qt roles. A pick in a list column is not stored here but
 * handed to the onPick callback. setPreview hands preview cells to view_ and repaints every cell.
 */
#include "ui/CoursePlanModel.h"

#include <QBrush>
#include <QColor>

#include "control/GridColumns.h"
#include "workspace/DataModule.h"

namespace kesta {

namespace {

// Splits a 0xRRGGBB value, for example 0xFF8000 into red 255, green 128 and blue 0; bits above the
// low 24 are ignored.
QColor fromRgb(unsigned rgb) { return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

// Normal gives an invalid QVariant, so the delegate falls back to the palette's text colour.
QVariant ink(CellInk i) {
  switch (i) {
    case CellInk::White:
      return QColor(Qt::white);
    case CellInk::Red:
      return QColor(Qt::red);
    case CellInk::Black:
      return QColor(Qt::black);
    case CellInk::Normal:
      break;
  }
  return QVariant();
}

}  // namespace

// The core names the columns in the same order.
static_assert(static_cast<int>(GridColumn::Reset) == CoursePlanModel::Reset &&
              static_cast<int>(GridColumn::E1) == CoursePlanModel::KursartE1 &&
              static_cast<int>(GridColumn::AbiturFach) == CoursePlanModel::AbiturFach &&
              kGridColumnCount == CoursePlanModel::ColumnCount);

CoursePlanModel::CoursePlanModel(TDM& dm, QObject* parent) : QAbstractTableModel(parent), dm_(dm) {}

// The subject-name column has a fixed field name; every other column takes its field from the
// core's column mapping.
std::string CoursePlanModel::FieldName(int c) { return c == FachBez ? std::string("FachBez") : FieldOf(column(c)); }

int CoursePlanModel::Slot(int c) { return SlotOf(column(c)); }

int CoursePlanModel::WidthInCharacters(int c) { return ColumnLook(column(c)).widthInCharacters; }

QString CoursePlanModel::Title(int c) { return QString::fromUtf8(ColumnLook(column(c)).title); }

QString CoursePlanModel::GroupTitle(int c) { return QString::fromUtf8(ColumnLook(column(c)).group); }

void CoursePlanModel::reload() {
  GridRows rows = ReadGridRows(dm_, view_.Rows());
  // The same rows keep the view's current cell and scroll position; other rows start anew.
  if (static_cast<int>(rows.rows.size()) == rowCount() && rowCount() > 0) {
    view_.SetRows(std::move(rows));
    emitAllChanged();
    // The record marker in the vertical header may need repainting after the rows changed.
    emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
  } else {
    beginResetModel();
    view_.SetRows(std::move(rows));
    endResetModel();
  }
}

void CoursePlanModel::emitAllChanged() {
  if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
}

void CoursePlanModel::setCurrentRow(int row) {
  const int old = view_.CurrentRow();
  // The same row is a no-op. Otherwise the old and new header sections are repainted so the ▶
  // marker moves; rows out of range, such as -1, are skipped.
  if (row == old) return;
  view_.SetCurrentRow(row);
  if (old >= 0 && old < rowCount()) emit headerDataChanged(Qt::Vertical, old, old);
  if (row >= 0 && row < rowCount()) emit headerDataChanged(Qt::Vertical, row, row);
}

std::string CoursePlanModel::fachKrz(int row) const { return view_.FachKrz(row); }

bool CoursePlanModel::isWritable(int row, int c) const { return view_.Writable(row, column(c)); }

int CoursePlanModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : view_.RowCount(); }

int CoursePlanModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

void CoursePlanModel::setPreview(Preview cells) {
  view_.SetPreview(std::move(cells));
  emitAllChanged();
}

QVariant CoursePlanModel::data(const QModelIndex& index, int role) const {
  // The row check guards against an index that is past the rows now held.
  if (!index.isValid() || index.row() >= rowCount()) return QVariant();
  const GridCell cell = view_.Cell(index.row(), column(index.column()));
  switch (role) {
    case Qt::DisplayRole:
      return QString::fromStdString(cell.text);
    case Qt::EditRole:
    case CodeRole:
      return QString::fromStdString(cell.code);
    case Qt::BackgroundRole:
      return fromRgb(cell.background);
    case Qt::ForegroundRole:
      return ink(cell.ink);
    case Qt::FontRole: {
      // Plain cells return no font so the view's font applies; bold cells copy font_, which the
      // grid sets in fitColumns.
      if (!cell.bold) return QVariant();
      QFont bold = font_;
      bold.setBold(true);
      return bold;
    }
    case Qt::TextAlignmentRole:
      return cell.centred ? QVariant(Qt::AlignCenter) : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::ToolTipRole:
      return cell.tip.empty() ? QVariant() : QVariant(QString::fromStdString(cell.tip));
    case PointsMarkRole:
      return cell.pointsMark;
    case RightLineRole:
      return cell.rightLine;
    default:
      return QVariant();
  }
}

bool CoursePlanModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  // Returns false without a callback so the view knows nothing was taken. The picked code goes to
  // onPick; the cell shows it only after the rows are read again.
  if (role != Qt::EditRole || !index.isValid() || !onPick) return false;
  if (index.column() != Sprachenfolge && index.column() != BeginnJg) return false;
  onPick(index.row(), index.column(), value.toString().toStdString());
  return true;
}

Qt::ItemFlags CoursePlanModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // Only list columns in writable cells become editable; the grid checks this flag before it opens
  // an editor.
  if ((index.column() == Sprachenfolge || index.column() == BeginnJg) && isWritable(index.row(), index.column()))
    f |= Qt::ItemIsEditable;
  return f;
}

QVariant CoursePlanModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal) {
    if (role == Qt::DisplayRole && section >= 0 && section < ColumnCount) return Title(section);
    return QVariant();
  }
  // The record indicator marks the current row.
  if (role == Qt::DisplayRole) return section == view_.CurrentRow() ? QStringLiteral("▶") : QString();
  return QVariant();
}

}  // namespace kesta
