/*
 * Compares every cache the click path keeps with a fresh reading of the loaded student, collecting
 * each difference as one line and throwing once at the end. VerifyCaches opens two fresh queries,
 * the student's subject rows and the student row, and hands them to each verify step in turn.
 * Every step that walks a dataset leaves it on its first row, and the grid on its former record,
 * so the next step starts from a known place. The parts that need the window's checker also run a
 * second check of the fresh rows, on a checker without a connection, and compare its result with
 * the window and the message table. VerifyMemoryPlan does the same for a plan held in memory.
 */
#include "control/CacheAudit.h"

#include <memory>

#include "check/AbiturBelegPruefer.h"
#include "control/CheckFeed.h"
#include "control/CountDisplay.h"
#include "control/MainController.h"
#include "control/MemoryPlan.h"
#include "control/MessageLists.h"
#include "control/StudentImage.h"
#include "storage/Vocabulary.h"

namespace kesta {

namespace {

// The differences found, one line each.
class Findings {
 public:
  void add(const std::string& line) { text_ += "\n  " + line; }
  // Throws only when at least one line was added; `after` names what was checked, so a mismatch
  // for student 7 reads "... (Schüler 7):" followed by one indented line per difference.
  void throwIfAny(const std::string& after) const {
    if (!text_.empty()) throw CacheMismatch("Zwischenspeicher weicht von der Datei ab " + after + ":" + text_);
  }

 private:
  std::string text_;
};

// NULL is written apart from an empty string, so a difference between the two stays visible in the
// message.
std::string shown(const Value& v) { return v.isNull() ? "NULL" : "\"" + v.asString() + "\""; }

// Two nulls are equal and a null never equals a value; other values compare by their text, so a
// number 1 and a string "1" count as the same.
bool sameValue(const Value& a, const Value& b) {
  return a.isNull() == b.isNull() && (a.isNull() || a.asString() == b.asString());
}

// The caller owns the opened dataset; each query here takes the student id as :ID.
std::unique_ptr<Dataset> freshQuery(Connection& c, const std::string& sql, long long id) {
  auto q = std::make_unique<Dataset>(c);
  q->setSql(sql);
  q->setParam(":ID", Value(id));
  q->open();
  return q;
}

// Every field of the fresh rows, row by row in order, against the kept dataset's rows.
void compareRows(Dataset& kept, Dataset& fresh, const std::string& what, Findings& out) {
  // With different row counts the rows cannot be paired by position, so one line reports the
  // counts and no field is compared.
  if (kept.recordCount() != fresh.recordCount()) {
    out.add(what + ": " + std::to_string(kept.recordCount()) + " Zeilen statt " + std::to_string(fresh.recordCount()));
    return;
  }
  kept.first();
  // Rows pair by position, so the kept and the fresh query must return their rows in the same
  // order; each field of the fresh row is looked up by name in the kept row.
  for (fresh.first(); !fresh.eof(); fresh.next(), kept.next())
    for (const std::string& f : fresh.fieldNames())
      if (!sameValue(kept.value(f), fresh.value(f)))
        out.add(what + " " + fresh.asString("FachKrz") + "." + f + ": " + shown(kept.value(f)) + " statt " +
                shown(fresh.value(f)));
  // Both cursors go back to the first row so that callers can walk them again.
  kept.first();
  fresh.first();
}

bool sameCheckRow(const CheckRow& a, const CheckRow& b) {
  const SubjectInput &x = a.input, &y = b.input;
  return x.Fach_ID == y.Fach_ID && x.StatistikKrz == y.StatistikKrz && x.FachKrz == y.FachKrz &&
         x.Bezeichnung == y.Bezeichnung && x.Fachgruppe == y.Fachgruppe &&
         x.Unterrichtssprache == y.Unterrichtssprache && x.IstSprache == y.IstSprache &&
         x.Sprachenfolge == y.Sprachenfolge && x.Leitfach == y.Leitfach && x.Leitfach2 == y.Leitfach2 &&
         x.FS_BeginnJg == y.FS_BeginnJg && x.Kursart == y.Kursart && x.E1_WStd == y.E1_WStd && x.E2_WStd == y.E2_WStd &&
         x.Q_WStd == y.Q_WStd && x.AbiturFach == y.AbiturFach && a.sprachenfolge == b.sprachenfolge &&
         a.istFS == b.istFS && a.hasE1 == b.hasE1;
}

// The check rows (while they claim to be current) and the checker's kept reading of them.
void verifyCheckRows(MainController& main, Dataset& fresh, Findings& out) {
  TDM& dm = main.Data();
  // Nothing is compared while the data module itself says the check rows are not current for this
  // student.
  if (!dm.CheckRowsCurrent(main.currentStudentId)) return;
  compareRows(dm.qrySF_Pruefen, fresh, "Prüfzeilen", out);
  // compareRows has already reported the count difference, and pairing kept readings by place
  // would compare unrelated rows.
  if (dm.qrySF_Pruefen.recordCount() != fresh.recordCount()) return;
  // A kept reading is used again while its place holds a row with the same stamp.
  const auto& kept = main.Checks().KeptRows();
  size_t place = 0;
  fresh.first();
  // Only a kept reading whose stamp equals its row's stamp would be used again, so only those are
  // compared with a fresh reading. Example: kept stamps A, B, C against row stamps A, X, C compare
  // the first and third rows only.
  for (Dataset& rows = dm.qrySF_Pruefen; !rows.eof() && place < kept.size(); rows.next(), fresh.next(), ++place)
    if (kept[place].first == rows.rowStamp() && !sameCheckRow(kept[place].second, ReadCheckRow(DatasetView(fresh))))
      out.add("gemerkte Prüferzeile " + fresh.asString("FachKrz"));
  dm.qrySF_Pruefen.first();
  fresh.first();
}

// The grid's rows: the rows the filter lets through, each as the file holds it.
void verifyGridRows(TDM& dm, Dataset& fresh, Findings& out) {
  Dataset& grid = dm.qrySchuelerFaecher;
  // A grid that is closed or being edited holds no settled rows to compare.
  if (!grid.active() || grid.state() != Dataset::State::Browse) return;
  std::string expected, seen;
  for (fresh.first(); !fresh.eof(); fresh.next()) {
    bool chosen = false;
    // A row counts as chosen when any of the six half-years has a course type.
    for (int n = 1; n <= 6; ++n) chosen = chosen || !fresh.asString(vocab::HalfYearColumn("Kursart_", n)).empty();
    // The expected list follows the fresh order: with the filter on, only chosen rows. Example:
    // fresh rows D, E, M with only D and M chosen give "D M ".
    if (!dm.ShowOnlyChosen() || chosen) expected += fresh.asString("FachKrz") + " ";
  }
  fresh.first();
  // The grid's record is remembered and restored below, so the audit does not move the user's
  // selection.
  const int current = grid.recNo();
  for (grid.first(); !grid.eof(); grid.next()) {
    seen += grid.asString("FachKrz") + " ";
    // A grid row with no fresh row adds no field lines, but it still shows up in the order
    // comparison below.
    if (!fresh.locate("ID", grid.value("ID"))) continue;
    for (const std::string& f : fresh.fieldNames())
      if (!sameValue(grid.value(f), fresh.value(f)))
        out.add("Kursplanzeile " + grid.asString("FachKrz") + "." + f + ": " + shown(grid.value(f)) + " statt " +
                shown(fresh.value(f)));
  }
  if (current >= 0) grid.moveTo(current);
  fresh.first();
  // Comparing the two lists as text catches missing, extra and reordered rows alike.
  if (seen != expected) out.add("Kursplan zeigt \"" + seen + "\" statt \"" + expected + "\"");
}

// Encodes a whole grid as one string: each row's subject, "f" and "b" for a locked language order
// and begin grade, then one group of flag letters per cell from 1 to the Abitur column. Two grids
// then compare as two strings, and the message shows both.
std::string cellStatesText(const TAbiturGrid& grid) {
  std::string s;
  for (int i = 0; i < grid.Anzahl(); ++i) {
    const TAbiGridData& row = grid.Zeile(i);
    s += row.Fach + (row.FolgeGesperrt ? "f" : "") + (row.BeginnGesperrt ? "b" : "") + ":";
    for (int c = 1; c <= TAbiturGrid::AFSpalte; ++c) {
      const TZellZustand& z = row.Zellen[static_cast<size_t>(c)];
      s += std::string(z.Gesperrt ? "g" : "") + (z.Konflikt ? "k" : "") + (z.ProfilMarke ? "p" : "") +
           (z.PunkteVorhanden ? "v" : "") + (z.PunkteGesperrt ? "s" : "") + ",";
    }
    s += " ";
  }
  return s;
}

void verifyCellStates(TDM& dm, Dataset& fresh, Findings& out) {
  TAbiturGrid grid;
  // FreshCellStates builds the states from the fresh rows into a grid of its own, so dm.Grid stays
  // as it was kept.
  dm.FreshCellStates(fresh, grid);
  const std::string kept = cellStatesText(dm.Grid), now = cellStatesText(grid);
  if (kept != now) out.add("Zellzustände: " + kept + " statt " + now);
}

// A check of the fresh rows by a checker without a connection (it writes nothing).
struct FreshCheck {
  // The checker is held for the result it keeps; range is what ChooseRange picked for it.
  std::unique_ptr<TAbiturBelegPruefer> checker;
  int range = 1;
};

FreshCheck checkAfresh(MainController& main, const TKestaMessenger& katalog, Dataset& fresh, Dataset& student) {
  TDM& dm = main.Data();
  const std::string schulform = dm.Schulform();
  const bool wb = schulform == vocab::kWeiterbildung;
  FreshCheck c;
  // With no connection, this checker's messages are only compared below and never stored.
  c.checker = std::make_unique<TAbiturBelegPruefer>(nullptr, schulform, katalog);
  {
    // Its constructor only reads the school's language offers.
    const TAbiturBelegPruefer offers(&dm.conABP, schulform, katalog);
    // The language offers are read by a checker on the real connection and passed on before the
    // block ends and destroys it.
    c.checker->SetSprachAngebot(offers.Plan().FSAngebotQ4, offers.Plan().FSAngebotQ1, offers.Plan().FSAngebotEF);
  }
  bool hasE2 = false, hasQ1 = false;
  std::vector<CheckRow> rows;
  for (fresh.first(); !fresh.eof(); fresh.next()) {
    hasE2 = hasE2 || !fresh.asString("Kursart_E2").empty();
    // Q1 courses affect the range only at a Weiterbildung school.
    hasQ1 = hasQ1 || (wb && !fresh.asString("Kursart_Q1").empty());
    rows.push_back(ReadCheckRow(DatasetView(fresh)));
  }
  fresh.first();
  std::vector<const CheckRow*> input;
  // The pointers are taken only after rows is complete, so no later push_back can move the rows
  // they point to.
  for (const CheckRow& r : rows) input.push_back(&r);
  const auto text = [&](const char* column) { return student.asString(column); };
  const StudentFacts facts{main.currentStudentId,    text("BLL_Art"),     text("PruefOrdnung"), text("SPP"),
                           text("FS2_SekI_manuell"), text("Sportattest"), text("Bilingual"),    text("Konfession")};
  // The range follows the scope of the window's checker, so both checks cover the same half-years.
  c.range = ChooseRange(wb, main.Checks().Scope(), hasE2, hasQ1);
  RunChecker(*c.checker, schulform, c.range, facts, input);
  return c;
}

// What the window shows against the fresh check.
void verifyShown(const CheckView& view, const FreshCheck& fresh, Findings& out) {
  const CheckResult& r = fresh.checker->Ergebnis();
  // The range, the counts, the hour sums and the totals must be what the fresh check computed;
  // hour sums and totals are reported without their numbers.
  if (view.range != fresh.range)
    out.add("Prüfbereich " + std::to_string(view.range) + " statt " + std::to_string(fresh.range));
  for (int n = 1; n <= 6; ++n) {
    // The window's arrays start at 0 and the result's at 1: box n-1 is matched with KursAnzahl[n],
    // and StundenSumme[7] holds the annual hours.
    if (view.courseCounts[n - 1] != r.KursAnzahl[n])
      out.add("Kurse " + vocab::OfferedColumn(n) + ": " + std::to_string(view.courseCounts[n - 1]) + " statt " +
              std::to_string(r.KursAnzahl[n]));
    if (view.hourSums[n - 1] != r.StundenSumme[n]) out.add("Wochenstunden " + vocab::OfferedColumn(n));
  }
  if (view.creditable != r.AnrechenbareKurse) out.add("anrechenbare Kurse");
  if (view.annualHours != r.StundenSumme[7]) out.add("Jahresstunden");
  if (!(view.lists == ListsOf(r.Messages))) out.add("angezeigte Meldungslisten");
}

// The stored message rows against the fresh check, and the writer's kept rows against the file.
void verifyMessageRows(MainController& main, const FreshCheck& fresh, Findings& out) {
  TDM& dm = main.Data();
  const long long id = main.currentStudentId;
  auto stored = freshQuery(dm.conABP,
                           "select rowid as RowNr, Fehlercode, Fehlertext, Fehlergruppe, Sortierung "
                           "from ABP_SchuelerFehlermeldungen where Schueler_ID=:ID order by rowid",
                           id);
  const std::vector<CheckMessage>& now = fresh.checker->Ergebnis().Messages;
  // A count difference is reported, and the rows are still paired up to the shorter list.
  if (static_cast<size_t>(stored->recordCount()) != now.size())
    out.add("Meldungszeilen: " + std::to_string(stored->recordCount()) + " statt " + std::to_string(now.size()));
  size_t i = 0;
  for (stored->first(); !stored->eof() && i < now.size(); stored->next(), ++i) {
    const CheckMessage& m = now[i];
    // A direct message is stored with an empty group and a null Sortierung; any other message
    // carries its group and its Sortierung.
    const bool same = stored->asString("Fehlercode") == m.Code && stored->asString("Fehlertext") == m.Text &&
                      stored->asString("Fehlergruppe") == (m.Direkt ? "" : m.Gruppe) &&
                      stored->isNull("Sortierung") == m.Direkt &&
                      (m.Direkt || stored->asInt("Sortierung") == m.Sortierung);
    if (!same)
      out.add("Meldungszeile " + std::to_string(i + 1) + ": " + stored->asString("Fehlercode") + " statt " + m.Code);
  }
  const TAbiturBelegPruefer* checker = main.Checks().Pruefer();
  // Without a checker, or when its writer keeps no rows for this student, there is nothing more to
  // compare.
  const auto* kept = checker ? checker->Writer().KeptRows(id) : nullptr;
  if (!kept) return;
  // The kept rows must match the stored rows one to one, in rowid order, by row id, code and text;
  // a single line covers any difference, and the walk stops at the first one.
  bool same = static_cast<int>(kept->size()) == stored->recordCount();
  i = 0;
  for (stored->first(); same && !stored->eof(); stored->next(), ++i) {
    const CheckMessage& m = (*kept)[i].message;
    same = (*kept)[i].rowId == stored->asInt("RowNr") && m.Code == stored->asString("Fehlercode") &&
           m.Text == stored->asString("Fehlertext");
  }
  if (!same) out.add("gemerkte Meldungszeilen");
}

// Counts, hours and totals as the student's row stores them, against the boxes.
void verifyStoredCounts(const CheckView& view, Dataset& student, Findings& out) {
  const auto expect = [&](const std::string& column, const std::string& text) {
    if (student.asString(column) != text)
      out.add("gespeichert " + column + "=" + student.asString(column) + ", angezeigt " + text);
  };
  for (int n = 1; n <= 6; ++n) {
    expect("AnzK_" + vocab::OfferedColumn(n), view.courses[n - 1].text);
    // The hours box text is turned into an integer and back into text before it is compared with
    // the stored column.
    expect("AnzS_" + vocab::OfferedColumn(n), std::to_string(Value(view.hours[n - 1].text).asInt()));
  }
  expect("AnzK_Summe", view.totalCourses.text);
  expect("AnzS_Summe", view.totalHours.text);
  expect("PruefPhase", view.scope);
}

void verifyStudentRow(TDM& dm, long long id, Dataset& student, Findings& out) {
  // Only when the kept student row claims to be current; fields the kept row lacks are left out.
  if (!dm.StudentRowCurrent(id)) return;
  for (const std::string& f : student.fieldNames())
    if (dm.qrySchueler.hasField(f) && !sameValue(dm.qrySchueler.value(f), student.value(f)))
      out.add("Schülerzeile." + f + ": " + shown(dm.qrySchueler.value(f)) + " statt " + shown(student.value(f)));
}

void verifyUndoImage(MainController& main, Findings& out) {
  Connection& c = main.Data().conABP;
  const long long id = main.currentStudentId;
  // The history is asked for an image kept at the current sum of the two tables' write counts;
  // when there is none, nothing is compared.
  const StudentImage* kept =
      main.history.KeptImage(id, c.writeCount("ABP_SchuelerFaecher") + c.writeCount("ABP_Schueler"));
  if (!kept) return;
  // Each table and key where the kept image and a fresh capture differ becomes one line.
  for (const RowChange& change : CompareImages(*kept, CaptureStudent(c, id)))
    out.add("gemerktes Rückgängig-Abbild " + change.table + " ID " + std::to_string(change.key));
}

}  // namespace

void VerifyCaches(MainController& main, const TKestaMessenger& katalog) {
  TDM& dm = main.Data();
  const long long id = main.currentStudentId;
  Findings out;
  auto rows = freshQuery(dm.conABP, TDM::StudentRowsSql(), id);
  auto student = freshQuery(dm.conABP, "select * from ABP_Schueler where ID=:ID", id);
  // When there is no student row for the id, there is nothing loaded to compare and nothing is
  // thrown.
  if (student->eof()) return;
  verifyCheckRows(main, *rows, out);
  verifyGridRows(dm, *rows, out);
  verifyCellStates(dm, *rows, out);
  verifyStudentRow(dm, id, *student, out);
  // The comparisons of check results need the window's checker; without one they are skipped.
  if (main.Checks().Pruefer()) {
    // The fresh check runs once and serves the three comparisons after it.
    const FreshCheck fresh = checkAfresh(main, katalog, *rows, *student);
    verifyShown(main.Checks().View(), fresh, out);
    verifyMessageRows(main, fresh, out);
    verifyStoredCounts(main.Checks().View(), *student, out);
  }
  verifyUndoImage(main, out);
  out.throwIfAny("(Schüler " + std::to_string(id) + ")");
}

void VerifyMemoryPlan(MainController& main, const MemoryPlan& plan) {
  TDM& dm = main.Data();
  Findings out;
  auto rows = freshQuery(dm.conABP, TDM::StudentRowsSql(), main.currentStudentId);
  // A row-count difference is reported, and the cells are still compared up to the shorter of the
  // two.
  if (plan.RowCount() != rows->recordCount()) out.add("Plan im Speicher: Zeilenzahl");
  int i = 0;
  // Plan rows pair with the fresh rows by position; columns 1 to kAbiturCell compare as text with
  // the file field CellField names.
  for (rows->first(); !rows->eof() && i < plan.RowCount(); rows->next(), ++i)
    for (int column = 1; column <= kAbiturCell; ++column)
      if (plan.Cell(i, column) != rows->asString(CellField(column)))
        out.add("Plan im Speicher " + rows->asString("FachKrz") + "." + CellField(column));
  if (!(ListsOf(plan.Messages()) == main.Checks().View().lists)) out.add("Plan im Speicher: Meldungslisten");
  out.throwIfAny("(Plan im Speicher)");
}

}  // namespace kesta
