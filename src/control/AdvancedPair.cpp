#include "control/AdvancedPair.h"

#include "storage/Vocabulary.h"

namespace kesta {

namespace {

constexpr int kQ1 = 3;         // the plan column of Q1.1
constexpr int kMaxClicks = 5;  // a cell's offer comes round within this many clicks

// Clicks the cell until it holds `wanted`; false, and the plan as it was, when the cell is
// frozen or never does.
bool clickTo(MemoryPlan& plan, int row, int column, const std::string& wanted, std::vector<PlanMove>& moves,
             long long& clicks) {
  if (plan.Cell(row, column) == wanted) return true;
  if (plan.Frozen(row, column)) return false;
  MemoryPlan tried = plan;
  for (int k = 1; k <= kMaxClicks; ++k) {
    ++clicks;
    if (!tried.Click(row, column)) return false;
    if (tried.Cell(row, column) == wanted) {
      moves.push_back({PlanMove::Kind::Click, plan.Row(row).asString("FachKrz"), column, k, {}});
      plan = std::move(tried);
      return true;
    }
  }
  return false;
}

}  // namespace

bool MoveAdvancedCourse(MemoryPlan& plan, int from, int to, std::vector<PlanMove>& moves, long long& clicks) {
  if (from == to || plan.Cell(from, kQ1) != vocab::kAdvanced) return false;
  if (plan.Row(to).asString("AF12_Moegl") == "N") return false;
  const std::string number = plan.Cell(from, kAbiturCell);
  // Dropping first: a third advanced course is often not offered beside two.
  if (!clickTo(plan, from, kQ1, vocab::kWritten, moves, clicks)) return false;
  if (!clickTo(plan, to, kQ1, vocab::kAdvanced, moves, clicks)) return false;
  // The number may already be taken by the advanced course the cascade gave; then the course
  // keeps the one it got.
  if (!number.empty()) clickTo(plan, to, kAbiturCell, number, moves, clicks);
  return true;
}

bool AboutAdvancedCourses(const std::vector<CheckMessage>& messages) {
  for (const CheckMessage& m : messages)
    if ((m.Gruppe == "B" || m.Gruppe == "S") && (m.Code.rfind("LK", 0) == 0 || m.Code.rfind("ABI", 0) == 0))
      return true;
  return false;
}

}  // namespace kesta
