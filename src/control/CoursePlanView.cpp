/*
 * Turns the student's subject dataset and the Abitur grid's cell states into plain rows, and
 * paints each cell from such a row plus an optional proposal preview. ReadGridRows walks the
 * dataset once in browse state, or rereads only the current row while it is being edited. readRow
 * copies each column's text, swaps the begin-grade code for its display text, and takes lock,
 * conflict, profile and points flags from the grid row with the same subject code.
 * CoursePlanView::Cell layers the result: subject colour, then grey, silver or yellow overrides,
 * then conflict ink, and a preview entry overrides all of it.
 */
#include "control/CoursePlanView.h"

#include "check/AbiturGrid.h"
#include "control/CellReasons.h"
#include "storage/Vocabulary.h"
#include "workspace/DataModule.h"

namespace kesta {

namespace {

// Colours here are 0xRRGGBB, the order GridCell.background uses.
constexpr unsigned kGrey = 0x808080;
constexpr unsigned kSilver = 0xC0C0C0;
constexpr unsigned kYellow = 0xFFFF00;
constexpr unsigned kProposal = 0xFF80FF;

int index(GridColumn c) { return static_cast<int>(c); }

// The stored colour is split by FarbeAlsRgb and repacked red-high as 0xRRGGBB.
unsigned rgbOf(unsigned farbe) {
  const TRgb rgb = FarbeAlsRgb(farbe);
  return (unsigned{rgb.Rot} << 16) | (unsigned{rgb.Gruen} << 8) | rgb.Blau;
}

// The fields of the grid's dataset, by column; FachBez shows the name, Reset nothing.
std::string fieldOf(GridColumn c) { return c == GridColumn::FachBez ? "FachBez" : FieldOf(c); }

GridRow readRow(TDM& dm, const Dataset& sf, bool college) {
  GridRow r;
  // Reads every column up to but excluding Reset, which has no field.
  for (int c = index(GridColumn::FachBez); c < index(GridColumn::Reset); ++c)
    r.text[c] = sf.asString(fieldOf(static_cast<GridColumn>(c)));
  std::string& begin = r.text[index(GridColumn::BeginnJg)];
  r.sequence = r.text[index(GridColumn::Sprachenfolge)];
  r.beginGrade = begin;
  // The code stays in beginGrade while the column shows its display text; an empty code stays
  // empty.
  begin = r.beginGrade.empty() ? std::string() : dm.BeginGrades.Display(r.beginGrade);
  // A subject without a grid row keeps all flags false and the default white; only the language
  // flag then comes from IstFS.
  const int found = dm.Grid.ZeileSuchen(r.fachKrz());
  if (found >= 0) {
    const TAbiGridData& g = dm.Grid.Zeile(found);
    r.language = g.IstSprache;
    r.sequenceLocked = g.FolgeGesperrt;
    r.beginLocked = g.BeginnGesperrt;
    r.colour = g.Farbe;
    // Slot 0 stays unused, so the flag arrays are indexed by slot directly.
    for (int s = 1; s <= vocab::kAbiturColumn; ++s) {
      r.locked[s] = g.Zellen[s].Gesperrt;
      r.conflict[s] = g.Zellen[s].Konflikt;
      r.profile[s] = g.Zellen[s].ProfilMarke;
      r.points[s] = g.Zellen[s].PunkteVorhanden;
    }
  } else {
    r.language = vocab::IsYes(sf.asString("IstFS"));
  }
  // The further-education college has no introductory phase to fill before the Abitur column.
  bool allCourses = true;
  // The Abitur cell opens only when every counted half-year has a course type; at the college that
  // is half-years 3 to 6.
  for (int n = college ? 3 : 1; n <= 6; ++n) allCourses = allCourses && !r.text[index(CourseTypeColumn(n))].empty();
  r.abiturOpen = allCourses && !r.locked[vocab::kAbiturColumn];
  // The name column's tip is the full name itself; the code column and Reset get no tip here.
  r.tip[index(GridColumn::FachBez)] = r.text[index(GridColumn::FachBez)];
  for (int c = index(GridColumn::Sprachenfolge); c <= index(GridColumn::AbiturFach); ++c)
    r.tip[c] = CellReason(dm, sf, static_cast<GridColumn>(c));
  return r;
}

void paintBackground(const GridRow& r, GridColumn column, GridCell& cell) {
  // Starts from the subject colour and overrides it at most once: locked before profile for
  // half-years, a non-language before a fixed value for sequence and begin grade, and the Abitur
  // cell is grey until abiturOpen.
  const int slot = SlotOf(column);
  auto set = [&](CellColourGroup group, unsigned rgb) {
    cell.group = group;
    cell.background = rgb;
  };
  set(CellColourGroup::Subject, rgbOf(r.colour));
  if (HalfYearOf(column)) {
    if (r.locked[slot])
      set(CellColourGroup::Locked, kGrey);
    else if (r.profile[slot])
      set(CellColourGroup::Profile, kYellow);
  } else if (column == GridColumn::Sprachenfolge || column == GridColumn::BeginnJg) {
    if (!r.language)
      set(CellColourGroup::Locked, kGrey);
    else if (column == GridColumn::Sprachenfolge ? r.sequenceLocked : r.beginLocked)
      set(CellColourGroup::Fixed, kSilver);
  } else if (column == GridColumn::AbiturFach && !r.abiturOpen) {
    set(CellColourGroup::Locked, kGrey);
  }
}

}  // namespace

const GridColumnLook& ColumnLook(GridColumn column) {
  // Indexed by the enum value, so the entries must stay in GridColumn order.
  static const GridColumnLook looks[kGridColumnCount] = {
      {"Fach", "Fach", 20, false},
      {"Kürzel", "Fach", 10, true},
      {"Spr.-\nFolge", "Fremdspr.", 4, false},
      {"ab Jg.", "Fremdspr.", 4, true},
      {"EF.1\n(M,S)", "Einführungsphase", 6, false},
      {"EF.2\n(M,S)", "Einführungsphase", 6, true},
      {"Q1.1\n(M,S,LK)", "Qualifikationsphase", 6, false},
      {"Q1.2\n(M,S,LK)", "Qualifikationsphase", 6, false},
      {"Q2.1\n(M,S,LK)", "Qualifikationsphase", 6, false},
      {"Q2.2\n(M,S,LK)", "Qualifikationsphase", 6, true},
      {"Abitur-\nfach", "", 5, true},
      {" ", "", 2, false},
  };
  return looks[index(column)];
}

int SlotOf(GridColumn column) {
  if (const int n = HalfYearOf(column)) return n;
  return column == GridColumn::AbiturFach ? vocab::kAbiturColumn : 0;
}

const char* ColumnKey(GridColumn column) {
  // Same order as GridColumn, as the index lookup requires.
  static const char* const keys[kGridColumnCount] = {"FachBez", "FachKrz", "SF", "JG", "E1", "E2",
                                                     "Q1",      "Q2",      "Q3", "Q4", "AF", "Reset"};
  return keys[index(column)];
}

const char* ColourGroupName(CellColourGroup group) {
  // Entries follow CellColourGroup's order.
  static const char* const names[] = {"subject", "locked", "fixed", "profile", "proposal"};
  return names[static_cast<int>(group)];
}

const char* InkName(CellInk ink) {
  static const char* const names[] = {"normal", "white", "red", "black"};
  return names[static_cast<int>(ink)];
}

GridRows ReadGridRows(TDM& dm, const GridRows& previous) {
  GridRows out;
  Dataset& sf = dm.qrySchuelerFaecher;
  // An inactive dataset gives no rows and currentRow -1.
  if (!sf.active()) return out;
  const bool college = dm.Schulform() == vocab::kWeiterbildung;
  if (sf.state() == Dataset::State::Browse) {
    // The record number is restored after the walk so the dataset's cursor ends where it started;
    // a position outside the records is reported but not moved to.
    const int current = sf.recNo();
    for (sf.first(); !sf.eof(); sf.next()) out.rows.push_back(readRow(dm, sf, college));
    if (current >= 0 && current < sf.recordCount()) sf.moveTo(current);
    out.currentRow = current;
  } else {
    // A refused save leaves the row in edit state: the cursor must stay where it is.
    out.rows = previous.rows;
    // The record count may have changed: new positions get empty rows, surplus ones are dropped.
    out.rows.resize(static_cast<size_t>(sf.recordCount()));
    out.currentRow = sf.recNo();
    if (out.currentRow >= 0 && out.currentRow < static_cast<int>(out.rows.size()))
      out.rows[static_cast<size_t>(out.currentRow)] = readRow(dm, sf, college);
  }
  return out;
}

const PickList& SequencePickList() { return vocab::LanguageSequenceList(); }

const PickList& BeginGradePickList(const TDM& dm) { return dm.BeginGrades.entries(); }

std::string CoursePlanView::FachKrz(int row) const {
  // A row outside the rows gives an empty code rather than throwing.
  return row >= 0 && row < RowCount() ? rows_.rows[static_cast<size_t>(row)].fachKrz() : std::string();
}

bool CoursePlanView::Writable(int row, GridColumn column) const {
  if (row < 0 || row >= RowCount()) return false;
  const GridRow& r = rows_.rows[static_cast<size_t>(row)];
  // Sequence and begin grade need a language whose value is not fixed; every other column needs a
  // slot, so FachBez, FachKrz and Reset are never writable.
  if (column == GridColumn::Sprachenfolge) return r.language && !r.sequenceLocked;
  if (column == GridColumn::BeginnJg) return r.language && !r.beginLocked;
  const int slot = SlotOf(column);
  return slot > 0 && !r.locked[slot];
}

const std::string* CoursePlanView::proposed(int row, GridColumn column) const {
  const int slot = SlotOf(column);
  // Only slotted columns can show a proposal, looked up by subject code rather than row index.
  if (preview_.empty() || slot == 0) return nullptr;
  const auto it = preview_.find({FachKrz(row), slot});
  return it == preview_.end() ? nullptr : &it->second;
}

GridCell CoursePlanView::Cell(int row, GridColumn column) const {
  // at() throws for a row outside the rows, unlike FachKrz and Writable.
  const GridRow& r = rows_.rows.at(static_cast<size_t>(row));
  const int c = index(column);
  const int slot = SlotOf(column);
  GridCell cell;
  // Reset shows no text but carries its own tip.
  cell.text = column == GridColumn::Reset ? std::string() : r.text[c];
  cell.code = column == GridColumn::Sprachenfolge ? r.sequence
              : column == GridColumn::BeginnJg    ? r.beginGrade
                                                  : cell.text;
  cell.tip = column == GridColumn::Reset ? "Kursbelegungen entfernen" : r.tip[c];
  // Columns from E1 on are centred.
  cell.centred = c >= index(GridColumn::E1);
  cell.rightLine = ColumnLook(column).rightLine;
  cell.writable = Writable(row, column);
  if (slot > 0) {
    cell.locked = r.locked[slot];
    cell.conflict = r.conflict[slot];
    cell.profile = r.profile[slot];
  }
  paintBackground(r, column, cell);
  if (HalfYearOf(column)) {
    cell.pointsMark = r.points[slot];
    // White ink on a locked cell; red bold marks a conflict only where neither lock nor profile
    // applies, so a conflicting profile cell keeps normal ink on yellow.
    if (cell.locked)
      cell.ink = CellInk::White;
    else if (!cell.profile && cell.conflict)
      cell.ink = CellInk::Red;
    cell.bold = !cell.locked && !cell.profile && cell.conflict;
  }
  if (const std::string* text = proposed(row, column)) {
    // A proposed cell: its new value on the highlight colour, bold, whatever it showed before.
    cell.text = *text;
    cell.proposed = true;
    cell.group = CellColourGroup::Proposal;
    cell.background = kProposal;
    cell.ink = CellInk::Black;
    cell.bold = true;
  }
  return cell;
}

}  // namespace kesta
