#pragma once
#include <string>
#include <vector>

#include "check/CheckResult.h"

namespace kesta {

class MemoryPlan;

// What a message of the checker is about, as far as a repair by the student is concerned: the
// subject rows and plan columns it names or implies, and for the messages whose rule is simple
// enough, what would clear it.
struct MessageScope {
  enum class Kind {
    Other,   // no statement about clearing it: the rows and columns only order the search
    Need,    // cleared only when one of the rows holds one of `values` in each of `columns`
    Forbid,  // caused by rows holding one of `values` in one of `columns`; cleared only when no
             // more than `allowed` such rows are left
  };
  Kind kind = Kind::Other;
  std::vector<int> rows;  // rows of the plan; empty for a message about the plan as a whole
  std::string columns;    // plan columns as digits, "1".."6" the half-years, "7" the Abitur cell
  std::string values;     // first letters of course types ("MSLZ") or Abitur digits
  int allowed = 0;
  std::string subjects;  // the kind of subject in words, for a message about none the school offers
};

MessageScope ScopeOf(const CheckMessage& message, const MemoryPlan& plan);

// The rows of subjects taken in a half-year but not in the one before, which the regulation does
// not let begin after EF.1. Philosophy may begin later where it stands in for religion, which
// only the checker knows: with `philosophyMayBeginLater` false it counts as such a row.
std::vector<int> LateBeginnings(const MemoryPlan& plan, bool philosophyMayBeginLater);

// How far the plan is from clearing the message, for ordering the search: the subjects that
// cause it where that is plain to see (a subject that begins after EF.1, more courses than a
// rule allows), else 1. A message that needs several subjects put right then weighs more, and
// each one put right is a step forward.
int WeightOf(const CheckMessage& message, const MemoryPlan& plan);

// The plan columns 1..9 the messages of a plan name or imply, by row: true where a move should
// be tried first. Rows of messages about the plan as a whole count with the columns named.
std::vector<std::vector<bool>> FocusOf(const std::vector<CheckMessage>& messages, const MemoryPlan& plan);

}  // namespace kesta
