#include "check/NMFachKombi.h"

#include <array>

#include "storage/Vocabulary.h"

namespace kesta {

using namespace kombi;

namespace {

TNMRegel NMRegel(const TKombiRegel& basis, bool istSprache, bool partnerIstSprache) {
  TNMRegel r;
  static_cast<TKombiRegel&>(r) = basis;
  r.IstSprache = istSprache;
  r.PartnerIstSprache = partnerIstSprache;
  return r;
}

// A whole number written as decimal digits with an optional sign, as a begin grade is.
bool AlsZahl(const std::string& text, int& zahl) {
  const size_t ziffern = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
  if (text.size() == ziffern || text.size() - ziffern > 6) return false;
  for (size_t i = ziffern; i < text.size(); ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  zahl = std::stoi(text);
  return true;
}

void BeginnSetzen(int& beginnJg, const std::string& text) {
  if (text.empty()) {
    beginnJg = -1;
    return;
  }
  AlsZahl(text, beginnJg);
}

// Whether the rule's own subject conflicts with the partner's current pattern; GK/GK also marks
// the half-years it decides one by one.
bool Konflikt(const TNMRegel& r, std::string& maske) {
  const int a = ErstesHalbjahr(r.Phasen);
  const std::string& p = r.PartnerMuster;
  auto irgendwo = [&](auto test) {
    for (int h = a; h <= 6; ++h)
      if (test(An(p, h))) return true;
    return false;
  };
  const std::string& k = r.Kursart;
  const std::string& pk = r.PartnerKursart;
  if (k.empty() && pk.empty()) return irgendwo([](char c) { return c != '-'; });
  if (k == "GK" && pk == "GK") {
    bool konflikt = false;
    for (int h = a; h <= 6; ++h) {
      if (An(p, h) == 'G' && (h <= 2 || !r.LKMoeglich)) {
        maske[h - 1] = '+';
        konflikt = true;
      }
    }
    return konflikt;
  }
  // The partner must really be an advanced course: a subject that cannot be one is otherwise
  // blocked by a partner it is not even combined with.
  if (k == "GK" && pk == "LK") return !r.LKMoeglich && irgendwo([](char c) { return c == 'L'; });
  if (k.empty() && pk == "LK") return irgendwo([](char c) { return c == 'L'; });
  if (k.empty() && pk == "GK") return irgendwo([](char c) { return c == 'G'; });
  return false;
}

// Letters one rule allows; k1, k2 are the initials of the two course types.
std::string RegelBuchstaben(const TNMRegel& r, int spalte, int aktuelleSpalte) {
  const char k1 = Initiale(r.Kursart);
  const char k2 = Initiale(r.PartnerKursart);
  const std::string& p = r.PartnerMuster;
  if (k2 == ' ' || p.find(k2) == std::string::npos) return "";
  if (k1 == ' ') return "MSL";
  if ((k1 != 'L' && k1 != 'G') || (k2 != 'L' && k2 != 'G')) return "";
  if (spalte != 0) {
    if (An(p, spalte) != k2) return "";
    return k1 == 'L' ? "MS" : "L";
  }
  if (k1 == 'L') return "MS";
  return An(p, aktuelleSpalte) == '/' ? "MS" : "L";
}

}  // namespace

void TNMFachKombi::Laden(Dataset& zeilen) { Laden(KombiZeilenLesen(zeilen)); }

void TNMFachKombi::Laden(const std::vector<TKombiZeile>& zeilen) {
  regeln_.clear();
  for (const TKombiZeile& z : zeilen) {
    regeln_.push_back(
        NMRegel(RegelAusZeile(z.Fach1_Krz, z.Kursart1, z.Fach2_Krz, z.Kursart2, z.Phase), z.IstFS1, z.IstFS2));
    regeln_.push_back(
        NMRegel(RegelAusZeile(z.Fach2_Krz, z.Kursart2, z.Fach1_Krz, z.Kursart1, z.Phase), z.IstFS2, z.IstFS1));
  }
}

void TNMFachKombi::VerbotHinzufuegen(const std::string& fach, const std::string& fachMuster,
                                     const std::string& partnerMuster, const std::string& partner) {
  const std::string x = Kuerzen(fach, kFachBreite);
  const std::string y = Kuerzen(partner, kFachBreite);
  for (const TNMRegel& r : regeln_)
    if (r.Fach == x && r.Partner == y && r.Kursart.empty() && r.PartnerKursart.empty()) return;
  auto muster = [](std::string m) {
    m.resize(6, '-');
    return m;
  };
  TKombiRegel hin = RegelAusZeile(x, "", y, "", "E1Q4");
  hin.Muster = muster(fachMuster);
  hin.PartnerMuster = muster(partnerMuster);
  TKombiRegel zurueck = RegelAusZeile(y, "", x, "", "E1Q4");
  zurueck.Muster = hin.PartnerMuster;
  zurueck.PartnerMuster = hin.Muster;
  regeln_.push_back(NMRegel(hin, true, true));
  regeln_.push_back(NMRegel(zurueck, true, true));
}

void TNMFachKombi::KursartenSetzen(const std::string& fach, const std::string& kursarten, bool lkMoeglich,
                                   const std::string& beginnJg) {
  const std::string s = Kuerzen(fach, kFachBreite);
  for (TNMRegel& r : regeln_) {
    if (r.Fach == s) {
      r.Muster = MusterAbleiten(r.Muster, kursarten, false);
      r.LKMoeglich = lkMoeglich;
      BeginnSetzen(r.BeginnJg, beginnJg);
    } else if (r.Partner == s) {
      r.PartnerMuster = MusterAbleiten(r.PartnerMuster, kursarten, false);
      r.PartnerLKMoeglich = lkMoeglich;
      BeginnSetzen(r.PartnerBeginnJg, beginnJg);
    }
  }
}

std::string TNMFachKombi::SperrMaske(const std::string& fach, const std::string& statistikKrz) const {
  return sperren(fach, statistikKrz, nullptr);
}

std::string TNMFachKombi::SperrPartner(const std::string& fach, const std::string& statistikKrz, int halbjahr) const {
  std::array<std::string, 6> partner;
  sperren(fach, statistikKrz, &partner);
  return halbjahr >= 1 && halbjahr <= 6 ? partner[static_cast<size_t>(halbjahr - 1)] : std::string();
}

std::string TNMFachKombi::sperren(const std::string& fach, const std::string& statistikKrz,
                                  std::array<std::string, 6>* partner) const {
  const std::string s = Kuerzen(fach, kFachBreite);
  // Religion, philosophy and deepening courses are blocked only where the partner is taken.
  const bool nurBelegte =
      vocab::IsReligionCode(statistikKrz) || statistikKrz == "PL" || statistikKrz == vocab::kDeepeningCourse;
  std::string maske = kLeer;
  auto merken = [&](const std::string& vorher, const TNMRegel& r) {
    if (!partner) return;
    for (size_t i = 0; i < 6; ++i)
      if (maske[i] == '+' && vorher[i] != '+' && (*partner)[i].empty()) (*partner)[i] = r.Partner;
  };
  for (const TNMRegel& r : regeln_) {
    if (r.Fach != s) continue;
    const std::string vorher = maske;
    // A language already learnt from a recorded grade may not be begun again.
    if (r.IstSprache && r.PartnerIstSprache && r.BeginnJg < 0 && r.PartnerBeginnJg > 0) {
      maske = "++++++";
      merken(vorher, r);
      return maske;
    }
    const bool konflikt = Konflikt(r, maske);
    if (konflikt) {
      for (int h = 1; h <= 6; ++h) {
        const char p = An(r.PartnerMuster, h);
        if (p != '/' && (!nurBelegte || p != '-')) maske[h - 1] = '+';
      }
    }
    merken(vorher, r);
  }
  return maske;
}

std::string TNMFachKombi::ErlaubteKursarten(const std::string& fach, const std::string& statistikKrz,
                                            int spalte) const {
  const std::string s = Kuerzen(fach, kFachBreite);
  std::string ergebnis;
  for (const TNMRegel& r : regeln_) {
    if (r.Fach != s) continue;
    if (!IstAktiv(r.Muster) && !IstAktiv(r.PartnerMuster)) continue;
    if (r.Kursart.empty() && r.PartnerKursart.empty()) {
      // A rule over any course type ends the search: only the supplementary course of Q2 remains
      // for history and social sciences; otherwise the letters of the earlier rules stand.
      const bool zk =
          (statistikKrz == vocab::kHistory || statistikKrz == vocab::kSocialSciences) && (Spalte == 5 || Spalte == 6);
      return zk ? "Z " : ergebnis;
    }
    BuchstabenAnhaengen(ergebnis, RegelBuchstaben(r, spalte, Spalte));
  }
  return ergebnis;
}

}  // namespace kesta
