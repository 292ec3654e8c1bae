/*
 * Drives one check of one student's course plan. The constructor reads the language offers, and
 * the setters pass the student's data into the PlanFacts plan. Pruefen classifies the subjects,
 * counts courses and runs the rule set chosen by school form and half-year. Messages go through
 * the MessageWriter, which shares the CheckResult with the rules. NeuePruefung resets that result,
 * so one checker can serve many students in turn.
 */
#include "check/AbiturBelegPruefer.h"

#include <string_view>

#include "check/EPhaseRules.h"
#include "check/GesamtlaufbahnRules.h"
#include "check/RuleHelpers.h"
#include "check/WBRules.h"
#include "check/Wochenstunden.h"
#include "storage/Dataset.h"
#include "storage/SqlText.h"

namespace kesta {

using namespace std::string_view_literals;

// writer_ takes plan_.Schulform, the form as PlanFacts keeps it, not the argument. This works
// because plan_ and ergebnis_ are declared, and so built, before writer_.
TAbiturBelegPruefer::TAbiturBelegPruefer(Connection* verbindung, const std::string& schulform,
                                         const TKestaMessenger& katalog)
    : verbindung_(verbindung), plan_(schulform), writer_(verbindung, plan_.Schulform, katalog, ergebnis_) {
  LadeSprachAngebot();
}

// All three offers are emptied first. A language joins EF only when it is offered in E1 and E2,
// joins Q1 only when also offered in Q1, and joins Q4 only when also offered in Q2, Q3 and Q4. For
// example, J in E1, E2 and Q1 but not Q3 puts it in FSAngebotEF and FSAngebotQ1 only.
void TAbiturBelegPruefer::LadeSprachAngebot() {
  SetSprachAngebot("", "", "");
  if (!verbindung_) return;
  Dataset faecher(*verbindung_);
  faecher.setSql(SqlFormat("select * from ABP_Faecher where IstSprache=%s", QuotedStr("J")));
  faecher.open();
  for (faecher.first(); !faecher.eof(); faecher.next()) {
    const auto offered = [&](const char* column) { return faecher.asString(column) == "J"sv; };
    if (!offered("E1") || !offered("E2")) continue;
    const std::string krz = faecher.asString("FachKrz");
    LAdd(plan_.FSAngebotEF, krz);
    if (!offered("Q1")) continue;
    LAdd(plan_.FSAngebotQ1, krz);
    if (offered("Q2") && offered("Q3") && offered("Q4")) LAdd(plan_.FSAngebotQ4, krz);
  }
}

void TAbiturBelegPruefer::SetSprachAngebot(const std::string& q4, const std::string& q1, const std::string& ef) {
  plan_.FSAngebotQ4 = q4;
  plan_.FSAngebotQ1 = q1;
  plan_.FSAngebotEF = ef;
}

void TAbiturBelegPruefer::NeuePruefung(const std::string& bllArt) {
  plan_.NeuePruefung(bllArt);
  // Counts, error count and philosophy flag are zeroed so a reused checker starts each student
  // from nothing.
  ergebnis_.KursAnzahl.fill(0);
  ergebnis_.StundenSumme.fill(0.0);
  ergebnis_.AnzahlGK.fill(0);
  ergebnis_.AnrechenbareKurse = 0;
  ergebnis_.FehlerAnzahl = 0;
  ergebnis_.PhilosophieErsatz = false;
}

void TAbiturBelegPruefer::SetPruefOrdnung(const std::string& pruefOrdnung) { plan_.SetPruefOrdnung(pruefOrdnung); }

void TAbiturBelegPruefer::SetPruefHalbjahr(int halbjahr) { plan_.PruefHalbjahr = halbjahr; }

void TAbiturBelegPruefer::AddFach(const SubjectInput& fach) { plan_.AddFach(fach); }

void TAbiturBelegPruefer::SetSchuelerDaten(int schuelerID, bool fs2Manuell, const std::string& lateinBeginn,
                                           bool sportattest, bool feststellungsPruefung,
                                           const std::string& bilingualSprache, const std::string& sekISprachen89,
                                           const std::string& sekISprachen57, const std::string& sekISprachen) {
  plan_.SetSchuelerDaten(schuelerID, fs2Manuell, lateinBeginn, sportattest, feststellungsPruefung, bilingualSprache,
                         sekISprachen89, sekISprachen57, sekISprachen);
}

void TAbiturBelegPruefer::SetKonfession(const std::string& konfession) { plan_.SetKonfession(konfession); }

void TAbiturBelegPruefer::Pruefen() {
  // The writer is started with the student's ID before any rule writes. Subjects are classified
  // before counting, because ZaehleKurse and the rules read the classified plan.
  writer_.Start(plan_.SchuelerID);
  plan_.KlassifiziereFaecher();
  ZaehleKurse(plan_, ergebnis_);
  // Copied from the counter so Ergebnis() still carries it after the check.
  ergebnis_.AnrechenbareKurse = plan_.Zaehler.Anrechenbar();
  RuleContext c{plan_, writer_, ergebnis_};
  // Both branches split at half-year 2: 1 and 2 get the introductory rules, 3 and above the
  // whole-course rules.
  if (plan_.Schulform == "WB"sv) {
    if (plan_.PruefHalbjahr <= 2)
      PruefeWBEPhase(c);
    else
      PruefeWBQPhase(c);
  } else {
    // Runs only for school forms other than WB, before either of their rule sets.
    plan_.MarkiereMultiFaecher();
    if (plan_.PruefHalbjahr > 2)
      PruefeGesamtlaufbahn(c);
    else
      PruefeEPhase(c);
  }
  writer_.Finish();
}

}  // namespace kesta
