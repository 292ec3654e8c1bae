#include "check/AbiturBelegPruefer.h"

#include <string_view>

namespace kesta {

using namespace std::string_view_literals;

namespace {
bool IstSprache(const FachRow& f) { return f.Fremdsprache == "+"sv; }

bool IstNeueSprache(const FachRow& f) {
  return IstSprache(f) && (f.BeginnJahrgang == "10"sv || f.BeginnJahrgang == "11"sv);
}

bool IstSekISprache(const FachRow& f) {
  if (!IstSprache(f)) return false;
  std::string beginn = f.BeginnJahrgang;
  if (!beginn.empty() && beginn[0] == '0') beginn.erase(0, 1);
  return beginn.size() == 1 && beginn[0] >= '5' && beginn[0] <= '9';
}

int OderVorgabe(int katalogStunden, int vorgabe) { return katalogStunden > 0 ? katalogStunden : vorgabe; }
}  // namespace

int TAbiturBelegPruefer::Wochenstunden(const FachRow& fach, int halbjahr) const {
  const std::string& key = fach.FachStatKrz;
  const std::string& kursart = fach.KA[halbjahr];
  const bool kurzKurs = key == "VX"sv || key == "PX"sv;

  if (Schulform != "WB"sv) {
    if (kursart == "LK"sv) return 5;
    if (kurzKurs) return 2;
    if (IstNeueSprache(fach)) return 4;
    return 3;
  }

  // Further-education college: the catalogue's hours apply where the regulation leaves room.
  if (halbjahr <= 2) {
    if (key == "D"sv || key == "M"sv) return 4;
    if (kurzKurs) return 2;
    if (halbjahr == 1 && fach.E1_WStd > 0) return fach.E1_WStd;
    if (halbjahr == 2 && fach.E2_WStd > 0) return fach.E2_WStd;
    if (IstNeueSprache(fach)) return 6;
    if (IstSekISprache(fach)) return 4;
    return 2;
  }
  if (IstNeueSprache(fach)) return OderVorgabe(fach.Q_WStd, 3);
  if (kursart.compare(0, 2, "GK") == 0) {
    if (key == "D"sv || key == "M"sv) return 3;
    if (IstSprache(fach) && fach.SprachenFolge == "1"sv) return OderVorgabe(fach.Q_WStd, 3);
    return OderVorgabe(fach.Q_WStd, 2);
  }
  if (kursart == "LK"sv) return 5;
  if (kurzKurs) return 2;
  return OderVorgabe(fach.Q_WStd, 2);
}

void TAbiturBelegPruefer::ZaehleKurse() {
  KursAnzahl.fill(0);
  StundenSumme.fill(0.0);
  AnzahlGK.fill(0);
  for (const FachRow& f : Faecher) {
    for (int n = 1; n <= 6; ++n) {
      if (f.KA[n].empty()) continue;
      // Deepening courses take time but are no course of the count; a project course that is
      // the special learning achievement is neither.
      if (f.FachStatKrz == "VX"sv) {
        StundenSumme[n] += f.WS[n];
      } else if (!(f.FachStatKrz == "PX"sv && BLLArt == "P"sv)) {
        KursAnzahl[n] += 1;
        StundenSumme[n] += f.WS[n];
      }
    }
  }
}

}  // namespace kesta

