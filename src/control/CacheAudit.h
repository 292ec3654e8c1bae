#pragma once
#include <stdexcept>
#include <string>

namespace kesta {

class TKestaMessenger;
class MainController;
class MemoryPlan;

// A cache of the click path that no longer says what the file says.
class CacheMismatch : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// The verifying mode's comparison, after an action and outside any transaction: reads the loaded
// student afresh and compares with it every cache the click path keeps — the check rows, the
// checker's kept rows, the student row, the cell states, the kept message rows, the kept undo
// image — and a fresh check with what the window shows and the file stores (lists, message
// rows, counts, hours, totals). Reads only: it writes nothing and moves no write count, so it
// cannot hide a fault of a later action. Throws CacheMismatch naming each difference.
void VerifyCaches(MainController& main, const TKestaMessenger& katalog);

// The same for a plan taken into memory from the loaded student: its cells and its check's
// messages must be what the file holds.
void VerifyMemoryPlan(MainController& main, const MemoryPlan& plan);

}  // namespace kesta
