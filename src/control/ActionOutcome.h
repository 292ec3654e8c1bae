#pragma once

namespace kesta {

// What became of one user action of the course plan or the footer.
enum class Outcome {
  Done,     // the action was stored (one transaction) and the check ran
  Refused,  // nothing happened: a locked cell, a refused key, an answer "No", a disabled button
  Failed,   // an error box was shown; the file is as it was before the action
};

}  // namespace kesta
