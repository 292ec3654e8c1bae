#pragma once
#include <string>

#include "control/GridColumns.h"

namespace kesta {

class Dataset;
class TDM;

// Why a cell of the course-plan grid is grey or locked, as one German sentence; "" when the cell
// is open. row is positioned on the subject's row (the grid's rows or the check rows). The same
// text is the cell's tooltip and the message of a refused click or key on it.
std::string CellReason(TDM& dm, const Dataset& row, GridColumn column);

// Why a click on the open Abitur cell of the row finds no number to give: the numbers its course
// types allow are held by other subjects (named), or the course types allow none. "" when a
// number is free.
std::string AbiturNumberReason(TDM& dm, const Dataset& row, const std::string& offer);

// Why the footer button "Löschen" is disabled; "" while it is enabled.
std::string ResetDisabledReason(const TDM& dm);

}  // namespace kesta
