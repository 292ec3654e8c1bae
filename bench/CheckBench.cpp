// One in-memory check of a full plan of 24 subjects, as the main window runs it after every click.
#include <benchmark/benchmark.h>

#include <vector>

#include "check/AbiturBelegPruefer.h"
#include "check/KestaMessenger.h"

namespace kesta {
namespace {

// Fills one subject row and uses the short code as its Bezeichnung as well. An abi of 0 is the
// default for rows without an Abitur number.
SubjectInput Zeile(const char* krz, const char* stat, const char* gruppe, CourseTypes kurse, int abi = 0,
                   const char* sprache = "N", const char* unterricht = "") {
  SubjectInput f;
  f.FachKrz = krz;
  f.StatistikKrz = stat;
  f.Bezeichnung = krz;
  f.Fachgruppe = gruppe;
  f.IstSprache = sprache;
  f.Unterrichtssprache = unterricht;
  f.Kursart = kurse;
  f.AbiturFach = abi;
  return f;
}

// Marks the course only in the third and fourth entries and names BI as Leitfach.
SubjectInput Projektkurs() {
  SubjectInput f = Zeile("PK", "PX", "PX", {"", "", "M", "M", "", ""});
  f.Leitfach = "BI";
  return f;
}

// A G8 grammar-school student with a complete course of study.
const std::vector<SubjectInput>& VollerPlan() {
  // Builds the 24 rows once on first use; both benchmarks read the same vector.
  static const std::vector<SubjectInput> plan = [] {
    // Each CourseTypes holds six entries, and these named patterns are shared by several rows.
    const CourseTypes s6 = {"S", "S", "S", "S", "S", "S"}, lk = {"S", "S", "LK", "LK", "LK", "LK"};
    const CourseTypes m6 = {"M", "M", "M", "M", "M", "M"}, ef = {"S", "S", "", "", "", ""};
    const CourseTypes m4 = {"M", "M", "M", "M", "", ""}, zk = {"S", "S", "", "", "ZK", "ZK"};
    const CourseTypes s5 = {"S", "S", "S", "S", "S", "M"};
    return std::vector<SubjectInput>{
        Zeile("D", "D", "D", lk, 1),
        Zeile("E", "E5", "FS", s6, 3, "J"),
        Zeile("F", "F6", "FS", ef, 0, "J"),
        Zeile("S0", "S0", "FS", s6, 0, "J"),
        Zeile("L", "L6", "FS", ef, 0, "J"),
        Zeile("KU", "KU", "MS", m4),
        Zeile("MU", "MU", "MS", ef),
        Zeile("LI", "LI", "ME", {"", "", "", "", "M", "M"}),
        Zeile("GE", "GE", "GW", zk),
        Zeile("SW", "SW", "GW", s5, 4),
        Zeile("EKE", "EK", "GW", ef, 0, "N", "E"),
        Zeile("PL", "PL", "GW", m4),
        Zeile("PA", "PA", "GW", ef),
        Zeile("KR", "KR", "RE", m4),
        Zeile("M", "M", "M", lk, 2),
        Zeile("PH", "PH", "NW", s5),
        Zeile("BI", "BI", "NW", m6),
        Zeile("CH", "CH", "NW", ef),
        Zeile("IF", "IF", "WN", ef),
        Zeile("SP", "SP", "SP", m6),
        Zeile("VM", "VX", "VX", {"M", "M", "", "", "", ""}),
        Zeile("VD", "VX", "VX", {"", "", "M", "M", "", ""}),
        Projektkurs(),
        Zeile("ER", "ER", "RE", {"", "", "", "", "M", "M"}),
    };
  }();
  return plan;
}

// The catalogue, the checker and its language offer are set up once outside the timed loop. Each
// iteration starts over with NeuePruefung, sets the regulation and half-year, adds all 24 rows and
// the student data, then calls Pruefen, so the timing covers filling the checker as well as the
// check.
void EinePruefung(benchmark::State& state, int pruefHalbjahr) {
  TKestaMessenger katalog;
  katalog.Init("GY");
  TAbiturBelegPruefer pruefer(nullptr, "GY", katalog);
  pruefer.SetSprachAngebot("E;S0", "E;S0", "E;F;S0;L");
  const std::vector<SubjectInput>& plan = VollerPlan();
  for (auto _ : state) {
    pruefer.NeuePruefung("K");
    pruefer.SetPruefOrdnung("APO-GOSt(B)10/G8");
    pruefer.SetPruefHalbjahr(pruefHalbjahr);
    for (const SubjectInput& f : plan) pruefer.AddFach(f);
    pruefer.SetSchuelerDaten(1, false, "06", false, false, "-", "", "E;F;L", "E;F;L");
    pruefer.Pruefen();
    // Reading the error count keeps the check from being optimised away.
    benchmark::DoNotOptimize(pruefer.Ergebnis().FehlerAnzahl);
  }
}

// The two benchmarks differ only in the value passed to SetPruefHalbjahr: 1 here and 6 below.
void BM_PruefungEinfuehrungsphase(benchmark::State& state) { EinePruefung(state, 1); }
void BM_PruefungGesamtlaufbahn(benchmark::State& state) { EinePruefung(state, 6); }

BENCHMARK(BM_PruefungEinfuehrungsphase)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PruefungGesamtlaufbahn)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kesta
