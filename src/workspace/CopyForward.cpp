#include <algorithm>

#include "storage/Vocabulary.h"
#include "workspace/DataModule.h"
#include "workspace/RowPredicates.h"

namespace kesta {

namespace {

int number(const std::string& code) {
  const vocab::HalfYear* h = vocab::FindHalfYear(code);
  return h ? h->number : 0;
}

std::string column(int n) { return vocab::HalfYearColumn("Kursart_", n); }

bool isReligionLike(const std::string& group) { return group == "RE" || group == "MS" || group == "ME"; }

}  // namespace

bool TDM::InCopyRange(const std::string& columnName) const {
  return columnName > "Kursart_" + copySource_ && columnName <= "Kursart_" + copyTarget_;
}

bool TDM::KeepsLockedCell(const Dataset& row, int halfYear) {
  const TZellZustand* cell = Grid.Zelle(row.asString("FachKrz"), vocab::OfferedColumn(halfYear));
  return cell && cell->Gesperrt && row.asString(vocab::OfferedColumn(halfYear)) != "N";
}

bool TDM::HasCourseInHalfYear(const std::string& statistikKrz, const std::string& halfYear) {
  for (qrySF_Pruefen.first(); !qrySF_Pruefen.eof(); qrySF_Pruefen.next())
    if (qrySF_Pruefen.asString("StatistikKrz") == statistikKrz &&
        !qrySF_Pruefen.asString("Kursart_" + halfYear).empty())
      return true;
  return false;
}

void TDM::ForEachSubjectRow(const std::function<void(Dataset&)>& fn) {
  Dataset& rows = qrySchuelerFaecher;
  // Saving a row can make it fail the "only chosen subjects" filter; with the filter on, rows
  // would drop out of the walk or be skipped.
  const auto walk = [&] {
    const ModeGuard<bool> allRows(showOnlyChosen_, false);
    rows.refilter();
    for (int i = 0; i < rows.recordCount(); ++i) {
      rows.moveTo(i);
      fn(rows);
    }
  };
  // The filter is applied again once the switch has its value back, on either way out.
  try {
    walk();
  } catch (...) {
    rows.refilter();
    throw;
  }
  rows.refilter();
}

void TDM::CopyChoicesForward(long long studentId, const std::string& source, const std::string& target) {
  try {
    // Released before the handler below runs.
    const auto bulk = BulkCopy();
    const auto quiet = QuietCascades("HS");
    LocateStudent(studentId);  // the bilingual branch is read from the student's row
    if (controlsDisabled_) {
      qrySchuelerFaecher.setParam(":ID", Value(studentId));
      qrySchuelerFaecher.requery();
    }
    ForEachSubjectRow([&](Dataset& row) {
      // What the student may not change keeps its value, also when it lies after the source.
      auto locked = [&](int n) { return KeepsLockedCell(row, n); };
      row.edit();
      if (source == "E1" && !locked(2)) row.setValue("Kursart_E2", Value());
      for (int n = 3; n <= 6; ++n)
        if (column(n) > "Kursart_" + source && !locked(n)) row.setValue(column(n), Value());
      if (row.asString("StatistikKrz") != "VX" && source == "E1" && !row.asString("Kursart_E1").empty() &&
          row.asString("E2") != "N" && !locked(2))
        row.setValue("Kursart_E2", row.value("Kursart_E1"));
      CopyRowForward(source, target);
      row.post();
    });
  } catch (...) {
    CancelSubjectRowEdit();
    RequeryCheckRows();
    RebuildCellStates();
    throw;
  }
  FinishBulkChange(studentId);
}

void TDM::FinishBulkChange(long long studentId) {
  RequeryCheckRows();
  RegisterStudentChoices();
  RebuildCellStates();
  InvalidateAbiturResults(studentId);
  // Every grid row was posted and read back.
  gridRowsRead();
}

void TDM::CopyRowForward(const std::string& source, const std::string& target) {
  copySource_ = source;
  copyTarget_ = target;
  Dataset& row = qrySchuelerFaecher;
  const int s = number(source);
  int t = number(target);
  const auto quiet = QuietCascades(source);

  const std::string v = row.asString(column(s));
  const std::string stat = row.asString("StatistikKrz");
  const std::string fach = row.asString("FachKrz");
  bool istLK = v == "LK";
  const bool bilingualLanguage =
      row.asString("IstFS") == "J" && !stat.empty() && stat.substr(0, 1) == Student("Bilingual");

  const int f = s + 1;
  int l;
  if (f < 5) {
    l = (isReligionLike(row.asString("Fachgruppe")) && v == "M") ||
                ((stat == "GE" || stat == "SW") && v == "ZK" && s < 5) || stat == "VX"
            ? 4
            : 5;
  } else {
    l = t;
  }
  l = std::min(l, t);
  if (l + 1 < t) t = l;

  for (int n = f; n <= l; ++n) {
    if (KeepsLockedCell(row, n)) continue;
    const bool offered = row.asString(vocab::OfferedColumn(n)) != "N";
    if (v.empty() || !offered || (stat == "VX" && n > 2)) {
      row.setValue(column(n), Value());
    } else if (stat == "PX") {
      // A project course runs for two half-years: it continues from the source half-year into the
      // next one, as when that half-year's course type is set. Keyed by the source, so copying
      // never empties the half-year it copies from.
      if (n != f) continue;
      if (s == 3 && InCopyRange("Kursart_Q2")) {
        row.setValue("Kursart_Q2", Value(v));
        row.setValue("Kursart_Q3", Value());
        row.setValue("Kursart_Q4", Value());
      } else if (s == 4 && InCopyRange("Kursart_Q3")) {
        row.setValue("Kursart_Q1", Value());
        row.setValue("Kursart_Q3", Value(v));
        row.setValue("Kursart_Q4", Value());
      } else if (s == 5 && InCopyRange("Kursart_Q4")) {
        row.setValue("Kursart_Q1", Value());
        row.setValue("Kursart_Q2", Value());
        row.setValue("Kursart_Q4", Value(v));
      }
    } else if (n > 2 && bilingualLanguage) {
      row.setValue(column(n), Value("LK"));
      istLK = true;
    } else {
      row.setValue(column(n), Value(v));
    }
  }

  if (t == 6) {
    if (row.asString("Q4") == "N" || v.empty()) {
      row.setValue("Kursart_Q4", Value());
    } else if (stat != "PX") {  // a project course was carried above; Q2.2 does not continue it
      if (bilingualLanguage || v == "LK") {
        row.setValue("Kursart_Q4", Value("LK"));
        istLK = true;
      } else if (v == "S") {
        row.setValue("Kursart_Q4", Value(HasSekIIStatDigit(fach) || row.asInt("AbiturFach") == 3 ? "S" : "M"));
      } else if (v == "M" || v == "ZK") {
        row.setValue("Kursart_Q4", Value(v));
      }
    }
  }

  // A student who drops history (or social sciences) gets the supplementary course in Q2.
  if (v.empty() && row.asString("USprache") == "D" && (stat == "GE" || stat == "SW")) {
    const std::string start = School(stat == "GE" ? "ZK_Beginn_GE" : "ZK_Beginn_SW");
    if (start == "Q3" && !HasCourseInHalfYear(stat, source)) {
      if (InCopyRange("Kursart_Q3")) row.setValue("Kursart_Q3", Value("ZK"));
      if (InCopyRange("Kursart_Q4")) row.setValue("Kursart_Q4", Value("ZK"));
    }
  }

  if (istLK && !row.asString("Kursart_E1").empty() && !row.asString("Kursart_E2").empty() && row.isNull("AbiturFach"))
    row.setValue("AbiturFach", Value(AdvancedAbiturNumber(row)));
}

}  // namespace kesta
