#pragma once
#include <string>
#include <vector>

// What the forbidden-combination engine and the school profile share: the source rows of
// ABP_NichtMoeglAbiFachKombi, the directed rule, and the six-character half-year patterns.
namespace kesta {

class Dataset;

// One row of ABP_NichtMoeglAbiFachKombi as the engines read it.
struct TKombiZeile {
  std::string Fach1_Krz;
  std::string Fach2_Krz;
  std::string Kursart1;  // "LK", "GK" or empty
  std::string Kursart2;
  std::string Phase;    // "E1Q4" = all six half-years, anything else = qualification phase
  bool IstFS1 = false;  // the side is a foreign language
  bool IstFS2 = false;
};

// Reads every row of an open dataset from its first row on and leaves it after the last. IstFS1 and IstFS2 are read
// only when the dataset has such fields ("J" = yes): the planning-file table has no such columns.
std::vector<TKombiZeile> KombiZeilenLesen(Dataset& zeilen);

// A directed rule "subject with partner". Patterns hold one character per half-year 1..6:
// "/" outside the rule's phases, "-" not taken, "L" advanced course, "Z" supplementary course
// (profile only), "G" any other course.
struct TKombiRegel {
  std::string Fach;     // at most 20 characters
  std::string Kursart;  // "LK", "GK" or empty (any); at most 3 characters
  std::string Muster;
  std::string Partner;
  std::string PartnerKursart;
  std::string PartnerMuster;
  std::string Phasen;  // "E1E2Q1Q2Q3Q4" or "Q1Q2Q3Q4"
};

namespace kombi {

inline constexpr size_t kFachBreite = 20;
inline constexpr size_t kKursartBreite = 3;
inline const char* const kAlleHalbjahre = "E1E2Q1Q2Q3Q4";
inline const char* const kQHalbjahre = "Q1Q2Q3Q4";
inline const char* const kLeer = "------";
inline const char* const kLeerQ = "//----";

// The first `zeichen` characters (UTF-8 code points) of a text, as the fixed-width fields store it.
std::string Kuerzen(const std::string& text, size_t zeichen);

// The rule "Fach1 with Fach2" of a row; the mirror rule is the same call with the sides swapped.
TKombiRegel RegelAusZeile(const std::string& fach, const std::string& kursart, const std::string& partner,
                          const std::string& partnerKursart, const std::string& phase);

// The character of a pattern at half-year h (1-based); '\0' outside the text.
char An(const std::string& muster, int h);
// 1 when the phases include EF.1, else 3: the first half-year a rule looks at.
int ErstesHalbjahr(const std::string& phasen);
// Neither "------" nor "//----".
bool IstAktiv(const std::string& muster);
// First letter of a course type, ' ' when it is empty.
char Initiale(const std::string& kursart);
// Appends each letter of `neu` that `ergebnis` does not hold yet.
void BuchstabenAnhaengen(std::string& ergebnis, const std::string& neu);

// A pattern derived anew from course-type initials (one character per half-year, ' ' = none):
// "/" stays, every other position becomes "-", then "L" for "L", for "Z" "Z" (zAlsZ) or "-",
// and "G" for any other initial. Initials shorter than six characters count as blank.
std::string MusterAbleiten(const std::string& gespeichert, const std::string& initialen, bool zAlsZ);

}  // namespace kombi
}  // namespace kesta
