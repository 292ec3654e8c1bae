#pragma once
#include <string>
#include <vector>

#include "check/NMFachKombiRegeln.h"

namespace kesta {

// The school profile: combinations (Typ "+") whose two subjects belong together. Tells per
// subject whether a pair is only partly taken and which course types keep it whole. Rules are
// rebuilt per student by Laden; a subject without rules is never marked or restricted.
class TSchulprofil {
 public:
  // Replaces all rules by the two directed rules ("Fach1 with Fach2", then its mirror) of every
  // row of the open dataset, in row order.
  void Laden(Dataset& zeilen);
  void Laden(const std::vector<TKombiZeile>& zeilen);

  // Gives every rule naming the subject its new pattern from the course-type initials (six
  // characters, ' ' = none).
  void KursartenSetzen(const std::string& fach, const std::string& kursarten);

  // Six characters: "++++++" (whole course) or "--++++" (qualification phase) when a profile
  // pair of the subject is only partly taken, else "------".
  std::string ProfilMaske(const std::string& fach) const;

  // The course-type letters ("M", "S", "L") the profile asks for in half-year Spalte; empty = no
  // restriction.
  std::string ErlaubteKursarten(const std::string& fach) const;

  // The directed rules in the order they were loaded.
  const std::vector<TKombiRegel>& Regeln() const { return regeln_; }

  // The half-year (1..6) whose course type the window is about to change.
  int Spalte = 0;

 private:
  std::vector<TKombiRegel> regeln_;
};

}  // namespace kesta
