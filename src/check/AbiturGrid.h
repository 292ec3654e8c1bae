#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kesta {

// A Windows colour value: blue, green, red bytes from high to low ($BBGGRR).
using TFarbe = std::uint32_t;

struct TRgb {
  std::uint8_t Rot = 0, Gruen = 0, Blau = 0;
};

// The red, green and blue parts of a $BBGGRR colour value.
TRgb FarbeAlsRgb(TFarbe farbe);

// The five flags of one cell of the course-plan grid.
struct TZellZustand {
  bool Gesperrt = false;         // the cell may not be changed
  bool Konflikt = false;         // a conflict is recorded; only ever set until the table is emptied
  bool ProfilMarke = false;      // a profile pair is only partly taken
  bool PunkteVorhanden = false;  // E cells: points present; Q cells: the points have a lock state
  bool PunkteGesperrt = false;   // the points are locked
};

// The state of one subject row of the student.
struct TAbiGridData {
  std::string Fach;  // FachKrz
  bool IstSprache = false;
  bool FolgeGesperrt = false;   // Sprachenfolge may not be changed
  bool BeginnGesperrt = false;  // FS_BeginnJg may not be changed
  TFarbe Farbe = 0xFFFFFF;
  std::array<TZellZustand, 8> Zellen{};  // 1..6 = E1..Q4, 7 = Abitur column; 0 unused
};

// The cell states of the course-plan and points grids for the loaded student: one row per
// subject row, filled once per student and then looked up while painting.
class TAbiturGrid {
 public:
  static constexpr int AFSpalte = 7;

  // Row colour of an Aufgabenfeld; $FFFFFF for 0, 9 and anything above 11.
  static TFarbe Farbe(int aufgabenfeld);
  // "E1" 1 .. "Q4" 6, "AF" 7, any other code 0.
  static int Spaltennummer(const std::string& code);

  // Appends a row with cleared cells and makes it the cursor row. The two lock flags are taken
  // for a language row; any other row gets both set.
  void ZeileAnlegen(const std::string& fach, bool istSprache, int aufgabenfeld, bool folgeGesperrt,
                    bool beginnGesperrt);
  // Gives the row at an index the same start as ZeileAnlegen, in its place; the cursor moves there.
  void ZeileErsetzen(int index, const std::string& fach, bool istSprache, int aufgabenfeld, bool folgeGesperrt,
                     bool beginnGesperrt);
  // Removes every row; the cursor becomes -1.
  void AllesLeeren();
  // Index of the subject's row, or -1. Tries the cursor row and the row after it first; when it
  // has to scan, the last equal row wins and becomes the cursor.
  int ZeileSuchen(const std::string& fach);
  // Sets locked, profile mark, points present and points locked of one cell; conflict is only
  // ever set. Nothing happens for an unknown subject or a column code whose number is 0.
  void ZelleSetzen(const std::string& fach, const std::string& spalte, bool punkteGesperrt, bool punkteVorhanden,
                   bool profilMarke, bool konflikt, bool gesperrt);
  // Clears the points-locked flag of one cell; nothing for an unknown subject or column.
  void SperreAufheben(const std::string& fach, const std::string& spalte);

  // Number of rows.
  int Anzahl() const { return static_cast<int>(zeilen_.size()); }
  // The row at an index from ZeileSuchen; std::out_of_range for any other index.
  const TAbiGridData& Zeile(int index) const { return zeilen_.at(static_cast<size_t>(index)); }
  // The cell of a subject and column code, or null when there is none.
  const TZellZustand* Zelle(const std::string& fach, const std::string& spalte);

 private:
  TZellZustand* ZelleFinden(const std::string& fach, const std::string& spalte);

  std::vector<TAbiGridData> zeilen_;
  int cursor_ = -1;
};

}  // namespace kesta
