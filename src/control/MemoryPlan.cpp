/*
 * Holds a loaded student's plan in memory and replays the grid's editing on it without writing to
 * the file. FromLoaded copies the school settings into a Shared block that a plan and its copies
 * all point to, reads every check row into an immutable MemoryRow with one shared FieldIndex, and
 * builds the cell states and the first check. Click, Delete and Pick edit a private copy of one
 * row in an EditBuffer, which runs the course-type cascades and the normalisation. post then swaps
 * in the new row and its check row, updates the combination rules and profile, rebuilds only the
 * changed rows' cell states and checks again.
 */
#include "control/MemoryPlan.h"

#include <stdexcept>

#include "control/CacheAudit.h"
#include "control/CellOffers.h"
#include "control/CountDisplay.h"
#include "control/MainController.h"
#include "control/RowLocks.h"
#include "storage/Vocabulary.h"
#include "workspace/RowPredicates.h"
#include "workspace/SubjectRowRules.h"

namespace kesta {

// Settings that no edit changes, shared through shared_ by a plan and all its copies; the one
// pruefer serves every check of every copy.
struct MemoryPlan::Shared {
  std::string schulform;
  std::vector<std::string> upperGrades;
  std::string zkBeginnGE, zkBeginnSW;
  int dateimodus = 0;
  std::string erlaubteHalbjahre;
  bool fsNurMitSF = false;
  StudentFacts student;
  std::string scope;  // the check-scope box
  std::vector<std::string> sequenceCodes, beginGradeCodes;
  std::unique_ptr<TAbiturBelegPruefer> pruefer;  // without a connection: writes nothing
};

// The row being changed by a click: a field change of Kursart_Q1..Q4 runs its cascade, unless
// a cascade or the normalisation is already running, as in the data module.
class MemoryPlan::EditBuffer : public RowEdit {
 public:
  // The buffer holds its own copy of the row, so edits reach neither rows_ nor any plan sharing
  // the row until post.
  EditBuffer(MemoryPlan& plan, const MemoryRow& row) : plan_(plan), row_(row) {}
  const Value& value(const std::string& name) const override { return row_.value(name); }
  bool hasField(const std::string& name) const override { return row_.hasField(name); }
  void setValue(const std::string& name, const Value& v) override {
    row_.setValue(name, v);
    // Only a change of "Kursart_Q" plus one digit starts a cascade, and only while no cascade or
    // normalisation runs (source_ empty), so fields set by the cascade itself do not cascade
    // again. Example: Kursart_Q3 gives q = 3 and source_ = "Q3".
    if (!source_.empty() || name.size() != 10 || name.compare(0, 9, "Kursart_Q") != 0) return;
    const int q = name[9] - '0';
    if (q < 1 || q > 4) return;
    source_ = name.substr(8);
    CascadeContext ctx{plan_.grid_, plan_.shared_->schulform, plan_.abiNummern_};
    // source_ is cleared on a throw too, so a later edit on the same buffer can cascade again.
    try {
      CascadeCourseType(*this, q, ctx);
    } catch (...) {
      source_.clear();
      throw;
    }
    source_.clear();
  }
  void normalise() {
    // A non-empty source_ keeps the normalisation's field changes from starting cascades.
    source_ = "POST";
    NormaliseSubjectRow(*this, plan_.shared_->upperGrades);
    source_.clear();
  }
  const MemoryRow& row() const { return row_; }

 private:
  MemoryPlan& plan_;
  MemoryRow row_;
  std::string source_;
};

// Linear probing: a name whose slot is taken goes to the next one, wrapping with the mask, so
// there must be more slots than names. A duplicate name lands further along the same chain, and
// find returns the first one placed.
FieldIndex::FieldIndex(const std::vector<std::string>& names) : names_(names), slots_(kSlots, 0) {
  for (size_t i = 0; i < names_.size(); ++i) {
    size_t slot = hash(names_[i]);
    while (slots_[slot] != 0) slot = (slot + 1) & (kSlots - 1);
    slots_[slot] = static_cast<int>(i) + 1;
  }
}

size_t FieldIndex::hash(const std::string& name) {
  // The hash is seeded with the length and multiplied by 31 per byte; the mask keeps it below
  // kSlots only because kSlots is a power of two.
  size_t h = name.size();
  for (char c : name) h = h * 31 + static_cast<unsigned char>(c);
  return h & (kSlots - 1);
}

int FieldIndex::find(const std::string& name) const {
  // Insertion never leaves a gap inside a chain, so the first empty slot proves the name absent;
  // entries hold position + 1.
  for (size_t slot = hash(name);; slot = (slot + 1) & (kSlots - 1)) {
    const int entry = slots_[slot];
    if (entry == 0) return -1;
    if (names_[static_cast<size_t>(entry - 1)] == name) return entry - 1;
  }
}

int MemoryRow::index(const std::string& name) const {
  const int i = names_->find(name);
  // An unknown name throws here, while hasField only answers false.
  if (i < 0) throw std::logic_error("unknown field: " + name);
  return i;
}

const Value& MemoryRow::value(const std::string& name) const { return values_[static_cast<size_t>(index(name))]; }

void MemoryRow::setValue(const std::string& name, const Value& v) { values_[static_cast<size_t>(index(name))] = v; }

std::string CellField(int column) {
  if (column == kSequenceCell) return "Sprachenfolge";
  if (column == kBeginGradeCell) return "FS_BeginnJg";
  return column == kAbiturCell ? "AbiturFach" : vocab::HalfYearColumn("Kursart_", column);
}

std::string CellColumnCode(int column) {
  if (column == kAbiturCell) return "AF";
  if (column == kSequenceCell || column == kBeginGradeCell) return CellField(column);
  return vocab::kHalfYears[column - 1].code;
}

MemoryPlan MemoryPlan::FromLoaded(MainController& main, const TKestaMessenger& katalog) {
  TDM& dm = main.Data();
  MemoryPlan plan;
  plan.shared_ = std::make_shared<Shared>();
  Shared& s = *plan.shared_;
  s.schulform = dm.Schulform();
  s.upperGrades = dm.UpperSecondaryBeginGrades();
  s.zkBeginnGE = dm.School("ZK_Beginn_GE");
  s.zkBeginnSW = dm.School("ZK_Beginn_SW");
  s.dateimodus = dm.Dateimodus;
  s.erlaubteHalbjahre = dm.ErlaubteHalbjahre;
  s.fsNurMitSF = dm.School("FS_NurMitSF") == "J";
  // The student's facts and the scope are read once; later scope changes in the controller do not
  // reach this plan.
  s.student = ReadStudentFacts(dm, main.currentStudentId);
  s.scope = main.Checks().Scope();
  for (const auto& entry : vocab::LanguageSequenceList()) s.sequenceCodes.push_back(entry.first);
  for (const auto& entry : dm.BeginGrades.entries()) s.beginGradeCodes.push_back(entry.first);
  // Built without a connection, so checks on it write nothing to the file.
  s.pruefer = std::make_unique<TAbiturBelegPruefer>(nullptr, s.schulform, katalog);
  if (const TAbiturBelegPruefer* loaded = main.Checks().Pruefer()) {
    // The school's language offers come from the file, which this checker does not read.
    s.pruefer->SetSprachAngebot(loaded->Plan().FSAngebotQ4, loaded->Plan().FSAngebotQ1, loaded->Plan().FSAngebotEF);
  }

  // The plan starts from what the file holds, not from check rows something has written behind.
  if (!dm.CheckRowsCurrent(main.currentStudentId)) dm.RequeryCheckRows();
  Dataset& rows = dm.qrySF_Pruefen;
  // One FieldIndex serves every row of the plan and of its copies.
  auto names = std::make_shared<const FieldIndex>(rows.fieldNames());
  for (rows.first(); !rows.eof(); rows.next()) {
    std::vector<Value> values;
    for (const std::string& name : rows.fieldNames()) values.push_back(rows.value(name));
    plan.rows_.push_back(std::make_shared<const MemoryRow>(names, std::move(values)));
    // Each MemoryRow is paired with the CheckRow read from it at the same place; post keeps both
    // vectors in step.
    plan.checkRows_.push_back(std::make_shared<const CheckRow>(ReadCheckRow(*plan.rows_.back())));
  }
  // The query's cursor is put back on its first row.
  rows.first();
  plan.kombi_ = dm.NMFachKombi;
  plan.profil_ = dm.Schulprofil;
  // On this first call cellInputs_ is empty, so every row's states are computed.
  plan.rebuildCellStates();
  plan.check();
  if (main.verifyCaches) VerifyMemoryPlan(main, plan);
  return plan;
}

const std::string& MemoryPlan::Schulform() const { return shared_->schulform; }

const std::string& MemoryPlan::PruefOrdnung() const { return shared_->student.pruefOrdnung; }

int MemoryPlan::RowOf(const std::string& fachKrz) const {
  // Linear search; the first row with that subject code wins.
  for (int i = 0; i < RowCount(); ++i)
    if (Row(i).asString("FachKrz") == fachKrz) return i;
  return -1;
}

std::string MemoryPlan::Cell(int row, int column) const { return Row(row).asString(CellField(column)); }

bool MemoryPlan::Locked(int row, int column) const {
  // Columns 1..6 map to their course-type column, 7..9 to the Abitur, sequence and begin-grade
  // columns.
  const GridColumn c = column == kAbiturCell       ? GridColumn::AbiturFach
                       : column == kSequenceCell   ? GridColumn::Sprachenfolge
                       : column == kBeginGradeCell ? GridColumn::BeginnJg
                                                   : CourseTypeColumn(column);
  return CellLocked(grid_, Row(row).asString("FachKrz"), c);
}

bool MemoryPlan::Frozen(int row, int column) const {
  if (Locked(row, column)) return true;
  // Only half-year cells have points; columns from kAbiturCell on are frozen only when locked.
  if (column >= kAbiturCell) return false;
  const TZellZustand* cell = grid_.Zelle(Row(row).asString("FachKrz"), vocab::OfferedColumn(column));
  return cell && cell->PunkteVorhanden && cell->PunkteGesperrt;
}

int MemoryPlan::Unoffered() const {
  const Shared& s = *shared_;
  OfferContext ctx{s.schulform, s.upperGrades, kombi_, profil_, s.zkBeginnGE, s.zkBeginnSW, abiNummern_};
  // Whether a click can put the stored text into a cell with this offer.
  auto offers = [](const std::string& offer, const std::string& v, bool mayBeAdvanced) {
    // The stored text becomes one offer letter: the advanced and supplementary types give L and Z,
    // anything else its first character. L also needs a row that allows an advanced course
    // (AF12_Moegl not "N").
    const char entry = v == vocab::kAdvanced ? 'L' : v == vocab::kSupplementary ? 'Z' : v[0];
    return offer.find(entry) != std::string::npos && (entry != 'L' || mayBeAdvanced);
  };
  int count = 0;
  for (const auto& row : rows_) {
    const bool mayBeAdvanced = row->asString("AF12_Moegl") != "N";
    const std::string q1 = row->asString("Kursart_Q1");
    for (int c = 1; c <= 6; ++c) {
      const std::string v = row->asString(CellField(c));
      // Empty cells never count, nor an advanced course in Q1.2 to Q2.2 when Q1.1 already holds
      // one.
      if (v.empty() || (c > 3 && v == vocab::kAdvanced && q1 == vocab::kAdvanced)) continue;
      std::string offer;
      if (!CourseTypeOffer(*row, c, ctx, offer)) offer = "L";  // Q2.2 after an advanced course in Q2.1
      // Example: G against offer "GS" adds 0; the advanced type against offer "GL" adds 1 when
      // AF12_Moegl is "N".
      count += !offers(offer, v, mayBeAdvanced);
    }
    const std::string abitur = row->asString("AbiturFach");
    if (!abitur.empty()) count += !offers(AbiturOffer(*row, ctx), abitur, true);
  }
  return count;
}

bool MemoryPlan::Click(int row, int column) {
  // A locked cell is refused before anything is copied, so the plan stays exactly as it was.
  if (Locked(row, column)) return false;
  const Shared& s = *shared_;
  OfferContext ctx{s.schulform, s.upperGrades, kombi_, profil_, s.zkBeginnGE, s.zkBeginnSW, abiNummern_};
  EditBuffer edit(*this, *rows_[static_cast<size_t>(row)]);
  if (column == kAbiturCell) {
    StepValue(edit, "AbiturFach", AbiturOffer(edit, ctx));
  } else {
    // The combination rules and profile answer offers for the column their cursor points to, so it
    // is moved before CourseTypeOffer.
    kombi_.Spalte = column;
    profil_.Spalte = column;
    std::string offer;
    if (CourseTypeOffer(edit, column, ctx, offer))
      StepValue(edit, CellField(column), offer);
    else
      edit.setValue("Kursart_Q4", Value(vocab::kAdvanced));  // an advanced course cannot change in Q2.2
  }
  // The normalisation runs once, after the cascades, as before saving a grid row.
  edit.normalise();
  post(row, edit.row());
  return true;
}

bool MemoryPlan::Delete(int row, int column) {
  // Delete is refused in every file mode but 0 and on the Abitur cell; a begin-grade cell may be
  // cleared even when locked.
  if (shared_->dateimodus != 0 || column == kAbiturCell || (column != kBeginGradeCell && Locked(row, column)))
    return false;
  EditBuffer edit(*this, *rows_[static_cast<size_t>(row)]);
  edit.setValue(CellField(column), Value());
  edit.normalise();
  // Where the cascades of the emptied cell reach into a locked course type, the grid refuses the
  // whole Delete.
  for (int c = 1; c <= 6; ++c)
    if (c != column && Locked(row, c) && edit.row().asString(CellField(c)) != Cell(row, c)) return false;
  post(row, edit.row());
  return true;
}

bool MemoryPlan::Pick(int row, int column, const std::string& code) {
  if (Locked(row, column)) return false;
  EditBuffer edit(*this, *rows_[static_cast<size_t>(row)]);
  // The code is set as given, and the cascades and normalisation follow as for any edit.
  edit.setValue(CellField(column), Value(code));
  edit.normalise();
  post(row, edit.row());
  return true;
}

const std::vector<std::string>& MemoryPlan::PickCodes(int column) const {
  // Every column but kSequenceCell gets the begin-grade codes.
  return column == kSequenceCell ? shared_->sequenceCodes : shared_->beginGradeCodes;
}

LockCause MemoryPlan::CauseOf(int row, int column, std::string* partner) const {
  // Only frozen cells have a cause; the tests go from the row-wide reasons to the cell's own.
  if (!Frozen(row, column)) return LockCause::None;
  const RowView& r = Row(row);
  // Sequence and begin-grade cells always report the school's recording when frozen.
  if (column >= kSequenceCell) return LockCause::RecordedBySchool;
  const bool language = r.asString("IstFS") == "J";
  if (!IsBeginGradePlausible(r, shared_->upperGrades) || (language && HasSekIStatDigit(r.asString("StatistikKrz")) &&
                                                          shared_->fsNurMitSF && r.asString("Sprachenfolge").empty()))
    return LockCause::RowClosed;
  if (column == kAbiturCell) return LockCause::AbiturByCourses;
  // ErlaubteHalbjahre holds the digits of the open half-years; column 3 is open when it contains
  // '3'.
  if (shared_->erlaubteHalbjahre.find(static_cast<char>('0' + column)) == std::string::npos)
    return LockCause::HalfYearClosed;
  if (r.asString(vocab::OfferedColumn(column)) == "N") return LockCause::NotOffered;
  const std::string blocking = kombi_.SperrPartner(r.asString("FachKrz"), r.asString("StatistikKrz"), column);
  if (!blocking.empty()) {
    if (partner) *partner = blocking;
    return LockCause::Combination;
  }
  // What remains is a lock in the cell-state table without a reason above, or, when not locked,
  // points that freeze the cell.
  return Locked(row, column) ? LockCause::Other : LockCause::PointsLocked;
}

void MemoryPlan::post(int row, const MemoryRow& edited) {
  // A new row object is stored, so copies sharing the old one keep it, and rebuildCellStates sees
  // the changed pointer.
  rows_[static_cast<size_t>(row)] = std::make_shared<const MemoryRow>(edited);
  checkRows_[static_cast<size_t>(row)] = std::make_shared<const CheckRow>(ReadCheckRow(edited));
  const std::string fach = edited.asString("FachKrz");
  const std::string pattern = CoursePattern(edited);
  // The combination rules and profile take the row's new course pattern before the states are
  // rebuilt, since the other rows' masks come from them.
  kombi_.KursartenSetzen(fach, pattern, edited.asString("AF12_Moegl") == "J", edited.asString("FS_BeginnJg"));
  profil_.KursartenSetzen(fach, pattern);
  rebuildCellStates();
  check();
}

// A row's cell states depend on the row and on the lock masks that the other rows' course types
// give it through the combination rules and the school profile; a click changes one row, so
// only the rows whose row or masks changed get their states anew.
void MemoryPlan::rebuildCellStates() {
  const Shared& s = *shared_;
  const CellStateContext ctx{s.dateimodus, s.erlaubteHalbjahre, s.fsNurMitSF, s.upperGrades, kombi_, profil_};
  // When the row count differs from the grid's, all states are dropped and every row is computed
  // anew.
  if (grid_.Anzahl() != RowCount()) {
    grid_.AllesLeeren();
    cellInputs_.clear();
  }
  cellInputs_.resize(rows_.size());
  for (size_t i = 0; i < rows_.size(); ++i) {
    const std::shared_ptr<const MemoryRow>& row = rows_[i];
    const std::string fach = row->asString("FachKrz");
    CellInputs now{row, kombi_.SperrMaske(fach, row->asString("StatistikKrz")), profil_.ProfilMaske(fach)};
    CellInputs& was = cellInputs_[i];
    // The pointer test relies on post replacing each changed row; an untouched row whose masks are
    // unchanged keeps its states.
    if (was.row == now.row && was.blockMask == now.blockMask && was.profileMask == now.profileMask) continue;
    // The row's place is passed only when states were computed for it before, otherwise -1.
    ComputeRowCellStates(*row, grid_, ctx, was.row ? static_cast<int>(i) : -1);
    was = std::move(now);
  }
}

void MemoryPlan::check() {
  Shared& s = *shared_;
  // hasE2 marks any EF.2 course type and hasQ1 any Q1.1 course type, the latter only in
  // Weiterbildung; with the scope they choose the checked range.
  const bool wb = s.schulform == vocab::kWeiterbildung;
  bool hasE2 = false, hasQ1 = false;
  for (const auto& row : rows_) {
    hasE2 = hasE2 || !row->isNull("Kursart_E2");
    hasQ1 = hasQ1 || (wb && !row->isNull("Kursart_Q1"));
  }
  TAbiturBelegPruefer& p = *s.pruefer;
  std::vector<const CheckRow*> rows;
  for (const auto& row : checkRows_) rows.push_back(row.get());
  RunChecker(p, s.schulform, ChooseRange(wb, s.scope, hasE2, hasQ1), s.student, rows);
  const CheckResult& result = p.Ergebnis();
  messages_ = result.Messages;
  errors_ = 0;
  // Errors count only messages of groups B and S.
  for (const CheckMessage& m : messages_) errors_ += m.Gruppe == "B" || m.Gruppe == "S";
  for (int n = 1; n <= 6; ++n) {
    // The result's arrays are read from index 1: 1..6 are the half-years, and StundenSumme[7]
    // gives the annual hours.
    hours_[n - 1] = result.StundenSumme[n];
    counts_[n - 1] = result.KursAnzahl[n];
  }
  creditable_ = result.AnrechenbareKurse;
  annualHours_ = result.StundenSumme[7];
  // The Abitur numbers of this check feed the next offers and cascades through abiNummern_.
  abiNummern_ = p.AbiFachNummern();
}

CheckView MemoryPlan::Footer(char decimalSeparator) const {
  // The footer is built from the values kept by the last check, so no new check runs.
  CheckView view;
  view.courseCounts = counts_;
  view.hourSums = hours_;
  view.creditable = creditable_;
  view.annualHours = annualHours_;
  FillCountBoxes(view, shared_->schulform, shared_->student.pruefOrdnung, decimalSeparator);
  return view;
}

}  // namespace kesta
