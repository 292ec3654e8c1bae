#include "check/FachListe.h"

namespace kesta {

namespace {
constexpr char kTrenner = ';';

std::string Verbinden(const std::vector<std::string>& mitglieder) {
  std::string liste;
  for (std::size_t i = 0; i < mitglieder.size(); ++i) {
    if (i > 0) liste += kTrenner;
    liste += mitglieder[i];
  }
  return liste;
}
}  // namespace

std::vector<std::string> LMitglieder(const std::string& liste) {
  std::vector<std::string> mitglieder;
  if (liste.empty()) return mitglieder;
  std::size_t start = 0;
  for (;;) {
    const std::size_t ende = liste.find(kTrenner, start);
    if (ende == std::string::npos) {
      mitglieder.push_back(liste.substr(start));
      return mitglieder;
    }
    mitglieder.push_back(liste.substr(start, ende - start));
    start = ende + 1;
  }
}

int LAnzahl(const std::string& liste) {
  if (liste.empty()) return 0;
  int anzahl = 1;
  for (char c : liste)
    if (c == kTrenner) ++anzahl;
  return anzahl;
}

std::string LElement(const std::string& liste, int i) {
  if (i < 1) return {};
  const std::vector<std::string> mitglieder = LMitglieder(liste);
  return static_cast<std::size_t>(i) <= mitglieder.size() ? mitglieder[i - 1] : std::string();
}

bool LEnthaelt(const std::string& x, const std::string& liste) {
  // Finding ";x;" in ";liste;": a run of members when x itself holds separators.
  if (x.find(kTrenner) != std::string::npos)
    return (kTrenner + liste + kTrenner).find(kTrenner + x + kTrenner) != std::string::npos;
  if (liste.empty()) return x.empty();
  return AnyMember(liste, [&x](std::string_view m) { return KrzGleich(m, x); });
}

void LAdd(std::string& liste, const std::string& x) {
  if (LEnthaelt(x, liste)) return;
  if (!liste.empty()) liste += kTrenner;
  liste += x;
}

void LRemove(std::string& liste, const std::string& x) {
  std::vector<std::string> bleiben;
  for (const std::string& m : LMitglieder(liste))
    if (m != x) bleiben.push_back(m);
  liste = Verbinden(bleiben);
}

std::string LUnion(const std::string& a, const std::string& b) {
  std::string ergebnis = a;
  for (const std::string& m : LMitglieder(b)) LAdd(ergebnis, m);
  return ergebnis;
}

std::string LSchnitt(const std::string& a, const std::string& b) {
  std::vector<std::string> bleiben;
  for (const std::string& m : LMitglieder(a))
    if (LEnthaelt(m, b)) bleiben.push_back(m);
  return Verbinden(bleiben);
}

std::string LOhne(const std::string& a, const std::string& b) {
  std::vector<std::string> bleiben;
  for (const std::string& m : LMitglieder(a))
    if (!LEnthaelt(m, b)) bleiben.push_back(m);
  return Verbinden(bleiben);
}

std::string UnionOf(std::initializer_list<std::string> listen) {
  std::string result;
  for (const std::string& l : listen) result = LUnion(result, l);
  return result;
}

}  // namespace kesta
