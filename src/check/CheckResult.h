#pragma once
#include <array>
#include <string>
#include <vector>

namespace kesta {

// One message row as the checker wrote it (or would have written it without a connection).
struct CheckMessage {
  std::string Code;
  std::string Text;
  std::string Gruppe;   // "B", "S", "I"; empty for a direct row
  int Sortierung = 0;   // 0 for a direct row, which has none
  bool Direkt = false;  // written without catalogue, group and sort key
};

// What one check produced. The rules fill the counts; the message writer fills the messages
// and FehlerAnzahl. Valid after TAbiturBelegPruefer::Pruefen until the next NeuePruefung.
struct CheckResult {
  std::array<int, 8> KursAnzahl{};       // slots 1..6 per half-year, 7 creditable courses
  std::array<double, 8> StundenSumme{};  // slots 1..6 per half-year, 7 half the sum of 1..6
  std::array<int, 7> AnzahlGK{};         // slots 3..6: basic or supplementary courses per Q half-year
  int AnrechenbareKurse = 0;             // creditable courses of the qualification phase
  int FehlerAnzahl = 0;                  // written messages of group "B" or "S"
  bool PhilosophieErsatz = false;        // philosophy stood in for religion in some half-year
  std::vector<CheckMessage> Messages;    // in writing order, kept also without a connection
};

// Hours cut to a whole number towards zero.
inline int GanzeStunden(double stunden) { return static_cast<int>(stunden); }

}  // namespace kesta
