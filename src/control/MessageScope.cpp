#include "control/MessageScope.h"

#include <algorithm>
#include <cstring>

#include "control/MemoryPlan.h"
#include "storage/Vocabulary.h"

namespace kesta {

namespace {

using Kind = MessageScope::Kind;

constexpr const char* kAnyCourse = "MSLZ";

// Which rows a message is about, by the subject's statistic code or flags.
bool rowSelected(const std::string& selector, const RowView& row) {
  const std::string s = row.asString("StatistikKrz");
  if (selector == "ALL") return true;
  if (selector == "FS") return row.asString("IstFS") == "J";
  if (selector == "NW") return s == "PH" || s == "BI" || s == "CH";
  if (selector == "KUMU") return s == "KU" || s == "MU";
  if (selector == "RE") return vocab::IsReligionCode(s) || s == "PL";
  if (selector == "GW") return row.asString("Aufgabenfeld") == "2";
  if (selector == "GESW") return s == vocab::kHistory || s == vocab::kSocialSciences;
  return s == selector;
}

// Rules simple enough to say what clears them. School forms: "" all, "S" not the college,
// "W" the college only (the same code may mean another rule there).
struct Rule {
  const char* code;
  const char* forms;
  Kind kind;
  const char* rows;
  const char* columns;
  const char* values;
  int allowed;
  const char* subjects;
};

const Rule kRules[] = {
    {"D_1", "", Kind::Need, "D", "1", "SL", 0, "Deutsch"},
    {"D_10", "", Kind::Need, "D", "123456", kAnyCourse, 0, "Deutsch"},
    {"D_11", "S", Kind::Need, "D", "12345", "SL", 0, "Deutsch"},
    {"D_13", "W", Kind::Need, "D", "34", "SL", 0, "Deutsch"},
    {"M_1", "", Kind::Need, "M", "1", "SL", 0, "Mathematik"},
    {"M_10", "", Kind::Need, "M", "123456", kAnyCourse, 0, "Mathematik"},
    {"M_11", "S", Kind::Need, "M", "12345", "SL", 0, "Mathematik"},
    {"M_13", "W", Kind::Need, "M", "34", "SL", 0, "Mathematik"},
    {"SP_1", "S", Kind::Need, "SP", "1", kAnyCourse, 0, "Sport"},
    {"SP_10", "S", Kind::Need, "SP", "123456", kAnyCourse, 0, "Sport"},
    {"NW_1", "S", Kind::Need, "NW", "1", "SL", 0, "Physik, Chemie oder Biologie"},
    {"NW_10", "S", Kind::Need, "NW", "3456", kAnyCourse, 0, "Physik, Chemie oder Biologie"},
    {"NW_11", "S", Kind::Need, "NW", "12", "SL", 0, "Physik, Chemie oder Biologie"},
    {"KU_MU_1", "S", Kind::Need, "KUMU", "1", kAnyCourse, 0, "Kunst oder Musik"},
    {"PF_1", "S", Kind::Forbid, "PX", "1", kAnyCourse, 0, "Projektkurse"},
    {"PF_10", "", Kind::Forbid, "PX", "12", kAnyCourse, 0, "Projektkurse"},
    {"PF_11", "", Kind::Forbid, "PX", "3456", kAnyCourse, 1, "Projektkurse"},
    {"VF_1", "S", Kind::Forbid, "VX", "123456", kAnyCourse, 0, "Vertiefungskurse"},
    {"VF_12", "S", Kind::Forbid, "VX", "123456", kAnyCourse, 0, "Vertiefungskurse"},
    {"LK_11", "", Kind::Forbid, "ALL", "3456", "L", 2, "Leistungskurse"},
    {"ABI_15", "S", Kind::Forbid, "SP", "7", "13", 0, "Sport"},
    {"ABIF_13", "W", Kind::Forbid, "SP", "7", "134", 0, "Sport"},
};

// The rows other messages name, by the start of their code (the longer starts first).
struct Prefix {
  const char* start;
  const char* rows;
};
const Prefix kPrefixes[] = {
    {"KU_MU", "KUMU"}, {"FS_NW", "ALL"}, {"NW_FS", "ALL"}, {"M_NW", "ALL"}, {"SW_RE", "ALL"},
    {"LI_IV", "ALL"},  {"D_", "D"},      {"M_", "M"},      {"FS", "FS"},    {"BIL", "FS"},
    {"L_", "L"},       {"SP_", "SP"},    {"PF_", "PX"},    {"VF_", "VX"},   {"NW_", "NW"},
    {"GE_", "GE"},     {"SW_", "SW"},    {"RE_", "RE"},    {"GW_", "GW"},   {"ZK_", "GESW"},
};

bool formMatches(const char* forms, bool college) {
  return *forms == '\0' || (college ? std::strchr(forms, 'W') : std::strchr(forms, 'S')) != nullptr;
}

// The columns a message without a rule is about: the introductory phase for the codes of its
// checks (a single-digit number), the whole plan otherwise, the Abitur cell for Abitur codes.
std::string columnsOf(const std::string& code) {
  const size_t digits = code.find_first_of("0123456789");
  const bool introductory = digits != std::string::npos && code.size() - digits == 1;
  std::string columns = introductory ? "12" : "123456";
  if (code.rfind("ABI", 0) == 0 || code.rfind("LK1", 0) == 0 || code.rfind("BIL_13", 0) == 0)
    columns =
        "3456"
        "7";
  return columns;
}

void selectRows(MessageScope& scope, const std::string& selector, const MemoryPlan& plan) {
  if (selector == "ALL") return;  // about the plan as a whole
  for (int r = 0; r < plan.RowCount(); ++r)
    if (rowSelected(selector, plan.Row(r))) scope.rows.push_back(r);
}

}  // namespace

MessageScope ScopeOf(const CheckMessage& message, const MemoryPlan& plan) {
  MessageScope scope;
  const bool college = plan.Schulform() == vocab::kWeiterbildung;
  for (const Rule& rule : kRules) {
    if (message.Code != rule.code || !formMatches(rule.forms, college)) continue;
    scope.kind = rule.kind;
    scope.columns = rule.columns;
    scope.values = rule.values;
    scope.allowed = rule.allowed;
    scope.subjects = rule.subjects;
    // A Forbid rule over all rows still needs them one by one.
    if (std::strcmp(rule.rows, "ALL") == 0 && rule.kind == Kind::Forbid)
      for (int r = 0; r < plan.RowCount(); ++r) scope.rows.push_back(r);
    else
      selectRows(scope, rule.rows, plan);
    return scope;
  }
  scope.columns = columnsOf(message.Code);
  for (const Prefix& p : kPrefixes) {
    if (message.Code.rfind(p.start, 0) != 0) continue;
    selectRows(scope, p.rows, plan);
    break;
  }
  return scope;
}

namespace {

// Subjects the regulation lets begin after EF.1, and history or social sciences that are only
// a supplementary course or not taken in Q.
bool mayBeginLater(const RowView& row, bool philosophy) {
  static const char* const kLater[] = {"LI", "IV", "RE", "KR", "ER", "HR", "IR", "AR", "YR", "VX", "PX", "SP"};
  const std::string s = row.asString("StatistikKrz");
  if (philosophy && s == "PL") return true;
  for (const char* k : kLater)
    if (s == k) return true;
  if (s == vocab::kHistory || s == vocab::kSocialSciences) {
    bool q = false;
    for (int h = 3; h <= 6; ++h) q = q || !row.asString(CellField(h)).empty();
    for (int h = 3; h <= 6; ++h)
      if (row.asString(CellField(h)) == "ZK") return true;
    return !q;
  }
  return false;
}

}  // namespace

std::vector<int> LateBeginnings(const MemoryPlan& plan, bool philosophyMayBeginLater) {
  std::vector<int> out;
  for (int r = 0; r < plan.RowCount(); ++r) {
    const RowView& row = plan.Row(r);
    if (mayBeginLater(row, philosophyMayBeginLater)) continue;
    for (int h = 2; h <= 6; ++h)
      if (!row.asString(CellField(h)).empty() && row.asString(CellField(h - 1)).empty()) {
        out.push_back(r);
        break;
      }
  }
  return out;
}

int WeightOf(const CheckMessage& message, const MemoryPlan& plan) {
  if (message.Code == "E1BEL_10") return std::max(1, static_cast<int>(LateBeginnings(plan, true).size()));
  const MessageScope scope = ScopeOf(message, plan);
  if (scope.kind != Kind::Forbid) return 1;
  int rows = 0;
  for (int r : scope.rows) {
    bool causes = false;
    for (char c : scope.columns) {
      const std::string v = plan.Cell(r, c - '0');
      causes = causes || (!v.empty() && scope.values.find(v[0]) != std::string::npos);
    }
    rows += causes;
  }
  return std::max(1, rows - scope.allowed);
}

std::vector<std::vector<bool>> FocusOf(const std::vector<CheckMessage>& messages, const MemoryPlan& plan) {
  std::vector<std::vector<bool>> focus(static_cast<size_t>(plan.RowCount()), std::vector<bool>(kLastCell + 1, false));
  auto mark = [&](int r, const std::string& columns) {
    auto& row = focus[static_cast<size_t>(r)];
    for (char c : columns) row[static_cast<size_t>(c - '0')] = true;
    // A language message may be cleared by the sequence or begin grade of a language row.
    if (plan.Row(r).asString("IstFS") == "J") row[kSequenceCell] = row[kBeginGradeCell] = true;
  };
  for (const CheckMessage& m : messages) {
    if (m.Gruppe != "B" && m.Gruppe != "S") continue;
    const MessageScope scope = ScopeOf(m, plan);
    if (scope.rows.empty() && scope.kind == Kind::Other) {
      for (int r = 0; r < plan.RowCount(); ++r) {
        auto& row = focus[static_cast<size_t>(r)];
        for (char c : scope.columns) row[static_cast<size_t>(c - '0')] = true;
      }
      continue;
    }
    for (int r : scope.rows) mark(r, scope.columns);
  }
  return focus;
}

}  // namespace kesta
