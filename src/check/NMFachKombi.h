#pragma once
#include <array>
#include <string>
#include <vector>

#include "check/NMFachKombiRegeln.h"

namespace kesta {

// A directed forbidden rule with what the blocking needs to know about both sides.
struct TNMRegel : TKombiRegel {
  int BeginnJg = -1;  // begin grade as a foreign language, -1 = none given
  bool IstSprache = false;
  bool LKMoeglich = true;  // may be Abitur subject 1 or 2
  int PartnerBeginnJg = -1;
  bool PartnerIstSprache = false;
  bool PartnerLKMoeglich = true;
};

// The forbidden subject combinations (Typ "-") for the student being edited: which half-years
// a forbidden partner blocks and which course types a cell may still take. Rules are rebuilt per
// student by Laden; nothing is reported, a subject without rules is never restricted.
// Calling order: Laden, VerbotHinzufuegen, KursartenSetzen for every row, then the queries.
class TNMFachKombi {
 public:
  // Replaces all rules by the two directed rules ("Fach1 with Fach2", then its mirror) of every
  // row of the open dataset, in row order.
  void Laden(Dataset& zeilen);
  void Laden(const std::vector<TKombiZeile>& zeilen);

  // Adds the implicit forbidden pair "fach with partner" and its mirror, both languages, without
  // course types, over all six half-years; nothing when "fach with partner" without course types
  // exists already.
  void VerbotHinzufuegen(const std::string& fach, const std::string& fachMuster, const std::string& partnerMuster,
                         const std::string& partner);

  // Gives every rule naming the subject its new pattern from the course-type initials (six
  // characters, ' ' = none), its may-be-LK flag and, when beginnJg is a number, its begin grade;
  // an empty beginnJg means none given (-1), any other text keeps the stored grade.
  void KursartenSetzen(const std::string& fach, const std::string& kursarten, bool lkMoeglich,
                       const std::string& beginnJg);

  // Six characters, "+" = the half-year is blocked by a forbidden partner, "-" = free.
  std::string SperrMaske(const std::string& fach, const std::string& statistikKrz) const;
  // The FachKrz of the first forbidden partner that blocks half-year 1..6 of the subject; "" when
  // none does.
  std::string SperrPartner(const std::string& fach, const std::string& statistikKrz, int halbjahr) const;

  // The course-type letters ("M", "S", "L", "Z", " ") the rules still allow for the subject;
  // empty = no restriction. spalte is a half-year 1..6 to look at, or 0 for the whole pattern.
  std::string ErlaubteKursarten(const std::string& fach, const std::string& statistikKrz, int spalte) const;

  // The directed rules in the order they were loaded and added.
  const std::vector<TNMRegel>& Regeln() const { return regeln_; }

  // The half-year (1..6) whose course type the window is about to change.
  int Spalte = 0;

 private:
  // The blocking mask; with partner, also the first blocking partner of each half-year.
  std::string sperren(const std::string& fach, const std::string& statistikKrz,
                      std::array<std::string, 6>* partner) const;

  std::vector<TNMRegel> regeln_;
};

}  // namespace kesta
