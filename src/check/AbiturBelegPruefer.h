#pragma once
#include <string>

#include "check/CheckResult.h"
#include "check/KestaMessenger.h"
#include "check/MessageWriter.h"
#include "check/PlanFacts.h"

namespace kesta {

class Connection;

// The rules engine: checks one student's course choices against the exam regulation of the school
// form and writes one message row per violated rule into ABP_SchuelerFehlermeldungen.
// Calling order per check: NeuePruefung, SetPruefOrdnung, SetPruefHalbjahr, AddFach per row,
// SetSchuelerDaten, SetKonfession ("GY"/"GE"), Pruefen; then read Ergebnis().
// Without a connection nothing is read or written, but the messages and every count are still
// produced: set the language offers with SetSprachAngebot and the check runs in memory.
class TAbiturBelegPruefer {
 public:
  // verbindung may be null (no file). A school form "SB" is kept as "BK". The catalogue must
  // outlive the checker. Reads the language offers.
  TAbiturBelegPruefer(Connection* verbindung, const std::string& schulform, const TKestaMessenger& katalog);
  TAbiturBelegPruefer(const TAbiturBelegPruefer&) = delete;
  TAbiturBelegPruefer& operator=(const TAbiturBelegPruefer&) = delete;

  // Re-reads FSAngebotEF/Q1/Q4 from ABP_Faecher; without a connection only empties them.
  void LadeSprachAngebot();
  // Sets the language offers (list texts of FachKrz) without a file; kept across checks.
  void SetSprachAngebot(const std::string& q4, const std::string& q1, const std::string& ef);

  // Starts a check: empties the table, AbiFachListe, counter and result; BLL kind "P"/"E" kept,
  // anything else "K".
  void NeuePruefung(const std::string& bllArt);
  void SetPruefOrdnung(const std::string& pruefOrdnung);
  // 1, 2: introductory-phase rules; 3..6: whole course.
  void SetPruefHalbjahr(int halbjahr);
  void AddFach(const SubjectInput& fach);
  void SetSchuelerDaten(int schuelerID, bool fs2Manuell, const std::string& lateinBeginn, bool sportattest,
                        bool feststellungsPruefung, const std::string& bilingualSprache,
                        const std::string& sekISprachen89, const std::string& sekISprachen57,
                        const std::string& sekISprachen);
  void SetKonfession(const std::string& konfession);
  // Deletes the student's old message rows and runs the rule set of school form and PruefHalbjahr.
  // Database errors propagate.
  void Pruefen();

  // The Abitur-subject numbers of the loaded rows, sorted and joined ("12", "1234").
  std::string AbiFachNummern() const { return plan_.AbiFachNummern(); }
  int AnrechenbareKurse() const { return plan_.Zaehler.Anrechenbar(); }
  int AnzahlFaecherEF() const { return plan_.Zaehler.AnzahlEF; }

  // The plan as loaded, and what the last Pruefen produced.
  const PlanFacts& Plan() const { return plan_; }
  const CheckResult& Ergebnis() const { return ergebnis_; }
  const MessageWriter& Writer() const { return writer_; }

 private:
  Connection* const verbindung_;
  PlanFacts plan_;
  CheckResult ergebnis_;
  MessageWriter writer_;
};

}  // namespace kesta
