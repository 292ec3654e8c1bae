#pragma once
#include <array>
#include <optional>
#include <string>

namespace kesta {

class Dataset;

// The calculated fields of a row: empty when not above 0.
struct TAbiSummen {
  std::optional<double> Durchschnitt;
  std::optional<int> Anzahl;
  std::optional<int> Punktsumme;
};

// What the points grid shows and colours of one subject row; index 0..3 = Q1..Q4.
struct TAbiZeile {
  std::string FachKrz, FachBez;
  int AbiturFach = 0;  // 0 = not an Abitur subject
  int Aufgabenfeld = 0;
  std::array<std::string, 4> Kursart, Punkte, Markiert;
  std::optional<long long> AbiPruefErgebnis, MdlPruefErgebnis;
  std::string MdlPflichtPruefung;

  bool IstMarkiert(int q) const { return Markiert[q] == "J"; }
  // A marked course with a course type is drawn with a circle.
  bool HatKreis(int q) const { return !Kursart[q].empty() && IstMarkiert(q); }
};

// The current row of a dataset over the student's subject rows (edit buffer while editing).
TAbiZeile AbiZeileLesen(const Dataset& d);

// Average of the points of Abitur subjects 1..3 over four half-years, count and point sum of
// the marked courses; the first two Abitur subjects count twice.
TAbiSummen SummenBerechnen(const TAbiZeile& z);

}  // namespace kesta
