/*
 * Runs the course-choice check for one student and keeps its result for the window. It takes the
 * rows from the data module when they are current and from its own prepared query otherwise. It
 * picks the range and reuses each row's earlier CheckRow while the row stamp is unchanged. The
 * shared RunChecker does the check, and the result goes into view_. The count boxes go back to
 * ABP_Schueler only when they differ from the row. The checker is created on the first check and
 * kept until Reset.
 */
#include "control/CheckRunner.h"

#include "control/CheckFeed.h"
#include "control/CountDisplay.h"
#include "storage/SqlText.h"
#include "storage/Vocabulary.h"

namespace kesta {

namespace {

// An empty dataset gives false. The rewind to first lets the next walk over the same rows start at
// the top.
bool anyRowHas(Dataset& rows, const char* column) {
  bool found = false;
  for (rows.first(); !rows.eof() && !found; rows.next()) found = !rows.isNull(column);
  rows.first();
  return found;
}

}  // namespace

Dataset& CheckRunner::studentRows(long long studentId) {
  // The data module's rows, when they are what the file holds, spare the click a second read.
  if (dm_.CheckRowsCurrent(studentId)) return dm_.qrySF_Pruefen;
  // Otherwise the runner's own prepared query is re-run for this student.
  rows_.setParam(":ID", Value(studentId));
  rows_.requery();
  return rows_;
}

CheckRunner::CheckRunner(TDM& dm, TKestaMessenger& katalog)
    : dm_(dm), katalog_(katalog), rows_(dm.conABP), messages_(dm.conABP) {
  rows_.setSql(TDM::StudentRowsSql());
  // The stored rows of the three lists, in the order ListsOf gives a check's messages.
  messages_.setSql(
      "select Fehlertext, Fehlergruppe from ABP_SchuelerFehlermeldungen where Schueler_ID=:ID "
      "and Fehlergruppe in ('B','S','I') order by Sortierung, rowid");
}

void CheckRunner::SetScopeChoices(const std::string& schulform) {
  if (schulform == vocab::kWeiterbildung)
    scopeChoices_ = {{"nur EF.1", "E1"}, {"nur EF.2 (wenn mögl.)", "E2"}, {"Gesamtlaufbahn (wenn mögl.)", "G"}};
  else
    scopeChoices_ = {{"nur EF.1", "E1"}, {"Gesamtlaufbahn (wenn mögl.)", "G"}};
  // The current scope is checked against the new choices: "E2" kept from a Weiterbildung file is
  // cleared under any other school form.
  SetScope(scope_);
}

void CheckRunner::SetScope(const std::string& value) {
  scope_.clear();
  // An unknown value leaves scope_ empty, which is the box with no selection.
  for (const auto& item : scopeChoices_)
    if (item.second == value) scope_ = value;
}

void CheckRunner::FileOpened() {
  // Without a checker nothing happens here.
  if (pruefer_) pruefer_->LadeSprachAngebot();
}

void CheckRunner::RunCheck(long long studentId) {
  const bool wb = dm_.Schulform() == vocab::kWeiterbildung;
  // A pending edit is saved first, so the range is chosen from what is checked.
  if (dm_.qrySchuelerFaecher.state() == Dataset::State::Edit ||
      dm_.qrySchuelerFaecher.state() == Dataset::State::Insert)
    dm_.qrySchuelerFaecher.post();
  Dataset& rows = studentRows(studentId);
  const bool hasE2 = anyRowHas(rows, "Kursart_E2");
  // The short-circuit skips the Q1 walk for schools that are not Weiterbildung.
  const bool hasQ1 = wb && anyRowHas(rows, "Kursart_Q1");
  const int range = ChooseRange(wb, scope_, hasE2, hasQ1);
  checkRows(rows, studentId, range);
  // The box keeps the student's choice; the panel says when it leaves courses unchecked.
  view_.scopeHint.clear();
  // The hint is set only when a whole-course check would give a larger range than the one checked.
  // In Weiterbildung, range 1 names the 1st semester and range 2 the Einführungsphase.
  if (ChooseRange(wb, "G", hasE2, hasQ1) > range)
    view_.scopeHint = !wb ? "Geprüft wurde nur EF.1 – Ihre Kurse ab EF.2 sind noch nicht geprüft."
                      : range == 1
                          ? "Geprüft wurde nur das 1. Semester – Ihre Kurse danach sind noch nicht geprüft."
                          : "Geprüft wurde nur die Einführungsphase – Ihre Kurse ab Q1.1 sind noch nicht geprüft.";
  view_.detail.clear();
  // The detail box shows the first obligation, or else the first written obligation, with a
  // trailing space. It is empty when there are neither.
  if (!view_.lists.obligations.empty())
    view_.detail = view_.lists.obligations.front() + " ";
  else if (!view_.lists.writtenObligations.empty())
    view_.detail = view_.lists.writtenObligations.front() + " ";
}

void CheckRunner::CheckWithRange(long long studentId, int range) {
  checkRows(studentRows(studentId), studentId, range);
}

void CheckRunner::checkRows(Dataset& rows, long long studentId, int range) {
  const std::string schulform = dm_.Schulform();
  const bool wb = schulform == vocab::kWeiterbildung;
  // The checker is created lazily with the file's connection and the school form of the first
  // check.
  if (!pruefer_) pruefer_ = std::make_unique<TAbiturBelegPruefer>(&dm_.conABP, schulform, katalog_);
  TAbiturBelegPruefer& p = *pruefer_;

  view_.range = range;
  // Range 6 is scope "G"; ranges 1 and 2 are "E". In Weiterbildung, range 2 gives the heading
  // "…Einführungsphase, 2. Sem.".
  if (range == 6) {
    view_.scope = "G";
    view_.heading = "Ergebnisse der Prüfung für die Gesamtlaufbahn";
  } else {
    view_.scope = "E";
    view_.heading = wb ? "Ergebnisse der Prüfung für die Einführungsphase, " + std::to_string(range) + ". Sem."
                       : "Ergebnisse der Prüfung für EF.1";
  }

  RunChecker(p, schulform, range, ReadStudentFacts(dm_, studentId), checkInput(rows));
  const CheckResult& result = p.Ergebnis();
  view_.lists = ListsOf(result.Messages);

  // The result arrays count from 1, so KursAnzahl[1] goes to courseCounts[0]. StundenSumme[7]
  // holds the annual hours.
  for (int n = 1; n <= 6; ++n) {
    view_.courseCounts[n - 1] = result.KursAnzahl[n];
    view_.hourSums[n - 1] = result.StundenSumme[n];
  }
  view_.creditable = result.AnrechenbareKurse;
  view_.annualHours = result.StundenSumme[7];
  view_.errors = result.FehlerAnzahl;
  // storeCounts reads the box texts that FillCountBoxes writes, so it must run after it.
  FillCountBoxes(view_, schulform, dm_.Student("PruefOrdnung"), decimalSeparator);
  storeCounts(studentId, view_.scope);
}

std::vector<const CheckRow*> CheckRunner::checkInput(Dataset& rows) {
  // A row keeps its place between checks unless the rows were read anew, and then every stamp is
  // new: matching by place finds every row that can be taken over.
  size_t place = 0;
  // Example: the kept stamps are a, b, c and the rows now are a, x, c, d. Place 1 is read again,
  // place 3 is appended, and places 0 and 2 are reused.
  for (rows.first(); !rows.eof(); rows.next(), ++place) {
    const std::uint64_t stamp = rows.rowStamp();
    if (place == checkRows_.size())
      checkRows_.emplace_back(stamp, ReadCheckRow(DatasetView(rows)));
    else if (checkRows_[place].first != stamp)
      checkRows_[place] = {stamp, ReadCheckRow(DatasetView(rows))};
  }
  rows.first();
  checkRows_.resize(place);
  std::vector<const CheckRow*> input;
  input.reserve(place);
  // These pointers point into checkRows_. They stay valid until the next checkInput, whose
  // emplace_back or resize may move the entries.
  for (const auto& kept : checkRows_) input.push_back(&kept.second);
  return input;
}

StudentFacts ReadStudentFacts(TDM& dm, long long studentId) {
  // The student is located first, so each dm.Student call reads this student's columns.
  dm.LocateStudent(studentId);
  return StudentFacts{studentId,
                      dm.Student("BLL_Art"),
                      dm.Student("PruefOrdnung"),
                      dm.Student("SPP"),
                      dm.Student("FS2_SekI_manuell"),
                      dm.Student("Sportattest"),
                      dm.Student("Bilingual"),
                      dm.Student("Konfession")};
}

void CheckRunner::ReadMessages(long long studentId) {
  // The lists are cleared first, so a student with no stored messages shows empty lists.
  view_.lists = {};
  Dataset& q = messages_;
  q.setParam(":ID", Value(studentId));
  q.requery();
  for (q.first(); !q.eof(); q.next()) view_.lists.Add(q.asString("Fehlergruppe"), q.asString("Fehlertext"));
}

std::vector<MessageRow> CheckRunner::AllMessages(long long studentId) {
  std::vector<MessageRow> rows;
  Dataset q(dm_.conABP);
  q.setSql(
      "select Fehlercode, Fehlertext, Fehlergruppe, Sortierung from ABP_SchuelerFehlermeldungen where Schueler_ID=:ID "
      "order by case Fehlergruppe when 'B' then 0 when 'S' then 1 when 'I' then 2 else 3 end, Sortierung, rowid");
  q.setParam(":ID", Value(studentId));
  q.open();
  for (q.first(); !q.eof(); q.next()) {
    MessageRow r;
    r.code = q.asString("Fehlercode");
    r.text = q.asString("Fehlertext");
    // The has-flags keep a null group or sort apart from an empty text or 0.
    r.hasGroup = !q.isNull("Fehlergruppe");
    r.group = q.asString("Fehlergruppe");
    r.hasSort = !q.isNull("Sortierung");
    r.sort = q.asInt("Sortierung");
    rows.push_back(r);
  }
  return rows;
}

// Whether the student's row already holds the value (the student query is on the student).
bool CheckRunner::stored(const std::string& column, const Value& value) const {
  if (!dm_.qrySchueler.active() || dm_.qrySchueler.recordCount() == 0 || !dm_.qrySchueler.hasField(column))
    return false;
  const Value& have = dm_.qrySchueler.value(column);
  // Both values are compared by nullness and text form, so the number 5 matches the text "5". A
  // closed or empty student query, or a missing column, counts as not stored.
  return have.isNull() == value.isNull() && have.asString() == value.asString();
}

void CheckRunner::storeCounts(long long studentId, const std::string& scope) {
  std::string assignments;
  std::vector<Value> values;
  bool changed = !stored("PruefPhase", Value(scope));
  for (int n = 1; n <= 6; ++n) {
    const std::string hy = vocab::OfferedColumn(n);
    const long long courses = Value(view_.courses[n - 1].text).asInt();
    const long long hours = Value(view_.hours[n - 1].text).asInt();
    // Once a difference is found, the short-circuit skips the remaining lookups, but the
    // assignments are still built in full.
    changed = changed || !stored("AnzK_" + hy, Value(courses)) || !stored("AnzS_" + hy, Value(hours));
    // The box texts are whole numbers; they are written as numbers.
    assignments += SqlFormat("%s=?, %s=?, ", SqlIdent("AnzK_" + hy), SqlIdent("AnzS_" + hy));
    values.insert(values.end(), {Value(courses), Value(hours)});
  }
  assignments += "PruefPhase=?";
  values.push_back(Value(scope));
  // Nothing is written when the row holds these counts already: a check changes no file for nothing.
  if (!changed) {
    assignments.clear();
    values.clear();
  }
  storeTotals(studentId, std::move(assignments), std::move(values));
}

void CheckRunner::storeTotals(long long studentId, std::string assignments, std::vector<Value> values) {
  if (!stored("AnzK_Summe", Value(view_.totalCourses.text)) || !stored("AnzS_Summe", Value(view_.totalHours.text))) {
    // The totals are added whenever either differs from the row, even if nothing else changed. ",
    // " joins them to the counts' assignments only when there are some.
    assignments += std::string(assignments.empty() ? "" : ", ") + "AnzK_Summe=?, AnzS_Summe=?";
    values.insert(values.end(), {Value(view_.totalCourses.text), Value(view_.totalHours.text)});
  }
  if (assignments.empty()) return;
  // The ID is bound last, to match the final placeholder in "where ID=?".
  values.push_back(Value(studentId));
  // One statement for counts and totals: each statement rewrites the whole row.
  dm_.conABP.executeWith("update ABP_Schueler set " + assignments + " where ID=?", values);
}

}  // namespace kesta
