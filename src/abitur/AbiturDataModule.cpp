/*
 * Sets up the query over one student's Abitur subject rows with two hooks: each row gets its
 * average, count and point sum from SummenBerechnen when its calculated fields are computed, and
 * each row about to be saved has its four points fields cleaned. OpenStudentRows must run before
 * rows are read. SperrungAufheben leaves the current row in edit state, so saving it passes
 * through the cleaning hook.
 */
#include "abitur/AbiturDataModule.h"

#include "abitur/AbiturZeile.h"
#include "abitur/Punktwerte.h"
#include "storage/Vocabulary.h"

namespace kesta {

namespace {

// Column name of the points field for index q (0..3), built from half-year number q + 3.
std::string punkteFeld(int q) { return vocab::HalfYearColumn("Punkte_", q + 3); }

// Restores a field's read-only flag however the block is left.
class SchreibbarSolange {
 public:
  // The flag is read before it is cleared, so the destructor restores exactly the state it found,
  // also when the loop body leaves by continue.
  SchreibbarSolange(Dataset& d, std::string feld) : d_(d), feld_(std::move(feld)), war_(d.isReadOnly(feld_)) {
    d_.setReadOnly(feld_, false);
  }
  ~SchreibbarSolange() { d_.setReadOnly(feld_, war_); }

 private:
  Dataset& d_;
  std::string feld_;
  bool war_;
};

}  // namespace

TDMB::TDMB(Connection& connection) : qryAbiFaecher(connection) {
  qryAbiFaecher.setSql(
      "select SF.*, F.Bezeichnung as FachBez, F.Leitfach as LeitfachKrz, F.Leitfach2 as Leitfach2Krz, "
      "F.StatistikKrz, F.IstSprache as IstFS, F.Unterichtssprache as USprache "
      "from ABP_SchuelerFaecher SF left join ABP_Faecher F on F.ID=SF.Fach_ID "
      "where SF.Schueler_ID=:ID order by SF.Aufgabenfeld, SF.Sortierung, SF.ID");
  qryAbiFaecher.setBaseTable("ABP_SchuelerFaecher", "ID");
  for (const char* feld : {"Durchschnitt", "Anzahl", "Punktsumme"}) qryAbiFaecher.addCalculatedField(feld);
  qryAbiFaecher.onCalcFields = [this](Dataset& d) { qryAbiFaecherCalcFields(d); };
  qryAbiFaecher.beforePost = [this](Dataset& d) { qryAbiFaecherBeforePost(d); };
}

void TDMB::OpenStudentRows(long long studentId) {
  qryAbiFaecher.close();
  qryAbiFaecher.setParam(":ID", Value(studentId));
  qryAbiFaecher.open();
  qryAbiFaecher.setReadOnly("FachKrz", true);
}

void TDMB::qryAbiFaecherCalcFields(Dataset& d) {
  const TAbiSummen s = SummenBerechnen(AbiZeileLesen(d));
  d.setValue("Durchschnitt", s.Durchschnitt ? Value(*s.Durchschnitt) : Value());
  d.setValue("Anzahl", s.Anzahl ? Value(*s.Anzahl) : Value());
  d.setValue("Punktsumme", s.Punktsumme ? Value(*s.Punktsumme) : Value());
}

void TDMB::qryAbiFaecherBeforePost(Dataset& d) {
  for (int q = 0; q < 4; ++q) {
    const std::string feld = punkteFeld(q);
    // Writable for this iteration only; a field already opened by SperrungAufheben stays writable
    // afterwards.
    SchreibbarSolange schreibbar(d, feld);
    const Value punkte = d.value(feld);
    if (punkte.isNull()) continue;
    // An empty text clears the points and unmarks the course. A text not in the Punktwerte list,
    // such as "16" or " 7", is cleared and the mark is left alone.
    if (punkte.asString().empty()) {
      d.setValue(feld, Value());
      d.setValue(vocab::HalfYearColumn("Markiert_", q + 3), Value("N"));
    } else if (!IstGueltigerPunktwert(punkte.asString())) {
      d.setValue(feld, Value());
    }
  }
}

void TDMB::SperrungAufheben(int q) {
  qryAbiFaecher.setReadOnly(punkteFeld(q), false);
  qryAbiFaecher.edit();
  qryAbiFaecher.setValue(vocab::HalfYearColumn("Aendern_", q + 3), Value("T"));
}

}  // namespace kesta
