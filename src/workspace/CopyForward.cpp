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

bool TDM::HasCourseInHalfYear(const std::string& statistikKrz, const std::string& halfYear) {
  for (qrySF_Pruefen.first(); !qrySF_Pruefen.eof(); qrySF_Pruefen.next())
    if (qrySF_Pruefen.asString("StatistikKrz") == statistikKrz && !qrySF_Pruefen.asString("Kursart_" + halfYear).empty())
      return true;
  return false;
}

void TDM::CopyChoicesForward(long long studentId, const std::string& source, const std::string& target) {
  BulkCopyActive = true;
  CascadeSource = "HS";
  try {
    if (ControlsDisabled) {
      qrySchuelerFaecher.setParam(":ID", Value(studentId));
      qrySchuelerFaecher.requery();
    }
    for (int i = 0; i < qrySchuelerFaecher.recordCount(); ++i) {
      qrySchuelerFaecher.moveTo(i);
      Dataset& row = qrySchuelerFaecher;
      row.edit();
      if (source == "E1") row.setValue("Kursart_E2", Value());
      for (int n = 3; n <= 6; ++n)
        if (column(n) > "Kursart_" + source) row.setValue(column(n), Value());
      if (row.asString("StatistikKrz") != "VX" && source == "E1" && !row.asString("Kursart_E1").empty() &&
          row.asString("E2") != "N")
        row.setValue("Kursart_E2", row.value("Kursart_E1"));
      CopyRowForward(source, target);
      row.post();
    }
  } catch (...) {
    if (qrySchuelerFaecher.state() != Dataset::State::Browse) qrySchuelerFaecher.cancel();
    finishCopy();
    throw;
  }
  finishCopy();
}

void TDM::finishCopy() {
  BulkCopyActive = false;
  CascadeSource.clear();
  qrySF_Pruefen.requery();
  RebuildCellStates();
}

void TDM::CopyRowForward(const std::string& source, const std::string& target) {
  copySource_ = source;
  copyTarget_ = target;
  Dataset& row = qrySchuelerFaecher;
  const int s = number(source);
  int t = number(target);
  const std::string savedSource = CascadeSource;
  CascadeSource = source;
  struct Restore {
    std::string& ref;
    std::string value;
    ~Restore() { ref = value; }
  } restore{CascadeSource, savedSource};

  const std::string v = row.asString(column(s));
  const std::string stat = row.asString("StatistikKrz");
  const std::string fach = row.asString("FachKrz");
  bool istLK = v == "LK";
  const bool bilingualLanguage = row.asString("IstFS") == "J" && !stat.empty() && stat.substr(0, 1) == Student("Bilingual");

  const int f = s + 1;
  int l;
  if (f < 5) {
    l = (isReligionLike(row.asString("Fachgruppe")) && v == "M") || ((stat == "GE" || stat == "SW") && v == "ZK" && s < 5) ||
                stat == "VX"
            ? 4
            : 5;
  } else {
    l = t;
  }
  l = std::min(l, t);
  if (l + 1 < t) t = l;

  for (int n = f; n <= l; ++n) {
    const TZellZustand* cell = Grid.Zelle(fach, vocab::OfferedColumn(n));
    if (cell && cell->Gesperrt) continue;
    const bool offered = row.asString(vocab::OfferedColumn(n)) != "N";
    if (v.empty() || !offered || (stat == "VX" && n > 2)) {
      row.setValue(column(n), Value());
    } else if (stat == "PX") {
      if (n == 3 && InCopyRange("Kursart_Q2")) {
        row.setValue("Kursart_Q2", Value(v));
        row.setValue("Kursart_Q3", Value());
        row.setValue("Kursart_Q4", Value());
      } else if (n == 4 && InCopyRange("Kursart_Q3")) {
        row.setValue("Kursart_Q1", Value());
        row.setValue("Kursart_Q3", Value(v));
        row.setValue("Kursart_Q4", Value());
      } else if (n == 5 && InCopyRange("Kursart_Q4")) {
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
    } else if (bilingualLanguage || v == "LK") {
      row.setValue("Kursart_Q4", Value("LK"));
      istLK = true;
    } else if (v == "S") {
      row.setValue("Kursart_Q4", Value(HasSekIIStatDigit(fach) || row.asInt("AbiturFach") == 3 ? "S" : "M"));
    } else if (v == "M" || v == "ZK") {
      row.setValue("Kursart_Q4", Value(v));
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
