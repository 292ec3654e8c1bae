#include "control/Unrepairable.h"

#include <cctype>

#include "control/MemoryPlan.h"
#include "control/MessageScope.h"
#include "storage/Vocabulary.h"

namespace kesta {

namespace {

constexpr size_t kCellsNamed = 3;  // a reason names at most this many cells

std::string nameOf(const MemoryPlan& plan, int row) {
  const std::string name = plan.Row(row).asString("FachBez");
  return name.empty() ? plan.Row(row).asString("FachKrz") : name;
}

std::string placeOf(int column) {
  return column == kAbiturCell ? "der Abiturspalte" : vocab::kHalfYears[column - 1].display;
}

// Why the school keeps the cell, as a clause that names what it would have to change.
std::string causeOf(const MemoryPlan& plan, int row, int column) {
  std::string partner;
  const LockCause cause = plan.CauseOf(row, column, &partner);
  const std::string name = nameOf(plan, row), place = placeOf(column);
  switch (cause) {
    case LockCause::RowClosed:
      return name + " ist mit dem eingetragenen Beginnjahrgang oder ohne Sprachenfolge gesperrt";
    case LockCause::HalfYearClosed:
      return "Änderungen in " + place + " sind an dieser Schule gesperrt";
    case LockCause::NotOffered:
      return name + " wird an dieser Schule in " + place + " nicht angeboten";
    case LockCause::Combination: {
      const int other = plan.RowOf(partner);
      return name + " ist an dieser Schule in " + place + " nicht zusammen mit " +
             (other >= 0 ? nameOf(plan, other) : partner) + " möglich";
    }
    case LockCause::PointsLocked:
      return "die Punkte von " + name + " in " + place + " sind festgeschrieben";
    case LockCause::AbiturByCourses:
      return "die Kursarten von " + name + " sind festgeschrieben";
    case LockCause::RecordedBySchool:
      return "die Schule hat die Sprachenfolge von " + name + " festgelegt";
    case LockCause::None:
    case LockCause::Other:
      break;
  }
  return name + " ist in " + place + " gesperrt";
}

// Whether the student can never change the cell. The Abitur number also follows the course
// types of Q1.1 to Q2.2: it is fixed only while they are.
bool keptBySchool(const MemoryPlan& plan, int row, int column) {
  if (!plan.Frozen(row, column)) return false;
  if (column != kAbiturCell) return true;
  for (int c = 3; c <= 6; ++c)
    if (!plan.Frozen(row, c)) return false;
  return true;
}

bool holds(const std::string& value, const std::string& values) {
  return !value.empty() && values.find(value[0]) != std::string::npos;
}

// "Deutsch ist in Q2.2 nicht belegt, und Deutsch wird an dieser Schule in Q2.2 nicht angeboten"
std::string cellSentence(const MemoryPlan& plan, int row, int column) {
  const std::string value = plan.Cell(row, column);
  std::string what;
  if (column == kAbiturCell)
    what = value.empty() ? nameOf(plan, row) + " ist kein Abiturfach"
                         : nameOf(plan, row) + " ist als " + value + ". Abiturfach eingetragen";
  else
    what = nameOf(plan, row) + " ist in " + placeOf(column) +
           (value.empty() ? " nicht belegt" : " als \u201E" + value + "\u201C eingetragen");
  return what + ", und " + causeOf(plan, row, column);
}

std::string joined(const std::vector<std::string>& parts) {
  std::string out;
  for (size_t i = 0; i < parts.size() && i < kCellsNamed; ++i) out += (i ? "; " : "") + parts[i];
  if (parts.size() > kCellsNamed) out += "; …";
  return out;
}

std::string sentence(std::string text) { return text + ": bitte wenden Sie sich an Ihre Beratungslehrkraft."; }

// A Need message: every row that could clear it has a frozen cell without a wanted value.
std::string needReason(const MemoryPlan& plan, const MessageScope& scope) {
  if (scope.rows.empty()) return sentence(scope.subjects + " wird an dieser Schule nicht angeboten");
  std::vector<std::string> blocked;
  for (int r : scope.rows) {
    std::string found;
    for (char c : scope.columns) {
      const int column = c - '0';
      if (keptBySchool(plan, r, column) && !holds(plan.Cell(r, column), scope.values)) {
        found = cellSentence(plan, r, column);
        break;
      }
    }
    if (found.empty()) return "";  // this row can still be completed
    blocked.push_back(found);
  }
  return sentence(joined(blocked));
}

// A Forbid message: more rows than allowed hold a causing value in a frozen cell.
std::string forbidReason(const MemoryPlan& plan, const MessageScope& scope) {
  std::vector<std::string> fixed;
  for (int r : scope.rows) {
    for (char c : scope.columns) {
      const int column = c - '0';
      if (keptBySchool(plan, r, column) && holds(plan.Cell(r, column), scope.values)) {
        fixed.push_back(cellSentence(plan, r, column));
        break;
      }
    }
  }
  if (fixed.size() <= static_cast<size_t>(scope.allowed)) return "";
  return sentence(joined(fixed));
}

// Whether a listed Need message can be cleared by no other row than `row`, and needs it in the
// column.
bool requiredOnlyThere(const std::vector<MessageScope>& listedNeeds, int row, int column) {
  for (const MessageScope& s : listedNeeds)
    if (s.rows.size() == 1 && s.rows[0] == row && s.columns.find(static_cast<char>('0' + column)) != std::string::npos)
      return true;
  return false;
}

// The subject begins after EF.1 and cannot be put right: an empty cell before its first course
// that the school keeps stays a gap, and each course after it is one a listed Need message
// requires of this subject alone, so dropping them is no way out either. "" when it can.
std::string lateBeginningCause(const MemoryPlan& plan, int row, const std::vector<MessageScope>& listedNeeds) {
  int kept = 0;
  for (int c = 1; c <= 5 && kept == 0; ++c)
    if (plan.Cell(row, c).empty() && keptBySchool(plan, row, c)) kept = c;
  if (kept == 0) return "";
  bool later = false;
  for (int c = kept + 1; c <= 6; ++c) {
    if (plan.Cell(row, c).empty()) continue;
    if (!requiredOnlyThere(listedNeeds, row, c)) return "";
    later = true;
  }
  if (!later) return "";
  return cellSentence(plan, row, kept) + "; " + nameOf(plan, row) +
         " ist danach Pflicht und kann nicht abgewählt werden";
}

// A message that only follows from listed ones: the subjects that begin after EF.1 when each of
// them is such a subject. Philosophy counts as one that cannot begin later, so the judgement
// never rests on a row the checker may have let pass.
std::string followOnReason(const MemoryPlan& plan, const CheckMessage& m,
                           const std::vector<MessageScope>& listedNeeds) {
  if (m.Code != "E1BEL_10" || listedNeeds.empty()) return "";
  const std::vector<int> rows = LateBeginnings(plan, false);
  if (rows.empty()) return "";
  std::vector<std::string> causes;
  for (int r : rows) {
    std::string cause = lateBeginningCause(plan, r, listedNeeds);
    if (cause.empty()) return "";
    causes.push_back(std::move(cause));
  }
  return sentence(joined(causes));
}

UnrepairableMessage listed(const CheckMessage& m, std::string reason) {
  reason[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(reason[0])));
  return {m.Code, m.Text, reason};
}

}  // namespace

std::vector<UnrepairableMessage> FindUnrepairable(const MemoryPlan& plan) {
  std::vector<UnrepairableMessage> out;
  std::vector<MessageScope> listedNeeds;
  std::vector<const CheckMessage*> others;
  for (const CheckMessage& m : plan.Messages()) {
    if (m.Gruppe != "B" && m.Gruppe != "S") continue;
    const MessageScope scope = ScopeOf(m, plan);
    std::string reason;
    if (scope.kind == MessageScope::Kind::Need)
      reason = needReason(plan, scope);
    else if (scope.kind == MessageScope::Kind::Forbid)
      reason = forbidReason(plan, scope);
    if (reason.empty()) {
      others.push_back(&m);
      continue;
    }
    if (scope.kind == MessageScope::Kind::Need) listedNeeds.push_back(scope);
    out.push_back(listed(m, reason));
  }
  for (const CheckMessage* m : others) {
    const std::string reason = followOnReason(plan, *m, listedNeeds);
    if (!reason.empty()) out.push_back(listed(*m, reason));
  }
  return out;
}

bool IsListed(const CheckMessage& message, const std::vector<UnrepairableMessage>& list) {
  for (const UnrepairableMessage& u : list)
    if (u.code == message.Code && u.text == message.Text) return true;
  return false;
}

}  // namespace kesta
