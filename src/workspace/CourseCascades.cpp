#include <algorithm>

#include "storage/SqlText.h"
#include "storage/Text.h"
#include "storage/Vocabulary.h"
#include "workspace/DataModule.h"
#include "workspace/RowPredicates.h"
#include "workspace/SubjectRowRules.h"

namespace kesta {

namespace {

const char* const kLockableFields[] = {"Kursart_E1", "Kursart_E2", "Kursart_Q1", "Kursart_Q2",
                                       "Kursart_Q3", "Kursart_Q4", "AbiturFach", "FS_BeginnJg"};

std::string q(int n) { return "Kursart_Q" + std::to_string(n); }

bool isReligionLike(const std::string& group) { return group == "RE" || group == "MS" || group == "ME"; }

// Whether some row holds what InvalidateAbiturResults resets: the same conditions as its statement.
bool anyRowHoldsResults(Dataset& rows) {
  const int required = rows.fieldPlace("MdlPflichtPruefung");
  std::vector<int> cleared;
  for (const char* column :
       {"AbiPruefErgebnis", "MdlPruefErgebnis", "Markiert_Q1", "Markiert_Q2", "Markiert_Q3", "Markiert_Q4"})
    cleared.push_back(rows.fieldPlace(column));
  // A column the rows lack cannot be told: the statement decides.
  if (required < 0 || std::find(cleared.begin(), cleared.end(), -1) != cleared.end()) return true;
  bool found = false;
  for (rows.first(); !rows.eof() && !found; rows.next()) {
    const Value& mdl = rows.valueAt(required);
    found = mdl.isNull() || mdl.asString() != "?" ||
            std::any_of(cleared.begin(), cleared.end(), [&](int c) { return !rows.valueAt(c).isNull(); });
  }
  rows.first();
  return found;
}

}  // namespace

std::string TDM::CoursePattern(const Dataset& row) { return kesta::CoursePattern(DatasetView(row)); }

std::string CoursePattern(const RowView& row, char empty) {
  std::string p;
  for (int n = 1; n <= 6; ++n) {
    const std::string k = row.asString(vocab::HalfYearColumn("Kursart_", n));
    p += k.empty() ? empty : k[0];
  }
  return p;
}

void TDM::BindSubjectRowHandlers() {
  Dataset& d = qrySchuelerFaecher;
  d.addCalculatedField("Reset");
  d.onCalcFields = [](Dataset& row) { row.setValue("Reset", Value(0)); };
  d.onFilterRecord = [this](const Dataset& row) {
    if (!showOnlyChosen_) return true;
    for (int n = 1; n <= 6; ++n)
      if (!row.asString(vocab::HalfYearColumn("Kursart_", n)).empty()) return true;
    return false;
  };
  d.afterEdit = [this](Dataset& row) {
    // Cascades must be able to write into cells the grid shows as locked.
    for (size_t i = 0; i < 8; ++i) {
      SavedReadOnly[i] = row.isReadOnly(kLockableFields[i]);
      row.setReadOnly(kLockableFields[i], false);
    }
  };
  for (int n = 1; n <= 4; ++n) {
    d.setFieldChangeHandler(q(n), [this, n](Dataset& row) {
      if (bulkCopyActive_ || row.isReadOnly(q(n)) || !cascadeSource_.empty()) return;
      const auto scope = QuietCascades(n == 1 ? "Q1" : n == 2 ? "Q2" : n == 3 ? "Q3" : "Q4");
      DatasetEdit edited(row);
      CascadeContext ctx{Grid, Schulform(), AbiFachNummern ? AbiFachNummern() : std::string()};
      CascadeCourseType(edited, n, ctx);
    });
  }
  d.beforePost = [this](Dataset& row) {
    const auto scope = QuietCascades("POST");
    DatasetEdit edited(row);
    NormaliseSubjectRow(edited, upperSecondaryBeginGrades_);
    // After the save the filter may hide the row, and another row is current then.
    posted_ = {row.asString("FachKrz"),           CoursePattern(row),       row.asString("FS_BeginnJg"),
               row.asString("AF12_Moegl") == "J", row.asInt("Schueler_ID"), row.value("ID")};
    checkRowsCurrentBeforePost_ = CheckRowsCurrent(posted_.studentId);
    gridRowsCurrentBeforePost_ = gridRowsWrites_ == subjectRowWrites();
  };
  d.afterPost = [this](Dataset& row) {
    if (row.lastPostInserted() || controlsDisabled_) return;
    afterSubjectRowPosted(row);
  };
}

namespace {

void cascadeQ1(RowEdit& row, CascadeContext& ctx) {
  const std::string v = row.asString("Kursart_Q1");
  const std::string stat = row.asString("StatistikKrz");
  const std::string fach = row.asString("FachKrz");
  row.setValue("AbiturFach", Value());
  if (v.empty()) {
    for (int n = 2; n <= 4; ++n) row.setValue(q(n), Value());
    return;
  }
  if (stat == "VX") return;
  if (stat == "PX") {
    try {
      row.setValue("Kursart_Q2", row.value("Kursart_Q1"));
      row.setValue("Kursart_Q3", Value());
      row.setValue("Kursart_Q4", Value());
    } catch (const ReadOnlyFieldError&) {
      // Cascades run with the locks lifted (afterEdit); a cell an edit left locked keeps its value.
    }
    return;
  }
  const bool shortRun =
      (isReligionLike(row.asString("Fachgruppe")) && v == "M") || ((stat == "GE" || stat == "SW") && v == "ZK");
  const int last = shortRun ? 2 : 3;
  for (int n = 2; n <= last; ++n) {
    // Not being offered locks a cell too; such a cell is cleared, any other locked cell is left.
    const bool offered = row.asString(vocab::OfferedColumn(n + 2)) == "J";
    const TZellZustand* cell = ctx.grid.Zelle(fach, vocab::OfferedColumn(n + 2));
    if (offered && cell && cell->Gesperrt) continue;
    row.setValue(q(n), offered ? Value(v) : Value());
  }
  if (last == 3) {
    if (row.asString("Q4") != "J")
      row.setValue("Kursart_Q4", Value());
    else if (v == "LK")
      row.setValue("Kursart_Q4", Value("LK"));
    else if (v == "S")
      row.setValue("Kursart_Q4", Value(HasSekIIStatDigit(fach) ? "S" : "M"));
    else if (v == "M")
      row.setValue("Kursart_Q4", Value("M"));
  }
  if ((stat == "GE" || stat == "SW") && row.asString("Kursart_Q1") == "ZK") {
    row.setValue("Kursart_Q3", Value());
    row.setValue("Kursart_Q4", Value());
  }
  if (v == "LK" && !row.asString("Kursart_E1").empty() && !row.asString("Kursart_E2").empty())
    row.setValue("AbiturFach", Value(AdvancedAbiturNumber(row, ctx.schulform, ctx.abiNummern)));
}

void cascadeQ2(RowEdit& row) {
  row.setValue("AbiturFach", Value());
  if (row.asString("StatistikKrz") == "PX") {
    try {
      row.setValue("Kursart_Q1", Value());
      row.setValue("Kursart_Q3", row.value("Kursart_Q2"));
      row.setValue("Kursart_Q4", Value());
    } catch (const ReadOnlyFieldError&) {
      // Cascades run with the locks lifted (afterEdit); a cell an edit left locked keeps its value.
    }
  } else if (row.asString("Kursart_Q2").empty()) {
    for (int n : {1, 3, 4})
      if (row.asString(q(n)) == "LK") row.setValue(q(n), Value());
  }
}

void cascadeQ3(RowEdit& row) {
  row.setValue("AbiturFach", Value());
  if (row.asString("StatistikKrz") == "PX") {
    try {
      row.setValue("Kursart_Q1", Value());
      row.setValue("Kursart_Q2", Value());
      row.setValue("Kursart_Q4", row.value("Kursart_Q3"));
    } catch (const ReadOnlyFieldError&) {
      // Cascades run with the locks lifted (afterEdit); a cell an edit left locked keeps its value.
    }
  } else if (row.asString("Kursart_Q3").empty()) {
    for (int n : {1, 2, 4})
      if (row.asString(q(n)) == "LK") row.setValue(q(n), Value());
  }
}

void cascadeQ4(RowEdit& row) {
  if (row.asString("Kursart_Q4").empty() && !row.isNull("AbiturFach")) row.setValue("AbiturFach", Value());
  if (row.asString("StatistikKrz") == "PX" && !row.asString("Kursart_Q2").empty() &&
      !row.asString("Kursart_Q4").empty())
    row.setValue("Kursart_Q2", Value());
  if (row.asString("Kursart_Q4").empty())
    for (int n : {1, 2, 3})
      if (row.asString(q(n)) == "LK") row.setValue(q(n), Value());
}

}  // namespace

void CascadeCourseType(RowEdit& row, int q, CascadeContext& ctx) {
  switch (q) {
    case 1:
      cascadeQ1(row, ctx);
      break;
    case 2:
      cascadeQ2(row);
      break;
    case 3:
      cascadeQ3(row);
      break;
    default:
      cascadeQ4(row);
      break;
  }
}

long long TDM::AdvancedAbiturNumber(const Dataset& row) const {
  return kesta::AdvancedAbiturNumber(DatasetView(row), Schulform(), AbiFachNummern ? AbiFachNummern() : std::string());
}

long long AdvancedAbiturNumber(const RowView& row, const std::string& schulform, const std::string& abiNummern) {
  if (!CanBeFirstAdvancedSubject(row, schulform)) return 2;
  return abiNummern.find('1') != std::string::npos ? 2 : 1;
}

void NormaliseSubjectRow(RowEdit& row, const std::vector<std::string>& upperSecondaryGrades) {
  auto trimmed = [&](const char* f) { return Trim(row.asString(f)); };
  if (trimmed("FS_BeginnJg") == "-") row.setValue("FS_BeginnJg", Value());
  if (trimmed("Sprachenfolge") == "-") {
    row.setValue("Sprachenfolge", Value());
    row.setValue("FS_BeginnJg", Value());
  }
  const std::string stat = row.asString("StatistikKrz");
  if (!row.asString("Sprachenfolge").empty() && row.asString("FS_BeginnJg").empty() && stat.size() > 1 &&
      stat[1] >= '5' && stat[1] <= '9')
    row.setValue("FS_BeginnJg", Value(stat.substr(1, 1)));
  for (const char* f : {"Kursart_E1", "Kursart_E2"})
    if (trimmed(f).empty() && !row.isNull(f)) row.setValue(f, Value());
  for (int n = 1; n <= 4; ++n) {
    const std::string k = q(n), mark = "Markiert_Q" + std::to_string(n), conflict = "Konflikt_Q" + std::to_string(n);
    if (trimmed(k.c_str()).empty() && !row.isNull(k)) row.setValue(k, Value());
    if (row.isNull(k)) {
      if (row.hasField(mark)) row.setValue(mark, Value());
      if (row.asString(conflict) != "N") row.setValue(conflict, Value("N"));
    }
  }
  for (const char* hy : {"E1", "E2"})
    if (row.isNull(std::string("Kursart_") + hy) && row.asString(std::string("Konflikt_") + hy) != "N")
      row.setValue(std::string("Konflikt_") + hy, Value("N"));
  if (row.isNull("AbiturFach") && row.asString("Konflikt_AF") != "N") row.setValue("Konflikt_AF", Value("N"));
  // A foreign language without a usable begin grade cannot keep any course.
  if (!IsBeginGradePlausible(row, upperSecondaryGrades)) {
    for (int n = 1; n <= 6; ++n) {
      const std::string f = vocab::HalfYearColumn("Kursart_", n);
      if (!row.isNull(f)) row.setValue(f, Value());
    }
    row.setValue("AbiturFach", Value());
  }
}

void TDM::afterSubjectRowPosted(Dataset& row) {
  NMFachKombi.KursartenSetzen(posted_.fach, posted_.pattern, posted_.lkMoeglich, posted_.beginnJg);
  Schulprofil.KursartenSetzen(posted_.fach, posted_.pattern);
  for (size_t i = 0; i < 8; ++i) row.setReadOnly(kLockableFields[i], SavedReadOnly[i]);
  if (!bulkCopyActive_) {
    // The post changed this one row; when nothing else changed since the check rows were read,
    // they take it over the same way the grid did, and only the cell states it can alter change.
    if (checkRowsCurrentBeforePost_ && row.lastPostReadAlone()) {
      if (!qrySF_Pruefen.takeRow(row, posted_.rowId)) qrySF_Pruefen.refreshRow(posted_.rowId);
      checkRowsWrites_ = subjectRowWrites();
      RecomputeCellStatesAfterPost(posted_.fach);
    } else {
      RequeryCheckRows();
      RebuildCellStates();
    }
  }
  InvalidateAbiturResults(posted_.studentId);
  // The post read its own row back; the other rows are still what they were.
  if (gridRowsCurrentBeforePost_) gridRowsRead();
}

void TDM::InvalidateAbiturResults(long long studentId) {
  // Only what still holds a result is written: after the first click nothing is.
  if (LocateStudent(studentId) && qrySchueler.asString("Zulassung") != "N") {
    qrySchueler.edit();
    qrySchueler.setValue("Zulassung", Value("N"));
    qrySchueler.post();
  }
  // The check rows, while they are what the file holds, show whether there is anything to reset.
  if (CheckRowsCurrent(studentId) && !anyRowHoldsResults(qrySF_Pruefen)) return;
  conABP.executeWith(
      "update ABP_SchuelerFaecher set AbiPruefErgebnis=null, MdlPflichtPruefung=?, MdlPruefErgebnis=null, "
      "Markiert_Q1=null, Markiert_Q2=null, Markiert_Q3=null, Markiert_Q4=null where Schueler_ID=? "
      "and (AbiPruefErgebnis is not null or MdlPflichtPruefung is null or MdlPflichtPruefung<>? "
      "or MdlPruefErgebnis is not null or Markiert_Q1 is not null or Markiert_Q2 is not null "
      "or Markiert_Q3 is not null or Markiert_Q4 is not null)",
      {Value("?"), Value(studentId), Value("?")});
  // The grid's rows hold these columns too: they are read again when the statement changed any.
  Dataset& grid = qrySchuelerFaecher;
  if (conABP.changes() > 0 && grid.active() && grid.state() == Dataset::State::Browse && rowsStudentId_ == studentId) {
    grid.requery();
    gridRowsRead();
  }
}

void TDM::CancelSubjectRowEdit() {
  Dataset& d = qrySchuelerFaecher;
  if (d.state() != Dataset::State::Edit && d.state() != Dataset::State::Insert) return;
  const bool edited = d.state() == Dataset::State::Edit;
  d.cancel();
  if (edited)
    for (size_t i = 0; i < 8; ++i) d.setReadOnly(kLockableFields[i], SavedReadOnly[i]);
}

}  // namespace kesta
