#include "control/UserAction.h"

#include <exception>

#include "control/MainController.h"
#include "control/RowLocks.h"
#include "storage/FailureText.h"

namespace kesta {

namespace {

// Brings the data module and the checker back to what the file holds after a rolled-back action.
void reloadStudent(MainController& main) {
  TDM& dm = main.Data();
  const long long id = main.currentStudentId;
  if (!dm.conABP.inTransaction()) {
    try {
      // A failed COMMIT can leave the engine's transaction open although the connection let go of it.
      dm.conABP.execute("ROLLBACK");
    } catch (const std::exception&) {
      // No transaction was open: the usual case.
    }
  }
  try {
    dm.CancelSubjectRowEdit();
    const std::string fach = dm.qrySchuelerFaecher.recordCount() > 0 ? dm.qrySchuelerFaecher.asString("FachKrz") : "";
    dm.OpenStudentRows(id);
    dm.PrepareStudentChecks();
    if (!fach.empty()) dm.qrySchuelerFaecher.locate("FachKrz", Value(fach));
    ApplyRowLocks(dm);
    // The checker keeps what it loaded (the Abitur numbers in use, the counts): it checks the
    // file's rows once more, and what that check writes is rolled back.
    dm.conABP.beginTransaction();
    try {
      main.Checks().RunCheck(id);
    } catch (const std::exception&) {
      // The lists below still show what the file holds.
    }
    dm.conABP.rollback();
    dm.RefreshStudents(id);
    main.Checks().ReadMessages(id);
  } catch (const std::exception&) {
    // The file itself is unreachable; the error box of the action says why.
  }
}

}  // namespace

Outcome RunUserAction(MainController& main, const std::function<Outcome()>& action) {
  const Outcome outcome = RunUserActionUnfinished(main, action);
  if (!main.Data().conABP.inTransaction()) main.ActionFinished();
  return outcome;
}

Outcome RunUserActionUnfinished(MainController& main, const std::function<Outcome()>& action) {
  TDM& dm = main.Data();
  const std::string scope = main.Checks().Scope();
  const bool abiturTab = main.abiturTabVisible;
  Outcome outcome = Outcome::Refused;
  try {
    InTransaction(dm.conABP, [&] { outcome = action(); });
  } catch (const std::exception& e) {
    main.Checks().SetScope(scope);
    main.abiturTabVisible = abiturTab;
    reloadStudent(main);
    dm.prompter().error(FailureText(e, dm.FileName(), dm.env()));
    return Outcome::Failed;
  }
  return outcome;
}

}  // namespace kesta
