#include "ui/AbiturModel.h"

#include <QColor>
#include <QFont>
#include <QLocale>

#include "storage/Vocabulary.h"

namespace kesta {

namespace {

QColor farbe(TFarbe f) {
  const TRgb rgb = FarbeAlsRgb(f);
  return QColor(rgb.Rot, rgb.Gruen, rgb.Blau);
}

QString titel(const char* t) { return QString::fromUtf8(t).replace(QLatin1Char('~'), QLatin1Char('\n')); }

QString anzeige(const TAbiZeile& z, TAbiSpalte s) {
  const TAbiSummen summen = SummenBerechnen(z);
  const auto zweistellig = [](const std::optional<long long>& v) {
    return v ? QStringLiteral("%1").arg(*v, 2, 10, QLatin1Char('0')) : QString();
  };
  switch (s) {
    case TAbiSpalte::FachBez:
      return QString::fromStdString(z.FachBez);
    case TAbiSpalte::FachKrz:
      return QString::fromStdString(z.FachKrz);
    case TAbiSpalte::AbiturFach:
      return z.AbiturFach ? QString::number(z.AbiturFach) : QString();
    case TAbiSpalte::Durchschnitt:
      return summen.Durchschnitt ? QLocale().toString(*summen.Durchschnitt, 'f', 2) : QString();
    case TAbiSpalte::Anzahl:
      return summen.Anzahl ? QString::number(*summen.Anzahl) : QString();
    case TAbiSpalte::Punktsumme:
      return summen.Punktsumme ? QString::number(*summen.Punktsumme) : QString();
    case TAbiSpalte::AbiPruefErgebnis:
      return zweistellig(z.AbiPruefErgebnis);
    case TAbiSpalte::MdlPruefErgebnis:
      return zweistellig(z.MdlPruefErgebnis);
    default:
      return QString::fromStdString(z.Punkte[PunkteIndex(s)]);
  }
}

}  // namespace

AbiturModel::AbiturModel(TDMB& dmb, TAbiturGrid& grid, Prompter& prompter, QObject* parent)
    : QAbstractTableModel(parent), dmb_(dmb), grid_(grid), prompter_(prompter) {}

void AbiturModel::Reload(bool zugelassen) {
  beginResetModel();
  zugelassen_ = zugelassen;
  zeilen_.clear();
  Dataset& d = dmb_.qryAbiFaecher;
  if (d.active())
    for (d.first(); !d.eof(); d.next()) zeilen_.push_back(AbiZeileLesen(d));
  endResetModel();
}

int AbiturModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(zeilen_.size());
}

int AbiturModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(AbiSpalten().size());
}

TAbiZellAussehen AbiturModel::Aussehen(const QModelIndex& index, bool hervorgehoben) const {
  return ZellAussehen(Zeile(index.row()), Spalte(index.column()), zugelassen_, hervorgehoben);
}

bool AbiturModel::PunkteGesperrt(int row, int q) const {
  const TZellZustand* zelle = grid_.Zelle(Zeile(row).FachKrz, vocab::kHalfYears[q + 2].code);
  return zelle && zelle->PunkteGesperrt;
}

QVariant AbiturModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const TAbiZeile& z = Zeile(index.row());
  const TAbiSpalte s = Spalte(index.column());
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      return anzeige(z, s);
    case Qt::BackgroundRole:
      return farbe(Aussehen(index, false).Hintergrund);
    case Qt::ForegroundRole:
      return Aussehen(index, false).RoteSchrift ? QColor(Qt::red) : QColor(Qt::black);
    case Qt::FontRole: {
      QFont f;
      f.setBold(Aussehen(index, false).Fett);
      return f;
    }
    case Qt::TextAlignmentRole:
      return int((s == TAbiSpalte::FachBez || s == TAbiSpalte::FachKrz ? Qt::AlignLeft : Qt::AlignHCenter) |
                 Qt::AlignVCenter);
    default:
      return {};
  }
}

QVariant AbiturModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  return titel(AbiSpaltenDef(Spalte(section)).Titel);
}

Qt::ItemFlags AbiturModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  const int q = PunkteIndex(Spalte(index.column()));
  const bool gesperrt = q >= 0 && PunkteGesperrt(index.row(), q);
  if (ZelleEditierbar(Zeile(index.row()), Spalte(index.column()), zugelassen_, gesperrt)) f |= Qt::ItemIsEditable;
  return f;
}

int AbiturModel::editedRow() const {
  const Dataset& d = dmb_.qryAbiFaecher;
  return d.state() == Dataset::State::Edit ? d.recNo() : -1;
}

bool AbiturModel::editRow(int row) {
  const int edited = editedRow();
  if (edited >= 0 && edited != row && !submit()) return false;
  Dataset& d = dmb_.qryAbiFaecher;
  if (editedRow() != row) {
    d.moveTo(row);
    d.edit();
  }
  return true;
}

void AbiturModel::refreshRow(int row) {
  zeilen_[static_cast<size_t>(row)] = AbiZeileLesen(dmb_.qryAbiFaecher);
  emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

bool AbiturModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
  if (value.toString() == anzeige(Zeile(index.row()), Spalte(index.column()))) return false;
  if (!editRow(index.row())) return false;
  const TAbiSpalte s = Spalte(index.column());
  const QString text = value.toString().trimmed();
  Value v(value.toString().toStdString());
  if (PunkteIndex(s) < 0) v = text.isEmpty() ? Value() : Value(text.toLongLong());
  try {
    dmb_.qryAbiFaecher.setValue(AbiSpaltenDef(s).Feld, v);
  } catch (const std::exception& e) {
    prompter_.error(e.what());
    return false;
  }
  refreshRow(index.row());
  return true;
}

bool AbiturModel::submit() {
  Dataset& d = dmb_.qryAbiFaecher;
  if (d.state() != Dataset::State::Edit) return true;
  try {
    d.post();
  } catch (const PostAborted&) {
    return false;
  } catch (const std::exception& e) {
    prompter_.error(e.what());
    return false;
  }
  if (d.recordCount() != rowCount()) {
    Reload(zugelassen_);
    return true;
  }
  const int current = d.recNo();
  for (d.first(); !d.eof(); d.next()) zeilen_[static_cast<size_t>(d.recNo())] = AbiZeileLesen(d);
  if (current >= 0) d.moveTo(current);
  emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
  return true;
}

void AbiturModel::revert() {
  Dataset& d = dmb_.qryAbiFaecher;
  const int row = editedRow();
  if (row < 0) return;
  d.cancel();
  refreshRow(row);
}

void AbiturModel::SperrungAufheben(const QModelIndex& index) {
  const int q = PunkteIndex(Spalte(index.column()));
  if (q < 0 || !editRow(index.row())) return;
  grid_.SperreAufheben(Zeile(index.row()).FachKrz, vocab::kHalfYears[q + 2].code);
  dmb_.SperrungAufheben(q);
  refreshRow(index.row());
}

}  // namespace kesta
