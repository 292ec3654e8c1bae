#include "ui/CoursePlanModel.h"

#include <QBrush>
#include <QColor>

#include "control/CellReasons.h"
#include "control/GridColumns.h"
#include "storage/Vocabulary.h"
#include "workspace/DataModule.h"

namespace kesta {

namespace {

const QColor kGrey(128, 128, 128);
const QColor kSilver(192, 192, 192);
const QColor kYellow(255, 255, 0);
// A cell a proposal would change, while the proposal is shown.
const QColor kProposal(255, 128, 255);

QColor fromFarbe(unsigned farbe) {
  const TRgb rgb = FarbeAlsRgb(farbe);
  return QColor(rgb.Rot, rgb.Gruen, rgb.Blau);
}

}  // namespace

// The grid controller names the columns in the same order.
static_assert(static_cast<int>(GridColumn::Reset) == CoursePlanModel::Reset &&
              static_cast<int>(GridColumn::E1) == CoursePlanModel::KursartE1 &&
              static_cast<int>(GridColumn::AbiturFach) == CoursePlanModel::AbiturFach);

CoursePlanModel::CoursePlanModel(TDM& dm, QObject* parent) : QAbstractTableModel(parent), dm_(dm) {}

std::string CoursePlanModel::FieldName(int column) {
  switch (column) {
    case FachBez:
      return "FachBez";
    case FachKrz:
      return "FachKrz";
    case Sprachenfolge:
      return "Sprachenfolge";
    case BeginnJg:
      return "FS_BeginnJg";
    case AbiturFach:
      return "AbiturFach";
    default:
      return IsCourseTypeColumn(column) ? vocab::HalfYearColumn("Kursart_", column - KursartE1 + 1) : std::string();
  }
}

int CoursePlanModel::Slot(int column) {
  if (IsCourseTypeColumn(column)) return column - KursartE1 + 1;
  return column == AbiturFach ? vocab::kAbiturColumn : 0;
}

int CoursePlanModel::WidthInCharacters(int column) {
  static const int widths[ColumnCount] = {20, 10, 4, 4, 6, 6, 6, 6, 6, 6, 5, 2};
  return widths[column];
}

QString CoursePlanModel::Title(int column) {
  static const char* const titles[ColumnCount] = {"Fach",          "Kürzel",        "Spr.-~Folge",   "ab Jg.",
                                                  "EF.1~(M,S)",    "EF.2~(M,S)",    "Q1.1~(M,S,LK)", "Q1.2~(M,S,LK)",
                                                  "Q2.1~(M,S,LK)", "Q2.2~(M,S,LK)", "Abitur-~fach",  " "};
  return QString::fromUtf8(titles[column]).replace('~', '\n');
}

QString CoursePlanModel::GroupTitle(int column) {
  switch (column) {
    case FachBez:
    case FachKrz:
      return QStringLiteral("Fach");
    case Sprachenfolge:
    case BeginnJg:
      return QStringLiteral("Fremdspr.");
    case KursartE1:
    case KursartE2:
      return QStringLiteral("Einführungsphase");
    case AbiturFach:
    case Reset:
      return QString();
    default:
      return QStringLiteral("Qualifikationsphase");
  }
}

void CoursePlanModel::reload() {
  std::vector<Row> rows;
  Dataset& sf = dm_.qrySchuelerFaecher;
  const bool college = dm_.Schulform() == vocab::kWeiterbildung;
  auto readRow = [&] {
    Row r;
    for (int c = FachBez; c < Reset; ++c) r.text[c] = sf.asString(FieldName(c));
    r.sprachenfolge = r.text[Sprachenfolge];
    r.beginGrade = r.text[BeginnJg];
    r.text[BeginnJg] = r.beginGrade.empty() ? std::string() : dm_.BeginGrades.Display(r.beginGrade);
    const int index = dm_.Grid.ZeileSuchen(r.text[FachKrz]);
    if (index >= 0) {
      const TAbiGridData& g = dm_.Grid.Zeile(index);
      r.language = g.IstSprache;
      r.sequenceLocked = g.FolgeGesperrt;
      r.beginLocked = g.BeginnGesperrt;
      r.colour = g.Farbe;
      for (int s = 1; s <= vocab::kAbiturColumn; ++s) {
        r.locked[s] = g.Zellen[s].Gesperrt;
        r.conflict[s] = g.Zellen[s].Konflikt;
        r.profile[s] = g.Zellen[s].ProfilMarke;
        r.points[s] = g.Zellen[s].PunkteVorhanden;
      }
    } else {
      r.language = vocab::IsYes(sf.asString("IstFS"));
    }
    bool allCourses = true;
    for (int n = college ? 3 : 1; n <= 6; ++n) allCourses = allCourses && !r.text[KursartE1 + n - 1].empty();
    r.abiturOpen = allCourses && !r.locked[vocab::kAbiturColumn];
    r.tip[FachBez] = r.text[FachBez];
    for (int c = Sprachenfolge; c <= AbiturFach; ++c) r.tip[c] = CellReason(dm_, sf, static_cast<GridColumn>(c));
    return r;
  };
  if (sf.active()) {
    if (sf.state() == Dataset::State::Browse) {
      const int current = sf.recNo();
      for (sf.first(); !sf.eof(); sf.next()) rows.push_back(readRow());
      if (current >= 0 && current < sf.recordCount()) sf.moveTo(current);
      currentRow_ = current;
    } else {
      // A refused save leaves the row in edit state: the cursor must stay where it is.
      rows = rows_;
      rows.resize(static_cast<size_t>(sf.recordCount()));
      currentRow_ = sf.recNo();
      if (currentRow_ >= 0 && currentRow_ < static_cast<int>(rows.size()))
        rows[static_cast<size_t>(currentRow_)] = readRow();
    }
  }
  // The same rows keep the view's current cell and scroll position; other rows start anew.
  if (rows.size() == rows_.size() && !rows_.empty()) {
    rows_ = std::move(rows);
    emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
    emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
  } else {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
  }
}

void CoursePlanModel::setCurrentRow(int row) {
  if (row == currentRow_) return;
  const int old = currentRow_;
  currentRow_ = row;
  if (old >= 0 && old < rowCount()) emit headerDataChanged(Qt::Vertical, old, old);
  if (row >= 0 && row < rowCount()) emit headerDataChanged(Qt::Vertical, row, row);
}

std::string CoursePlanModel::fachKrz(int row) const {
  return row >= 0 && row < rowCount() ? rows_[static_cast<size_t>(row)].text[FachKrz] : std::string();
}

bool CoursePlanModel::isWritable(int row, int column) const {
  if (row < 0 || row >= rowCount()) return false;
  const Row& r = rows_[row];
  if (column == Sprachenfolge) return r.language && !r.sequenceLocked;
  if (column == BeginnJg) return r.language && !r.beginLocked;
  const int slot = Slot(column);
  return slot > 0 && !r.locked[slot];
}

int CoursePlanModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int CoursePlanModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant CoursePlanModel::background(const Row& r, int column) const {
  const QColor subject = fromFarbe(r.colour);
  const int slot = Slot(column);
  if (IsCourseTypeColumn(column)) {
    if (r.locked[slot]) return kGrey;
    if (r.profile[slot]) return kYellow;
    return subject;
  }
  if (column == Sprachenfolge || column == BeginnJg) {
    if (!r.language) return kGrey;
    if (column == Sprachenfolge ? r.sequenceLocked : r.beginLocked) return kSilver;
    return subject;
  }
  if (column == AbiturFach) return r.abiturOpen ? subject : kGrey;
  return subject;
}

QVariant CoursePlanModel::foreground(const Row& r, int column) const {
  const int slot = Slot(column);
  if (IsCourseTypeColumn(column)) {
    if (r.locked[slot]) return QColor(Qt::white);
    if (!r.profile[slot] && r.conflict[slot]) return QColor(Qt::red);
  }
  return QVariant();
}

void CoursePlanModel::setPreview(Preview cells) {
  preview_ = std::move(cells);
  if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
}

const std::string* CoursePlanModel::proposed(int row, int column) const {
  const int slot = Slot(column);
  if (preview_.empty() || slot == 0) return nullptr;
  const auto it = preview_.find({fachKrz(row), slot});
  return it == preview_.end() ? nullptr : &it->second;
}

QVariant CoursePlanModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return QVariant();
  const Row& r = rows_[index.row()];
  const int column = index.column();
  if (const std::string* text = proposed(index.row(), column)) {
    // A proposed cell: its new value on the highlight colour, bold, whatever it showed before.
    switch (role) {
      case Qt::DisplayRole:
        return QString::fromStdString(*text);
      case Qt::BackgroundRole:
        return kProposal;
      case Qt::ForegroundRole:
        return QColor(Qt::black);
      case Qt::FontRole: {
        QFont bold = font_;
        bold.setBold(true);
        return bold;
      }
      default:
        break;
    }
  }
  switch (role) {
    case Qt::DisplayRole:
      return column == Reset ? QString() : QString::fromStdString(r.text[column]);
    case Qt::EditRole:
    case CodeRole:
      if (column == Sprachenfolge) return QString::fromStdString(r.sprachenfolge);
      if (column == BeginnJg) return QString::fromStdString(r.beginGrade);
      return QString::fromStdString(r.text[column]);
    case Qt::BackgroundRole:
      return background(r, column);
    case Qt::ForegroundRole:
      return foreground(r, column);
    case Qt::FontRole: {
      const int slot = Slot(column);
      if (!IsCourseTypeColumn(column) || r.locked[slot] || r.profile[slot] || !r.conflict[slot]) return QVariant();
      QFont bold = font_;
      bold.setBold(true);
      return bold;
    }
    case Qt::TextAlignmentRole:
      return column >= KursartE1 ? QVariant(Qt::AlignCenter) : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::ToolTipRole:
      if (column == Reset) return QStringLiteral("Kursbelegungen entfernen");
      return r.tip[column].empty() ? QVariant() : QVariant(QString::fromStdString(r.tip[column]));
    case PointsMarkRole:
      return IsCourseTypeColumn(column) && r.points[Slot(column)];
    case RightLineRole:
      return column == FachKrz || column == BeginnJg || column == KursartE2 || column == KursartQ4 ||
             column == AbiturFach;
    default:
      return QVariant();
  }
}

bool CoursePlanModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || !index.isValid() || !onPick) return false;
  if (index.column() != Sprachenfolge && index.column() != BeginnJg) return false;
  onPick(index.row(), index.column(), value.toString().toStdString());
  return true;
}

Qt::ItemFlags CoursePlanModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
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
  if (role == Qt::DisplayRole) return section == currentRow_ ? QStringLiteral("▶") : QString();
  return QVariant();
}

}  // namespace kesta
