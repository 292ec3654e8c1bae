/*
 * Connects the Abitur page to the dataset qryAbiFaecher. zeilen_ caches one row per record,
 * indexed by recNo. Every edit passes through the dataset's single edit state. SetText first lets
 * editRow post any other row being edited, then moves the dataset onto the target row, writes the
 * field and re-reads that row. Submit posts the row and re-reads all rows, or reloads them when
 * the record count changed. Revert cancels the edit and re-reads the row.
 */
#include "control/AbiturController.h"

#include <charconv>

#include "check/AbiturGrid.h"
#include "control/CountDisplay.h"
#include "storage/Text.h"
#include "storage/Vocabulary.h"
#include "workspace/Prompter.h"

namespace kesta {

namespace {

// Pads to two digits: 7 gives "07", while 12 or -3 stay as they are; an empty value gives "".
std::string zweistellig(const std::optional<long long>& v) {
  if (!v) return {};
  std::string s = std::to_string(*v);
  return s.size() < 2 ? std::string(2 - s.size(), '0') + s : s;
}

// An exam result as typed: a whole number, 0 when the text is not one, nothing when empty.
Value wholeNumber(const std::string& typed) {
  const std::string text = Trim(typed, kSpaceAndControl);
  if (text.empty()) return Value();
  // The leading '+' is skipped because from_chars does not accept one; "+12" gives 12, while "12a"
  // or a lone "+" give 0.
  const char* begin = text.data() + (text[0] == '+' ? 1 : 0);
  long long n = 0;
  const auto [end, error] = std::from_chars(begin, text.data() + text.size(), n);
  return Value(error == std::errc() && end == text.data() + text.size() ? n : 0LL);
}

}  // namespace

AbiturController::AbiturController(TDMB& dmb, TAbiturGrid& grid, Prompter& prompter)
    : dmb_(dmb), grid_(grid), prompter_(prompter) {}

void AbiturController::Load(long long studentId, bool zugelassen) {
  dmb_.OpenStudentRows(studentId);
  Reload(zugelassen);
}

void AbiturController::Reload(bool zugelassen) {
  zugelassen_ = zugelassen;
  zeilen_.clear();
  Dataset& d = dmb_.qryAbiFaecher;
  // An inactive dataset leaves the row list empty.
  if (d.active())
    for (d.first(); !d.eof(); d.next()) zeilen_.push_back(AbiZeileLesen(d));
}

std::string AbiturController::Text(int row, TAbiSpalte s) const {
  const TAbiZeile& z = Zeile(row);
  // The sums are recomputed on every call for every column.
  const TAbiSummen summen = SummenBerechnen(z);
  switch (s) {
    case TAbiSpalte::FachBez:
      return z.FachBez;
    case TAbiSpalte::FachKrz:
      return z.FachKrz;
    case TAbiSpalte::AbiturFach:
      return z.AbiturFach ? std::to_string(z.AbiturFach) : std::string();
    case TAbiSpalte::Durchschnitt:
      return summen.Durchschnitt ? DecimalText(*summen.Durchschnitt, 2, decimalSeparator) : std::string();
    case TAbiSpalte::Anzahl:
      return summen.Anzahl ? std::to_string(*summen.Anzahl) : std::string();
    case TAbiSpalte::Punktsumme:
      return summen.Punktsumme ? std::to_string(*summen.Punktsumme) : std::string();
    case TAbiSpalte::AbiPruefErgebnis:
      return zweistellig(z.AbiPruefErgebnis);
    case TAbiSpalte::MdlPruefErgebnis:
      return zweistellig(z.MdlPruefErgebnis);
    default:
      return z.Punkte[PunkteIndex(s)];
  }
}

TAbiZellAussehen AbiturController::Aussehen(int row, TAbiSpalte s, bool hervorgehoben) const {
  return ZellAussehen(Zeile(row), s, zugelassen_, hervorgehoben);
}

bool AbiturController::PunkteGesperrt(int row, int q) const {
  // Half-year q 0..3 maps to entries 2..5 of kHalfYears; a cell the table does not hold counts as
  // unlocked.
  const TZellZustand* zelle = grid_.Zelle(Zeile(row).FachKrz, vocab::kHalfYears[q + 2].code);
  return zelle && zelle->PunkteGesperrt;
}

bool AbiturController::Editierbar(int row, TAbiSpalte s) const {
  // The bounds check comes first because Zeile throws on a bad index.
  if (row < 0 || row >= RowCount()) return false;
  const int q = PunkteIndex(s);
  // Only points columns (q >= 0) consult the lock.
  return ZelleEditierbar(Zeile(row), s, zugelassen_, q >= 0 && PunkteGesperrt(row, q));
}

int AbiturController::EditedRow() const {
  const Dataset& d = dmb_.qryAbiFaecher;
  return d.state() == Dataset::State::Edit ? d.recNo() : -1;
}

bool AbiturController::RowsStale() const {
  const Dataset& d = dmb_.qryAbiFaecher;
  return d.active() && d.recordCount() != RowCount();
}

bool AbiturController::editRow(int row) {
  const int edited = EditedRow();
  // Another row still in edit state must be posted first; if that fails, it stays in edit and
  // nothing moves.
  if (edited >= 0 && edited != row && !Submit()) return false;
  Dataset& d = dmb_.qryAbiFaecher;
  // Tested again after Submit; a row already in edit is not moved or re-entered.
  if (EditedRow() != row) {
    d.moveTo(row);
    d.edit();
  }
  return true;
}

// Reads the dataset's current record, so the dataset must be on this row.
void AbiturController::refreshRow(int row) { zeilen_[static_cast<size_t>(row)] = AbiZeileLesen(dmb_.qryAbiFaecher); }

bool AbiturController::SetText(int row, TAbiSpalte s, const std::string& text) {
  // An unchanged text returns early and never puts the row into edit state.
  if (!Editierbar(row, s) || text == Text(row, s)) return false;
  if (!editRow(row)) return false;
  // Points columns store the typed text as it is; the exam columns get a whole number.
  const Value v = PunkteIndex(s) < 0 ? wholeNumber(text) : Value(text);
  try {
    dmb_.qryAbiFaecher.setValue(AbiSpaltenDef(s).Feld, v);
  } catch (const std::exception& e) {
    prompter_.error(e.what());
    return false;
  }
  refreshRow(row);
  return true;
}

bool AbiturController::Submit() {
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
  if (RowsStale()) {
    Reload(zugelassen_);
    return true;
  }
  const int current = d.recNo();
  // Every cached row is refreshed, then the dataset goes back to the record it was on.
  for (d.first(); !d.eof(); d.next()) zeilen_[static_cast<size_t>(d.recNo())] = AbiZeileLesen(d);
  if (current >= 0) d.moveTo(current);
  return true;
}

void AbiturController::Revert() {
  const int row = EditedRow();
  if (row < 0) return;
  dmb_.qryAbiFaecher.cancel();
  refreshRow(row);
}

bool AbiturController::SperrungAufheben(int row, TAbiSpalte s) {
  const int q = PunkteIndex(s);
  // The row is put into edit state before the lock is lifted, so the change is saved with the row.
  if (q < 0 || !editRow(row)) return false;
  grid_.SperreAufheben(Zeile(row).FachKrz, vocab::kHalfYears[q + 2].code);
  dmb_.SperrungAufheben(q);
  refreshRow(row);
  return true;
}

}  // namespace kesta
