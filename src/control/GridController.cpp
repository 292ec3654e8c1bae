#include "control/GridController.h"

#include <array>
#include <cctype>
#include <stdexcept>

#include "control/CellReasons.h"
#include "control/MainController.h"
#include "control/RowLocks.h"
#include "control/UndoHistory.h"
#include "control/UserAction.h"
#include "storage/Vocabulary.h"
#include "workspace/DataModule.h"
#include "workspace/RowPredicates.h"

namespace kesta {

namespace {

std::string trim(const std::string& s) {
  const size_t b = s.find_first_not_of(' ');
  const size_t e = s.find_last_not_of(' ');
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

bool hasLetter(const std::string& offer, char upper) {
  return offer.find(upper) != std::string::npos ||
         offer.find(static_cast<char>(std::tolower(static_cast<unsigned char>(upper)))) != std::string::npos;
}

bool editing(const Dataset& d) { return d.state() == Dataset::State::Edit || d.state() == Dataset::State::Insert; }

std::string halfYearText(int n) { return vocab::kHalfYears[n - 1].display; }

// Why no key acts in this file or this column.
const char* const kKeysLocked =
    "In dieser Datei hat die Schule die Sprachenfolge eingetragen: Tasten wirken im Kursplan nicht. Kursarten "
    "werden mit der rechten Maustaste eingetragen.";
const char* const kDeleteOnlyThere = "Die Entf-Taste löscht nur Kursarten, die Sprachenfolge und den Beginnjahrgang.";
const char* const kMouseOnly = "Kursarten werden mit der rechten Maustaste eingetragen, nicht über die Tastatur.";

bool isEditableByKey(GridColumn c) {
  return HalfYearOf(c) != 0 || c == GridColumn::Sprachenfolge || c == GridColumn::BeginnJg;
}

// What an offer entry stores: "L" advanced course, "Z" supplementary course, " " no course.
Value storedForm(const std::string& field, char entry) {
  if (entry == ' ') return Value();
  if (field == "AbiturFach") return Value(static_cast<long long>(entry - '0'));
  if (entry == 'L') return Value(vocab::kAdvanced);
  if (entry == 'Z') return Value(vocab::kSupplementary);
  return Value(std::string(1, entry));
}

// Quiets the cascades while locked cells get their values back.
class QuietCascades {
 public:
  explicit QuietCascades(std::string& source) : source_(source) { source_ = "Reset"; }
  ~QuietCascades() { source_.clear(); }

 private:
  std::string& source_;
};

}  // namespace

GridController::GridController(MainController& main) : main_(main), dm_(main.Data()) {}

void GridController::requireRow(const std::string& fachKrz) {
  if (!ApplyRowReadOnly(fachKrz))
    throw std::invalid_argument("Das Fach \"" + fachKrz + "\" gibt es in der Laufbahn nicht.");
}

std::string GridController::subjectName() const {
  const Dataset& row = dm_.qrySchuelerFaecher;
  return row.asString("FachBez").empty() ? row.asString("FachKrz") : row.asString("FachBez");
}

std::string GridController::reasonFor(const std::string& fachKrz, GridColumn column) {
  Dataset& rows = dm_.qrySchuelerFaecher;
  if (!editing(rows) && rows.asString("FachKrz") != fachKrz && !rows.locate("FachKrz", Value(fachKrz))) return "";
  return CellReason(dm_, rows, column);
}

void GridController::selectRow(const std::string& fachKrz) {
  Dataset& rows = dm_.qrySchuelerFaecher;
  if (editing(rows)) rows.post();
  if (!rows.locate("FachKrz", Value(fachKrz)))
    throw std::invalid_argument("Das Fach \"" + fachKrz + "\" gibt es in der Laufbahn nicht.");
  ApplyRowLocks(dm_);
}

bool GridController::ApplyRowReadOnly(const std::string& fachKrz) {
  Dataset& rows = dm_.qrySchuelerFaecher;
  if (editing(rows)) CellChanged();
  if (!rows.active() || !rows.locate("FachKrz", Value(fachKrz))) return false;
  ApplyRowLocks(dm_);
  return true;
}

void GridController::finishStep(bool touchTimestamp) {
  dm_.qrySchuelerFaecher.post();
  if (touchTimestamp) main_.TouchTimestamp();
  main_.RunCheck();
  ApplyRowLocks(dm_);
}

Outcome GridController::CycleCourseType(const std::string& fachKrz, int halfYear) {
  const GridColumn column = CourseTypeColumn(halfYear);
  reason_.clear();
  requireRow(fachKrz);
  return RunUndoableAction(main_, "Rechtsklick " + subjectName() + " " + halfYearText(halfYear), [&] {
    selectRow(fachKrz);
    dm_.NMFachKombi.Spalte = halfYear;
    dm_.Schulprofil.Spalte = halfYear;
    if (CellLocked(dm_, fachKrz, column)) {
      reason_ = CellReason(dm_, dm_.qrySchuelerFaecher, column);
      return Outcome::Refused;
    }
    Dataset& row = dm_.qrySchuelerFaecher;
    std::string offer;
    const bool stepping = courseTypeOffer(halfYear, offer);
    row.edit();
    if (stepping) StepValue(FieldOf(column), offer);
    else row.setValue("Kursart_Q4", Value(vocab::kAdvanced));  // an advanced course cannot change in Q2.2
    finishStep(true);
    return Outcome::Done;
  });
}

bool GridController::courseTypeOffer(int h, std::string& offer) {
  const Dataset& row = dm_.qrySchuelerFaecher;
  const std::string s = row.asString("StatistikKrz");
  const std::string schulform = dm_.Schulform();
  const bool wb = schulform == vocab::kWeiterbildung;
  const bool oralOnly = wb && row.asString("NurMuendlich") == "J";
  const bool mayBeTaken = IsBeginGradePlausible(row, dm_.UpperSecondaryBeginGrades());

  if (h <= 2) {
    if (oralOnly) offer = RefineOffer("M ", h);
    else if (row.asString(h == 1 ? "E1_S_M" : "E2_S_M") == "J") offer = RefineOffer("S ", h);
    else if (s == vocab::kGerman || s == vocab::kMathematics) offer = RefineOffer("S", h);
    else if (s == vocab::kDeepeningCourse) offer = "M ";
    else if (s == vocab::kProjectCourse) offer.clear();
    else if (row.asString("IstFS") == "J") offer = mayBeTaken ? RefineOffer("S ", h) : "";
    else offer = RefineOffer("SM ", h);
    return true;
  }

  if (h == 6 && row.asString("Kursart_Q3") == vocab::kAdvanced) return false;
  if (s == vocab::kGerman || s == vocab::kMathematics) {
    if (wb) offer = RefineOffer(h == 3 ? "SL" : h == 4 ? "S" : "MS", h);
    else offer = RefineOffer(h == 3 ? "LS" : h == 6 ? "MS" : "S", h);
  } else if (oralOnly) {
    offer = RefineOffer("M ", h);
  } else if (s == vocab::kDeepeningCourse || s == vocab::kProjectCourse || s == vocab::kLiterature ||
             s == vocab::kInstrumental) {
    offer = RefineOffer("M ", h);
  } else if (IsNewForeignLanguage(row, schulform)) {
    offer = mayBeTaken ? (wb ? "MS " : "S ") : "";
  } else if (s == vocab::kHistory || s == vocab::kSocialSciences) {
    offer = trim(RefineOffer(h == 3 ? "MSL" : "MS", h)) + SupplementaryOffer(h) + " ";
    if (h == 5 || h == 6) {
      const size_t zz = offer.find("ZZ");
      if (zz != std::string::npos) offer.replace(zz, 2, "Z");
    }
  } else if (row.asString("AF12_Moegl") == "J") {
    offer = RefineOffer(h == 3 ? "MSL " : "MS ", h);
  } else if (row.asString("AF14_Moegl") == "J") {
    offer = RefineOffer("MS ", h);
  } else {
    offer = RefineOffer("M ", h);
  }
  return true;
}

std::string GridController::RefineOffer(const std::string& defaultOffer, int halfYear) {
  const Dataset& row = dm_.qrySchuelerFaecher;
  const std::string s = row.asString("StatistikKrz");
  const std::string fach = row.asString("FachKrz");
  dm_.Schulprofil.Spalte = halfYear;
  dm_.NMFachKombi.Spalte = halfYear;
  std::string p = dm_.Schulprofil.ErlaubteKursarten(fach);
  if (p.empty()) p = dm_.NMFachKombi.ErlaubteKursarten(fach, s, vocab::IsReligionCode(s) ? halfYear : 0);
  if (p.empty()) return defaultOffer;
  const bool defaultHasL = hasLetter(defaultOffer, 'L');
  if ((!defaultHasL && hasLetter(p, 'L')) || (defaultHasL && halfYear != 3)) {
    std::string withoutL;
    for (char c : p)
      if (c != 'L' && c != 'l') withoutL += c;
    p = withoutL.empty() ? " " : withoutL;
  }
  if (defaultOffer.find(' ') != std::string::npos && p.find(' ') == std::string::npos) p += ' ';
  return p;
}

std::string GridController::SupplementaryOffer(int halfYear) const {
  const Dataset& row = dm_.qrySchuelerFaecher;
  const std::string s = row.asString("StatistikKrz");
  if (s != vocab::kHistory && s != vocab::kSocialSciences) return "";
  const std::string start = dm_.School(s == vocab::kHistory ? "ZK_Beginn_GE" : "ZK_Beginn_SW");
  if (start == "N" || row.asString("USprache") != "D" || (halfYear != 5 && halfYear != 6) ||
      !trim(row.asString("Kursart_Q2")).empty())
    return "";
  return "Z";
}

void GridController::StepValue(const std::string& field, const std::string& offer) {
  Dataset& row = dm_.qrySchuelerFaecher;
  if (offer.empty()) {
    row.setValue(field, Value());
  } else {
    const std::string current = row.asString(field);
    size_t p = offer.find(current.empty() ? ' ' : current[0]);
    p = (p == std::string::npos ? 0 : p) + 1;
    if (p >= offer.size()) p = 0;
    char e = offer[p];
    bool supplementary = e == 'Z';
    if (e == 'L') {
      if (row.asString("AF12_Moegl") != "N") {
        row.setValue(field, Value(vocab::kAdvanced));
      } else if (p + 1 < offer.size()) {
        // A subject that may not be an advanced course skips "L".
        e = offer[p + 1];
        row.setValue(field, storedForm(field, e));
        supplementary = e == 'Z';
      } else {
        row.setValue(field, Value());
      }
    } else if (!supplementary) {
      row.setValue(field, storedForm(field, e));
    }
    const std::string s = row.asString("StatistikKrz");
    if (supplementary && (s == vocab::kHistory || s == vocab::kSocialSciences)) {
      // The supplementary course always covers Q2.1 and Q2.2.
      row.setValue("Kursart_Q2", Value());
      if (row.asString("USprache") == "D") {
        row.setValue("Kursart_Q3", Value(vocab::kSupplementary));
        row.setValue("Kursart_Q4", Value(vocab::kSupplementary));
      }
    }
  }
  if (trim(row.asString(field)).empty() && !row.isNull(field)) row.setValue(field, Value());
}

Outcome GridController::CycleAbiturFach(const std::string& fachKrz) {
  reason_.clear();
  requireRow(fachKrz);
  return RunUndoableAction(main_, "Rechtsklick " + subjectName() + " Abiturfach", [&] {
    selectRow(fachKrz);
    Dataset& row = dm_.qrySchuelerFaecher;
    // The cell is shown locked when the subject cannot be an Abitur subject; a click leaves it.
    if (CellLocked(dm_, fachKrz, GridColumn::AbiturFach)) {
      reason_ = CellReason(dm_, row, GridColumn::AbiturFach);
      return Outcome::Refused;
    }
    const std::string offer = abiturOffer();
    const bool wasEmpty = row.isNull("AbiturFach");
    row.edit();
    StepValue("AbiturFach", offer);
    if (wasEmpty && row.isNull("AbiturFach")) {
      // The click is stored as ever; the message line says why the cell stays empty.
      reason_ = CellReason(dm_, row, GridColumn::AbiturFach);
      if (reason_.empty()) reason_ = AbiturNumberReason(dm_, row, offer);
    }
    finishStep(true);
    return Outcome::Done;
  });
}

std::string GridController::abiturOffer() const {
  const Dataset& row = dm_.qrySchuelerFaecher;
  const std::string s = row.asString("StatistikKrz");
  const std::string v = row.asString("AbiturFach");
  if (dm_.Schulform() != vocab::kWeiterbildung && row.asString("Kursart_E1").empty()) return " ";
  std::string pattern;
  for (int n = 3; n <= 6; ++n) {
    const std::string k = row.asString(vocab::HalfYearColumn("Kursart_", n));
    if (!k.empty()) pattern += k[0];
  }
  // The given numbers, in their order, that no other subject holds at the last check.
  auto free = [&](const std::string& digits) {
    std::string used = dm_.AbiFachNummern ? dm_.AbiFachNummern() : std::string();
    const size_t own = v.empty() ? std::string::npos : used.find(v);
    if (own != std::string::npos) used.erase(own, v.size());
    std::string out;
    for (char d : digits)
      if (used.find(d) == std::string::npos) out += d;
    return out;
  };
  const bool sport = s == vocab::kSport;
  if (pattern == "LLLL") return sport ? "2" : "12";
  if (pattern == "SSSS") return sport ? "4 " : free("34") + " ";
  if (pattern == "SSSM") return sport ? free("4") + " " : free("43") + " ";
  return " ";
}

Outcome GridController::RemoveChoices(const std::string& fachKrz) {
  requireRow(fachKrz);
  const std::string name = dm_.qrySchuelerFaecher.asString("FachBez");
  reason_.clear();
  if (!dm_.prompter().confirmYesNo("Kursbelegungen für \"" + name + "\" entfernen?")) return Outcome::Refused;
  return RunUndoableAction(main_, "Kursbelegungen für " + name + " entfernen", [&] {
    selectRow(fachKrz);
    if (dm_.Grid.ZeileSuchen(fachKrz) < 0) {
      reason_ = name + ": Für dieses Fach sind keine Eingaben möglich.";
      return Outcome::Refused;
    }
    Dataset& row = dm_.qrySchuelerFaecher;
    const std::string s = row.asString("StatistikKrz");
    std::array<bool, 7> locked{};
    std::array<Value, 7> kept;
    for (int n = 1; n <= 6; ++n) {
      locked[n] = CellLocked(dm_, fachKrz, CourseTypeColumn(n));
      kept[n] = row.value(vocab::HalfYearColumn("Kursart_", n));
    }
    const bool abiturLocked = CellLocked(dm_, fachKrz, GridColumn::AbiturFach);
    row.edit();
    for (int n = 1; n <= 6; ++n) {
      if (locked[n] || (n == 1 && (s == vocab::kGerman || s == vocab::kMathematics))) continue;
      row.setValue(vocab::HalfYearColumn("Kursart_", n), Value());
    }
    if (!abiturLocked) row.setValue("AbiturFach", Value());
    for (int n = 3; n <= 6; ++n) row.setValue(vocab::HalfYearColumn("Punkte_", n), Value());
    {
      // The cascades of the cleared half-years reach into the others; what the student may not
      // change keeps its value.
      QuietCascades quiet(dm_.CascadeSource);
      for (int n = 1; n <= 6; ++n) {
        const std::string f = vocab::HalfYearColumn("Kursart_", n);
        if (locked[n] && !(row.value(f) == kept[n])) row.setValue(f, kept[n]);
      }
    }
    finishStep(true);
    return Outcome::Done;
  });
}

Outcome GridController::DeleteKey(GridColumn column, const std::string& fachKrz) {
  reason_.clear();
  if (dm_.Dateimodus != 0 || !isEditableByKey(column)) {
    keyBlocked_ = true;
    reason_ = dm_.Dateimodus != 0 ? kKeysLocked : kDeleteOnlyThere;
    return Outcome::Refused;
  }
  requireRow(fachKrz);
  // A locked begin grade is not refused: Delete clears it all the same.
  if (column != GridColumn::BeginnJg && CellLocked(dm_, fachKrz, column)) {
    dm_.CancelSubjectRowEdit();
    keyBlocked_ = true;
    reason_ = reasonFor(fachKrz, column);
    return Outcome::Refused;
  }
  std::string label = column == GridColumn::Sprachenfolge ? "Sprachenfolge " + subjectName()
                      : column == GridColumn::BeginnJg    ? "Beginnjahrgang " + subjectName()
                                                          : "Kursart " + subjectName() + " " + halfYearText(HalfYearOf(column));
  return RunUndoableAction(main_, label + " löschen", [&] {
    selectRow(fachKrz);
    Dataset& row = dm_.qrySchuelerFaecher;
    const std::string field = FieldOf(column);
    row.setReadOnly(field, false);
    row.edit();
    row.setValue(field, Value());
    finishStep(HalfYearOf(column) != 0);
    return Outcome::Done;
  });
}

bool GridController::KeyAllowed(GridColumn column, GridKey key, const std::string& fachKrz) {
  if (key == GridKey::Navigation) {
    keyBlocked_ = false;
    return true;
  }
  if (key == GridKey::Delete) {
    DeleteKey(column, fachKrz);
    return false;
  }
  reason_ = kMouseOnly;
  if (dm_.Dateimodus != 0 || !isEditableByKey(column)) {
    keyBlocked_ = true;
    if (dm_.Dateimodus != 0) reason_ = kKeysLocked;
  } else if (column != GridColumn::BeginnJg && CellLocked(dm_, fachKrz, column)) {
    dm_.CancelSubjectRowEdit();
    keyBlocked_ = true;
    reason_ = reasonFor(fachKrz, column);
  }
  return false;
}

Outcome GridController::PickSequence(const std::string& fachKrz, const std::string& code) {
  bool known = false;
  for (const auto& entry : vocab::LanguageSequenceList()) known = known || entry.first == code;
  if (!known) throw std::invalid_argument("\"" + code + "\" ist keine Sprachenfolge");
  reason_.clear();
  requireRow(fachKrz);
  return RunUndoableAction(main_, "Sprachenfolge " + subjectName() + " wählen", [&] {
    selectRow(fachKrz);
    if (CellLocked(dm_, fachKrz, GridColumn::Sprachenfolge)) {
      reason_ = CellReason(dm_, dm_.qrySchuelerFaecher, GridColumn::Sprachenfolge);
      return Outcome::Refused;
    }
    dm_.qrySchuelerFaecher.edit();
    dm_.qrySchuelerFaecher.setValue("Sprachenfolge", Value(code));
    finishStep(false);
    return Outcome::Done;
  });
}

Outcome GridController::PickBeginGrade(const std::string& fachKrz, const std::string& code) {
  if (!dm_.BeginGrades.Contains(code)) throw std::invalid_argument("\"" + code + "\" ist kein Beginnjahrgang");
  reason_.clear();
  requireRow(fachKrz);
  return RunUndoableAction(main_, "Beginnjahrgang " + subjectName() + " wählen", [&] {
    selectRow(fachKrz);
    if (CellLocked(dm_, fachKrz, GridColumn::BeginnJg)) {
      reason_ = CellReason(dm_, dm_.qrySchuelerFaecher, GridColumn::BeginnJg);
      return Outcome::Refused;
    }
    dm_.qrySchuelerFaecher.edit();
    dm_.qrySchuelerFaecher.setValue("FS_BeginnJg", Value(code));
    finishStep(false);
    return Outcome::Done;
  });
}

Outcome GridController::CellChanged() {
  if (!editing(dm_.qrySchuelerFaecher)) return Outcome::Refused;
  return RunUserAction(main_, [&] {
    finishStep(false);
    return Outcome::Done;
  });
}

}  // namespace kesta
