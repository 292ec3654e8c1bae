/*
 * Holds the directed profile rules of TSchulprofil and answers two questions per subject from each
 * rule's six-character patterns. Laden builds two mirrored rules per row, and KursartenSetzen
 * rewrites the patterns of the rules that name a subject. ProfilMaske and ErlaubteKursarten then
 * read those patterns from the rule's first half-year through 6. Subject codes are shortened to
 * kFachBreite before every comparison.
 */
#include "check/Schulprofil.h"

namespace kesta {

using namespace kombi;

namespace {

// Neither pattern has anything but "-" from the rule's first half-year on: nothing to say.
bool OhneBelegung(const TKombiRegel& r) {
  for (int h = ErstesHalbjahr(r.Phasen); h <= 6; ++h)
    if (An(r.Muster, h) != '-' || An(r.PartnerMuster, h) != '-') return false;
  return true;
}

// Whether the pair is broken at one half-year: own character o, partner character p.
bool Teilweise(const std::string& k, const std::string& pk, char o, char p) {
  // Each case handles one pairing of required course types. With none required, the pair is broken
  // when either side is not taken. For GK/GK, own 'G' with partner '-' differ, so the pair is
  // broken.
  if (k.empty() && pk.empty()) return o == '-' || p == '-';
  if (k == "GK" && pk == "GK") return (o == 'G') != (p == 'G');
  if (k == "LK" && pk == "LK") return (o == 'L') != (p == 'L');
  if (k == "LK" && pk == "GK") return o != 'L' && p == 'G';
  if (k == "GK" && pk == "LK") return o != 'G' && p == 'L';
  // Here both conditions hold or neither does. Own 'L' with partner '-' is broken, and so is own
  // not 'L' while the partner is taken.
  if (k == "LK" && pk.empty()) return (o == 'L') == (p == '-');
  if (k.empty() && pk == "LK") return (o == '-') == (p == 'L');
  if (k == "GK" && pk.empty()) return (o == 'G') == (p == '-');
  if (k.empty() && pk == "GK") return (o == '-') == (p == 'G');
  return false;
}

// A supplementary course in Q2.1 and Q2.2 on either side releases the pair.
bool Befreit(const TKombiRegel& r) {
  auto zk = [](const std::string& m) { return An(m, 5) == 'Z' && An(m, 6) == 'Z'; };
  return zk(r.Muster) || zk(r.PartnerMuster);
}

std::string RegelBuchstaben(const TKombiRegel& r, int spalte) {
  const char k1 = Initiale(r.Kursart);
  const char k2 = Initiale(r.PartnerKursart);
  // No letters are returned when the partner has no course type or its initial never occurs in the
  // partner's pattern.
  if (k2 == ' ' || r.PartnerMuster.find(k2) == std::string::npos) return "";
  if (k1 == ' ') return "MSL";
  if (k2 != 'L' && k2 != 'G') return "";
  // An LK rule asks for "L" except in half-years 1 and 2, where it asks for "MS". For example,
  // Spalte 3 gives "L".
  if (k1 == 'L') return spalte != 1 && spalte != 2 ? "L" : "MS";
  if (k1 == 'G') return "MS";
  return "";
}

}  // namespace

void TSchulprofil::Laden(Dataset& zeilen) { Laden(KombiZeilenLesen(zeilen)); }

void TSchulprofil::Laden(const std::vector<TKombiZeile>& zeilen) {
  regeln_.clear();
  for (const TKombiZeile& z : zeilen) {
    regeln_.push_back(RegelAusZeile(z.Fach1_Krz, z.Kursart1, z.Fach2_Krz, z.Kursart2, z.Phase));
    // The mirror rule lets a lookup by Fach find the pair from either subject.
    regeln_.push_back(RegelAusZeile(z.Fach2_Krz, z.Kursart2, z.Fach1_Krz, z.Kursart1, z.Phase));
  }
}

void TSchulprofil::KursartenSetzen(const std::string& fach, const std::string& kursarten) {
  const std::string s = Kuerzen(fach, kFachBreite);
  for (TKombiRegel& r : regeln_) {
    if (r.Fach == s)
      r.Muster = MusterAbleiten(r.Muster, kursarten, true);
    else if (r.Partner == s)
      r.PartnerMuster = MusterAbleiten(r.PartnerMuster, kursarten, true);
  }
}

std::string TSchulprofil::ProfilMaske(const std::string& fach) const {
  const std::string s = Kuerzen(fach, kFachBreite);
  for (const TKombiRegel& r : regeln_) {
    if (r.Fach != s || OhneBelegung(r)) continue;
    const int c = ErstesHalbjahr(r.Phasen);
    bool teilweise = false;
    for (int h = c; h <= 6 && !teilweise; ++h)
      teilweise = Teilweise(r.Kursart, r.PartnerKursart, An(r.Muster, h), An(r.PartnerMuster, h));
    // The first broken rule without a release decides. A rule starting in half-year 1 marks all
    // six half-years; any other rule marks only 3 to 6.
    if (teilweise && !Befreit(r)) return c == 1 ? "++++++" : "--++++";
  }
  return kLeer;
}

std::string TSchulprofil::ErlaubteKursarten(const std::string& fach) const {
  const std::string s = Kuerzen(fach, kFachBreite);
  std::string ergebnis;
  for (const TKombiRegel& r : regeln_) {
    if (r.Fach != s || OhneBelegung(r)) continue;
    // A rule that requires no course type on either side ends the scan, so later rules for the
    // subject add no letters.
    if (r.Kursart.empty() && r.PartnerKursart.empty()) break;
    BuchstabenAnhaengen(ergebnis, RegelBuchstaben(r, Spalte));
  }
  return ergebnis;
}

}  // namespace kesta
