#pragma once
#include <array>
#include <string>
#include <vector>

namespace kesta {

// Course types of one row in half-years 1..6 (E1..Q4), as internal codes; index 0 is E1.
using CourseTypes = std::array<std::string, 6>;

// One counting key of the qualification phase with its courses summed over all rows.
struct TKursEintrag {
  std::string Schluessel;  // counting key, at most two characters
  int Anzahl = 0;          // Q half-years with a course, over all rows of this key
  int AbiGewicht = 0;      // 2: Abitur subject 1 or 2; 1: subject 3 or 4; 0: none
};

// Counts the creditable courses of the qualification phase per counting key, so that
// variants of one subject (two religion rows, German in two courses) share one cap.
class TKursZaehler {
 public:
  std::vector<TKursEintrag> Eintraege;
  int AnzahlEF = 0;               // rows with a course in E1 or E2
  bool BLLImProjektkurs = false;  // the project course is the special learning achievement

  // Empties the entries and AnzahlEF; BLLImProjektkurs is left to the caller.
  void Leeren();
  // Adds one row. Ignored when all course types are empty, the key is "VX" or one of
  // E1..Q2 is a deepening course "VTF". Keys longer than two characters are cut to two.
  void Hinzufuegen(const std::string& schluessel, int abiturFach, const CourseTypes& kursarten);
  // Index of the entry whose key equals schluessel exactly, or -1.
  int Suche(const std::string& schluessel) const;
  // Creditable courses: capped counts per key plus literature, practical and music courses.
  int Anrechenbar() const;
};

}  // namespace kesta
