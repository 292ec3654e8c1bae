/*
 * Turns rows of the forbidden-combination table into plain values and builds directed rules and
 * half-year patterns from them. KombiZeilenLesen copies each dataset row once. RegelAusZeile
 * shortens the codes with Kuerzen and picks the empty pattern for the phase. MusterAbleiten later
 * rewrites such a pattern from a subject's course-type initials, reading positions through An.
 */
#include "check/NMFachKombiRegeln.h"

#include "storage/Dataset.h"

namespace kesta {

std::vector<TKombiZeile> KombiZeilenLesen(Dataset& zeilen) {
  // Checked once before the loop; without both columns, both sides of every row are false.
  const bool mitFS = zeilen.hasField("IstFS1") && zeilen.hasField("IstFS2");
  std::vector<TKombiZeile> ergebnis;
  for (zeilen.first(); !zeilen.eof(); zeilen.next()) {
    TKombiZeile z;
    z.Fach1_Krz = zeilen.asString("Fach1_Krz");
    z.Fach2_Krz = zeilen.asString("Fach2_Krz");
    z.Kursart1 = zeilen.asString("Kursart1");
    z.Kursart2 = zeilen.asString("Kursart2");
    z.Phase = zeilen.asString("Phase");
    z.IstFS1 = mitFS && zeilen.asString("IstFS1") == "J";
    z.IstFS2 = mitFS && zeilen.asString("IstFS2") == "J";
    ergebnis.push_back(std::move(z));
  }
  return ergebnis;
}

namespace kombi {

std::string Kuerzen(const std::string& text, size_t zeichen) {
  size_t i = 0;
  // Counts one character per lead byte and skips the continuation bytes (10xxxxxx) after it, so a
  // multi-byte letter is never cut; e.g. "Größe" with zeichen 3 gives "Grö", four bytes.
  for (size_t gezaehlt = 0; i < text.size(); ++gezaehlt) {
    if (gezaehlt == zeichen) return text.substr(0, i);
    ++i;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
  }
  return text;
}

TKombiRegel RegelAusZeile(const std::string& fach, const std::string& kursart, const std::string& partner,
                          const std::string& partnerKursart, const std::string& phase) {
  TKombiRegel r;
  r.Fach = Kuerzen(fach, kFachBreite);
  r.Partner = Kuerzen(partner, kFachBreite);
  // Over all six half-years the course types stay empty and so match any course; every other phase
  // keeps them and marks EF.1 and EF.2 "/".
  if (phase == "E1Q4") {
    r.Muster = r.PartnerMuster = kLeer;
    r.Phasen = kAlleHalbjahre;
  } else {
    r.Kursart = Kuerzen(kursart, kKursartBreite);
    r.PartnerKursart = Kuerzen(partnerKursart, kKursartBreite);
    r.Muster = r.PartnerMuster = kLeerQ;
    r.Phasen = kQHalbjahre;
  }
  return r;
}

char An(const std::string& muster, int h) {
  if (h < 1 || h > static_cast<int>(muster.size())) return '\0';
  return muster[h - 1];
}

int ErstesHalbjahr(const std::string& phasen) { return phasen.find("E1") != std::string::npos ? 1 : 3; }

bool IstAktiv(const std::string& muster) { return muster != kLeer && muster != kLeerQ; }

char Initiale(const std::string& kursart) { return kursart.empty() ? ' ' : kursart[0]; }

void BuchstabenAnhaengen(std::string& ergebnis, const std::string& neu) {
  for (char c : neu)
    if (ergebnis.find(c) == std::string::npos) ergebnis += c;
}

std::string MusterAbleiten(const std::string& gespeichert, const std::string& initialen, bool zAlsZ) {
  std::string muster = gespeichert;
  muster.resize(6, '-');
  // Only "/" survives from the stored pattern; e.g. stored "//L---" with initials "  LGZ " and
  // zAlsZ false gives "//LG--".
  for (char& c : muster)
    if (c != '/') c = '-';
  for (int h = 1; h <= 6; ++h) {
    const char k = An(initialen, h);
    if (k == '\0' || k == ' ' || muster[h - 1] == '/') continue;
    if (k == 'L')
      muster[h - 1] = 'L';
    else if (k == 'Z')
      muster[h - 1] = zAlsZ ? 'Z' : '-';
    else
      muster[h - 1] = 'G';
  }
  return muster;
}

}  // namespace kombi
}  // namespace kesta
