#pragma once
#include <functional>

#include "control/ActionOutcome.h"

namespace kesta {

class MainController;

// Runs one user action of the loaded student as one transaction, so that it is atomic on disk and
// costs one durable commit. When the action throws, the transaction is rolled back, the data
// module's working state and the student's rows, cell states and message lists are read again
// from the file, the error is shown in an error box, and the result is Outcome::Failed.
// At its end, outside any transaction, MainController::ActionFinished runs.
Outcome RunUserAction(MainController& main, const std::function<Outcome()>& action);
// The same without ActionFinished, for a caller that does more after it and then calls it itself.
Outcome RunUserActionUnfinished(MainController& main, const std::function<Outcome()>& action);

}  // namespace kesta
