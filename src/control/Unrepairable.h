#pragma once
#include <string>
#include <vector>

#include "check/CheckResult.h"

namespace kesta {

class MemoryPlan;

// A message of group "B" or "S" that no sequence of the student's own actions can clear, with
// the reason in German: which cells the school keeps as they are and why, so the student knows
// whom to ask.
struct UnrepairableMessage {
  std::string code, text, reason;
};

// The messages of the plan that the cells they depend on make unrepairable for the student:
// a cell that causes the message, or every cell that could clear it, is locked, not offered or
// fixed by the school. Only rules simple enough to be sure of are judged; the others count as
// repairable.
std::vector<UnrepairableMessage> FindUnrepairable(const MemoryPlan& plan);

// Whether the message is one of the list (by code and text).
bool IsListed(const CheckMessage& message, const std::vector<UnrepairableMessage>& list);

}  // namespace kesta
