/*
 * Serves AbiturController's rows as a Qt table: each controller row is a grid row and each
 * TAbiSpalte value a column. Text, colours, font and editability all come from the controller per
 * cell. setData puts one row into the controller's edit state; submit saves it, and revert
 * abandons it. A save may change how many rows exist, so shownRows_ holds the count the views were
 * given. afterSave either resets the model when that count changed or announces that every cell
 * changed.
 */
#include "ui/AbiturModel.h"

#include <QColor>
#include <QFont>
#include <QLocale>

namespace kesta {

namespace {

QColor farbe(TFarbe f) {
  const TRgb rgb = FarbeAlsRgb(f);
  return QColor(rgb.Rot, rgb.Gruen, rgb.Blau);
}

QString titel(const char* t) { return QString::fromUtf8(t).replace(QLatin1Char('~'), QLatin1Char('\n')); }

}  // namespace

AbiturModel::AbiturModel(TDMB& dmb, TAbiturGrid& grid, Prompter& prompter, QObject* parent)
    : QAbstractTableModel(parent), controller_(dmb, grid, prompter) {
  // The locale's decimal point reaches the controller only when it is one ASCII character;
  // otherwise the controller keeps its own separator.
  const QString point = QLocale().decimalPoint();
  if (point.size() == 1 && point[0].unicode() < 0x80) controller_.decimalSeparator = point[0].toLatin1();
}

void AbiturModel::Reload(bool zugelassen) {
  beginResetModel();
  controller_.Reload(zugelassen);
  // The count is taken inside the reset bracket so views read the new number after endResetModel.
  shownRows_ = controller_.RowCount();
  endResetModel();
}

int AbiturModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : shownRows_; }

int AbiturModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(AbiSpalten().size());
}

TAbiZellAussehen AbiturModel::Aussehen(const QModelIndex& index, bool hervorgehoben) const {
  return controller_.Aussehen(index.row(), Spalte(index.column()), hervorgehoben);
}

QVariant AbiturModel::data(const QModelIndex& index, int role) const {
  // rowCount reports shownRows_, which can exceed the controller's count after a save removed
  // rows; such rows give no data until afterSave resets.
  if (!index.isValid() || index.row() >= controller_.RowCount()) return {};
  const TAbiSpalte s = Spalte(index.column());
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      return QString::fromStdString(controller_.Text(index.row(), s));
    case Qt::BackgroundRole:
      // Role-based styling always uses the plain look; only the delegate asks for the highlighted
      // one.
      return farbe(Aussehen(index, false).Hintergrund);
    case Qt::ForegroundRole:
      return Aussehen(index, false).RoteSchrift ? QColor(Qt::red) : QColor(Qt::black);
    case Qt::FontRole: {
      QFont f;
      f.setBold(Aussehen(index, false).Fett);
      return f;
    }
    case Qt::TextAlignmentRole:
      // Subject name and subject code are left-aligned; every other column is centred.
      return int((s == TAbiSpalte::FachBez || s == TAbiSpalte::FachKrz ? Qt::AlignLeft : Qt::AlignHCenter) |
                 Qt::AlignVCenter);
    default:
      return {};
  }
}

QVariant AbiturModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  // A '~' in a column title marks a line break, so "A~B" shows as two lines.
  return titel(AbiSpaltenDef(Spalte(section)).Titel);
}

Qt::ItemFlags AbiturModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (controller_.Editierbar(index.row(), Spalte(index.column()))) f |= Qt::ItemIsEditable;
  return f;
}

void AbiturModel::rowChanged(int row) { emit dataChanged(index(row, 0), index(row, columnCount() - 1)); }

void AbiturModel::afterSave() {
  // Rows added or removed by a save cannot be announced with dataChanged, so the model is reset
  // instead.
  if (controller_.RowCount() != shownRows_) {
    beginResetModel();
    shownRows_ = controller_.RowCount();
    endResetModel();
    return;
  }
  // With no rows nothing is emitted, since index(-1, …) would be invalid.
  if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

bool AbiturModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole) return false;
  // Typing may save another row first.
  const int edited = controller_.EditedRow();
  const bool done = controller_.SetText(index.row(), Spalte(index.column()), value.toString().toStdString());
  if (edited >= 0 && edited != index.row() && controller_.EditedRow() != edited) afterSave();
  if (done) rowChanged(index.row());
  return done;
}

bool AbiturModel::submit() {
  // afterSave runs only when a row was in edit state and the save succeeded, so a submit with
  // nothing pending announces no change.
  const bool editing = controller_.EditedRow() >= 0;
  const bool saved = controller_.Submit();
  if (editing && saved) afterSave();
  return saved;
}

void AbiturModel::revert() {
  // The row is read before Revert so the repaint reaches the row that was in edit state.
  const int row = controller_.EditedRow();
  controller_.Revert();
  if (row >= 0) rowChanged(row);
}

void AbiturModel::SperrungAufheben(const QModelIndex& index) {
  const int edited = controller_.EditedRow();
  if (!controller_.SperrungAufheben(index.row(), Spalte(index.column()))) return;
  // As in setData: lifting the lock may save another row in edit state first, so the whole table
  // is refreshed.
  if (edited >= 0 && edited != index.row()) afterSave();
  rowChanged(index.row());
}

}  // namespace kesta
