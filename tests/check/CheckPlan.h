#pragma once
// Small plans for driving the checker in memory through its public calling order.
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "CatalogueCheck.h"
#include "check/AbiturBelegPruefer.h"
#include "check/KestaMessenger.h"

namespace kesta::test {

// A subject row; plan lists the six course types EF.1..Q2.2 ("-" = none) and an optional
// Abitur number, e.g. "S S LK LK LK LK 1".
inline SubjectInput Fach(const std::string& krz, const std::string& stat, const std::string& gruppe,
                         const std::string& plan) {
  SubjectInput f;
  f.FachKrz = krz;
  f.StatistikKrz = stat;
  f.Bezeichnung = "Fach " + krz;
  f.Fachgruppe = gruppe;
  f.IstSprache = "N";
  std::istringstream in(plan);
  std::string teil;
  for (int i = 0; i < 6 && in >> teil; ++i) f.Kursart[i] = teil == "-" ? "" : teil;
  if (in >> teil) f.AbiturFach = std::stoi(teil);
  return f;
}

inline SubjectInput Sprache(const std::string& krz, const std::string& stat, const std::string& plan,
                            const std::string& beginn = "") {
  SubjectInput f = Fach(krz, stat, "FS", plan);
  f.IstSprache = "J";
  f.FS_BeginnJg = beginn;
  return f;
}

inline SubjectInput Bilingual(SubjectInput f, const std::string& sprache) {
  f.Unterrichtssprache = sprache;
  return f;
}

// Everything a check needs besides the rows.
struct Plan {
  std::string schulform = "GY";
  std::string ordnung = "APO-GOSt(B)10/G8";
  int halbjahr = 1;
  std::string bll = "K";
  std::vector<SubjectInput> faecher;
  std::string angebotQ4, angebotEF;
  bool fs2Manuell = false;
  std::string lateinBeginn;
  bool sportattest = false;
  bool feststellung = false;
  std::string bilingual = "-";
  std::string sekI89, sekI57, sekI;

  // Takes the subject's row out of the plan.
  void Remove(const std::string& krz) {
    for (auto it = faecher.begin(); it != faecher.end(); ++it)
      if (it->FachKrz == krz) {
        faecher.erase(it);
        return;
      }
  }
  SubjectInput& operator[](const std::string& krz) {
    for (SubjectInput& f : faecher)
      if (f.FachKrz == krz) return f;
    throw std::out_of_range(krz);
  }
  // Gives the subject the course types of a plan notation; its Abitur number stays.
  void SetCourses(const std::string& krz, const std::string& plan) {
    SubjectInput& f = (*this)[krz];
    f.Kursart = Fach("", "", "", plan).Kursart;
  }
};

// One catalogue per school-form family, initialised once.
inline const TKestaMessenger& Katalog(const std::string& schulform) {
  static const TKestaMessenger schule = [] {
    TKestaMessenger k;
    k.Init("GY");
    return k;
  }();
  static const TKestaMessenger kolleg = [] {
    TKestaMessenger k;
    k.Init("WB");
    return k;
  }();
  return schulform == "WB" ? kolleg : schule;
}

// Runs the calling order of the main window on a checker; every rule table runs through here,
// so each of their cases also proves that its codes are in the catalogue.
inline void Pruefe(TAbiturBelegPruefer& p, const Plan& plan) {
  p.SetSprachAngebot(plan.angebotQ4, p.Plan().FSAngebotQ1, plan.angebotEF);
  p.NeuePruefung(plan.bll);
  p.SetPruefOrdnung(plan.ordnung);
  p.SetPruefHalbjahr(plan.halbjahr);
  for (const SubjectInput& f : plan.faecher) p.AddFach(f);
  p.SetSchuelerDaten(7, plan.fs2Manuell, plan.lateinBeginn, plan.sportattest, plan.feststellung, plan.bilingual,
                     plan.sekI89, plan.sekI57, plan.sekI);
  if (plan.schulform == "GY" || plan.schulform == "GE") p.SetKonfession("RK");
  p.Pruefen();
  ExpectCatalogued(p.Ergebnis(), plan.schulform, Katalog(plan.schulform));
}

// The codes of the written rows, in writing order, joined by blanks.
inline std::string Codes(const TAbiturBelegPruefer& p) {
  std::string codes;
  for (const CheckMessage& m : p.Ergebnis().Messages) codes += (codes.empty() ? "" : " ") + m.Code;
  return codes;
}

}  // namespace kesta::test
