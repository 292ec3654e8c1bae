#pragma once
#include "abitur/AbiturSpalten.h"
#include "abitur/AbiturZeile.h"
#include "check/AbiturGrid.h"

namespace kesta {

// Colours of the points grid ($BBGGRR).
constexpr TFarbe kAbiGrau = 0x808080;
constexpr TFarbe kAbiGelb = 0x00FFFF;
constexpr TFarbe kAbiRot = 0x0000FF;
constexpr TFarbe kAbiHervorhebung = 0xF5FFB3;

struct TAbiZellAussehen {
  TFarbe Hintergrund = 0xFFFFFF;
  bool Fett = false;
  bool RoteSchrift = false;
};

// How a cell of grdAbi looks. zugelassen: the student's Zulassung is "J"; hervorgehoben: the
// cell is the grid's current cell.
TAbiZellAussehen ZellAussehen(const TAbiZeile& z, TAbiSpalte s, bool zugelassen, bool hervorgehoben);

// Whether an exam-result cell can be filled (a closed one is grey); false for other columns.
bool PruefungszelleOffen(const TAbiZeile& z, TAbiSpalte s, bool zugelassen);

// Whether the student may type into a cell: points of a half-year with a course whose points
// are not locked, and open exam-result cells. Every other column is read-only or calculated.
bool ZelleEditierbar(const TAbiZeile& z, TAbiSpalte s, bool zugelassen, bool punkteGesperrt);

}  // namespace kesta
