/*
 * Copies one subject row out of a dataset into a TAbiZeile and derives the row's calculated sums
 * from it; TDMB's calc hook chains the two.
 */
#include "abitur/AbiturZeile.h"

#include "abitur/Punktwerte.h"
#include "storage/Dataset.h"
#include "storage/Vocabulary.h"

namespace kesta {

namespace {

std::optional<long long> optionalInt(const Dataset& d, const char* field) {
  const Value& v = d.value(field);
  // An empty value gives nothing rather than 0, so an exam result not yet entered stays distinct
  // from a result of 0 points.
  if (v.isEmpty()) return std::nullopt;
  return v.asInt();
}

}  // namespace

TAbiZeile AbiZeileLesen(const Dataset& d) {
  TAbiZeile z;
  z.FachKrz = d.asString("FachKrz");
  z.FachBez = d.asString("FachBez");
  z.AbiturFach = static_cast<int>(d.asInt("AbiturFach", 0));
  z.Aufgabenfeld = static_cast<int>(d.asInt("Aufgabenfeld", 0));
  for (int q = 0; q < 4; ++q) {
    const int halbjahr = q + 3;
    z.Kursart[q] = d.asString(vocab::HalfYearColumn("Kursart_", halbjahr));
    z.Punkte[q] = d.asString(vocab::HalfYearColumn("Punkte_", halbjahr));
    z.Markiert[q] = d.asString(vocab::HalfYearColumn("Markiert_", halbjahr));
  }
  z.AbiPruefErgebnis = optionalInt(d, "AbiPruefErgebnis");
  z.MdlPruefErgebnis = optionalInt(d, "MdlPruefErgebnis");
  z.MdlPflichtPruefung = d.asString("MdlPflichtPruefung");
  return z;
}

TAbiSummen SummenBerechnen(const TAbiZeile& z) {
  const bool leistungskurs = z.AbiturFach == 1 || z.AbiturFach == 2;
  const bool schriftlich = z.AbiturFach >= 1 && z.AbiturFach <= 3;
  // Example: AbiturFach 1, points 12, 10, 11, 13, with Q1 and Q2 marked, gives count 4, sum 2·12 +
  // 2·10 = 44 and average 46 / 4 = 11.5. Points that are not numbers, such as "AT", count as 0.
  int anzahl = 0, punktsumme = 0, gesamt = 0;
  for (int q = 0; q < 4; ++q) {
    const int p = PunkteAlsZahl(z.Punkte[q]).value_or(0);
    if (z.IstMarkiert(q)) {
      anzahl += leistungskurs ? 2 : 1;
      punktsumme += leistungskurs ? 2 * p : p;
    }
    if (schriftlich) gesamt += p;
  }
  TAbiSummen s;
  if (gesamt > 0) s.Durchschnitt = gesamt / 4.0;
  if (anzahl > 0) s.Anzahl = anzahl;
  if (punktsumme > 0) s.Punktsumme = punktsumme;
  return s;
}

}  // namespace kesta
