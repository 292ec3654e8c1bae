#include "control/PlanSearch.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <queue>
#include <tuple>
#include <unordered_set>

#include "control/AdvancedPair.h"
#include "control/MessageScope.h"
#include "storage/Platform.h"
#include "storage/Vocabulary.h"

namespace kesta {

namespace {

using SteadyClock = std::chrono::steady_clock;

// A plan reached during the search: how it was reached from its parent and how good it is.
// Plans themselves are not kept; a node's plan is rebuilt by replaying its clicks.
struct Node {
  int parent = -1;
  std::vector<PlanMove> moves;  // from the parent
  int errors = 0;               // messages of group "B" or "S" the student can clear
  int weight = 0;               // the same, each weighed by the subjects that cause it
  int cost = 0;                 // cells that differ from the start
  int depth = 0;                // actions from the start (the clicks on one cell and the row's restoring count once)
  int lost = 0;                 // advanced-course and Abitur subjects of the start given up
  int unoffered = 0;            // cells holding a value no click gives
  double hourGap = 0;
};

// Weekly hours per half-year the rules ask for on average: EF and Q.
std::pair<double, double> hourTargets(const MemoryPlan& p) {
  if (p.Schulform() == vocab::kWeiterbildung) {
    const double t = p.PruefOrdnung() == "APO-WBK10-AG" ? 20 : 30;
    return {t, t};
  }
  return {34, 34};
}

// What the search compares plans by: the start's cells, and the better of two nodes.
class Judge {
 public:
  Judge(const MemoryPlan& start, std::vector<UnrepairableMessage> unrepairable)
      : targets_(hourTargets(start)), unrepairable_(std::move(unrepairable)) {
    for (int r = 0; r < start.RowCount(); ++r) {
      int frozenCourses = 0;
      for (int c = 1; c <= kLastCell; ++c) {
        startCells_.push_back(start.Cell(r, c));
        if (!start.Frozen(r, c)) continue;
        frozenCourses += c < kAbiturCell;
        // The Abitur cell is locked while the row's course types do not allow an Abitur subject;
        // its number then still follows the course types (a new Q1.1 clears it). It stays as it
        // is only where the course types may not change either.
        if (c != kAbiturCell || frozenCourses == 6) frozen_.emplace_back(r, c);
      }
      bool lk = false;
      for (int c = 3; c <= 6; ++c) lk = lk || start.Cell(r, c) == vocab::kAdvanced;
      startLK_.push_back(lk);
    }
  }

  const std::string& startCell(int r, int c) const { return startCells_[static_cast<size_t>(r * kLastCell + c - 1)]; }

  // Whether every cell that was frozen at the start still holds its value (a cascade may
  // reach into a cell the student cannot click).
  bool keepsFrozenCells(const MemoryPlan& p) const {
    for (const auto& [r, c] : frozen_)
      if (p.Cell(r, c) != startCells_[static_cast<size_t>(r * kLastCell + c - 1)]) return false;
    return true;
  }

  // The plan's cells joined (a key for plans already seen); fills the node's measures.
  std::string measure(const MemoryPlan& p, Node& n) const {
    std::string key;
    n.errors = repairableErrors(p);
    n.weight = 0;
    for (const CheckMessage& m : p.Messages())
      if ((m.Gruppe == "B" || m.Gruppe == "S") && !IsListed(m, unrepairable_)) n.weight += WeightOf(m, p);
    n.unoffered = p.Unoffered();
    n.cost = 0;
    n.lost = 0;
    for (int r = 0; r < p.RowCount(); ++r) {
      bool lk = false;
      for (int c = 1; c <= kLastCell; ++c) {
        const std::string v = p.Cell(r, c);
        const std::string& was = startCells_[static_cast<size_t>(r * kLastCell + c - 1)];
        key += v;
        key += '|';
        if (v != was) {
          ++n.cost;
          if (c == kAbiturCell && !was.empty()) ++n.lost;
        }
        lk = lk || (c >= 3 && c <= 6 && v == vocab::kAdvanced);
      }
      if (startLK_[static_cast<size_t>(r)] && !lk) ++n.lost;
    }
    const auto& h = p.Hours();
    n.hourGap =
        std::fabs((h[0] + h[1]) / 2 - targets_.first) + std::fabs((h[2] + h[3] + h[4] + h[5]) / 4 - targets_.second);
    return key;
  }

  // Messages of group "B" or "S" of the plan that are not among the unrepairable ones.
  int repairableErrors(const MemoryPlan& p) const {
    int n = 0;
    for (const CheckMessage& m : p.Messages()) n += (m.Gruppe == "B" || m.Gruppe == "S") && !IsListed(m, unrepairable_);
    return n;
  }

  const std::vector<UnrepairableMessage>& unrepairable() const { return unrepairable_; }

  // Fewer messages, then fewer changed cells, then fewer subjects given up, then hours nearer.
  static bool better(const Node& a, const Node& b) {
    return std::make_tuple(a.errors, a.cost, a.lost) < std::make_tuple(b.errors, b.cost, b.lost) ||
           (std::make_tuple(a.errors, a.cost, a.lost) == std::make_tuple(b.errors, b.cost, b.lost) &&
            a.hourGap < b.hourGap - 1e-9);
  }

 private:
  std::pair<double, double> targets_;
  std::vector<UnrepairableMessage> unrepairable_;
  std::vector<std::string> startCells_;  // row by row, columns 1..kLastCell
  std::vector<bool> startLK_;
  std::vector<std::pair<int, int>> frozen_;
};

// A message weighs as much as this many changed cells when choosing what to try next.
constexpr int kMessageWeight = 2;

// What to try next: the plans with the fewest changes and messages first. A change counts as
// the changed cells or the actions that made them, whichever is fewer: one click on Q1.1 sets a
// whole row, and undoing it is one click again. A cell that holds a value no click gives counts
// as one more change to come: such values are what was changed outside the grid, and putting one
// right is then tried before any other change that leaves the messages as they are.
int priorityOf(const Node& n) { return kMessageWeight * n.weight + std::min(n.cost, n.depth) + n.unoffered; }

// A node to expand: first by the moves on the cells its messages name or imply (`rest` false);
// the moves on the other cells come back later, as one more change to come (`rest` true).
struct Open {
  int priority;
  int cost;
  int node;
  bool rest = false;
  bool operator>(const Open& o) const {
    return std::tie(priority, cost, node, rest) > std::tie(o.priority, o.cost, o.node, o.rest);
  }
};

// Plans tried after the best repair so far without finding a better one, before the search
// ends. Counted in plans, so the proposal stays the same for a budget of plans tried.
constexpr long long kPatience = 10000;

class Search {
 public:
  Search(const MemoryPlan& start, const SearchSettings& settings)
      : start_(start),
        settings_(settings),
        judge_(start, FindUnrepairable(start)),
        began_(SteadyClock::now()),
        beganCpu_(platform::ThreadProcessorSeconds()) {}

  SearchResult run() {
    Node root;
    seen_.insert(judge_.measure(start_, root));
    nodes_.push_back(root);
    best_ = 0;
    open_.push({priorityOf(root), 0, 0, false});
    // Nothing the student can clear: no search at all.
    while (root.errors > 0 && !open_.empty() && !stopped()) {
      const Open top = open_.top();
      open_.pop();
      const Node& best = nodes_[static_cast<size_t>(best_)];
      if (best.errors == 0) {
        // Nothing left that promises a repaired plan with fewer changes, or nothing better came
        // up for long: the first repairs are mostly the best, and looking on costs the most.
        if (top.priority > best.cost || tried_ - repairedAt_ > kPatience) break;
        // A plan that already differs in more cells than the repair found only comes closer by
        // undoing its own changes: not worth a step.
        const Node& n = nodes_[static_cast<size_t>(top.node)];
        if (kMessageWeight * n.weight + n.cost + n.unoffered > best.cost) continue;
      }
      expand(top);
    }
    return result();
  }

 private:
  bool stopped() {
    if (timedOut_ || cancelled_) return true;
    double used = 0;
    if (settings_.maxPlans > 0) {
      used = static_cast<double>(tried_) / static_cast<double>(settings_.maxPlans);
    } else {
      const double cpu = platform::ThreadProcessorSeconds() - beganCpu_;
      const double wall = std::chrono::duration<double>(SteadyClock::now() - began_).count();
      const double wallLimit = settings_.wallSeconds > 0 ? settings_.wallSeconds : 2 * settings_.seconds;
      used = std::max(cpu / settings_.seconds, wall / wallLimit);
    }
    if (used >= 1)
      timedOut_ = true;
    else if (settings_.cancelled && settings_.cancelled())
      cancelled_ = true;
    else if (settings_.progress && ++ticks_ % 64 == 0)
      settings_.progress(used);
    return timedOut_ || cancelled_;
  }

  static void apply(MemoryPlan& plan, const PlanMove& move) {
    const int row = plan.RowOf(move.fachKrz);
    switch (move.kind) {
      case PlanMove::Kind::Click:
        for (int k = 0; k < move.clicks; ++k) plan.Click(row, move.column);
        break;
      case PlanMove::Kind::Delete:
        plan.Delete(row, move.column);
        break;
      case PlanMove::Kind::Pick:
        plan.Pick(row, move.column, move.code);
        break;
    }
  }

  MemoryPlan replay(int node) const {
    std::vector<const Node*> path;
    for (int n = node; nodes_[static_cast<size_t>(n)].parent >= 0; n = nodes_[static_cast<size_t>(n)].parent)
      path.push_back(&nodes_[static_cast<size_t>(n)]);
    MemoryPlan plan = start_;
    for (auto it = path.rbegin(); it != path.rend(); ++it)
      for (const PlanMove& move : (*it)->moves) apply(plan, move);
    return plan;
  }

  // Tries the open cells of the plan, first those the plan's messages name or imply, the others
  // when the node comes round again: one, two, … clicks until the cell comes round again, each
  // also with the row's other cells clicked back to where the student had them; Delete; the
  // picks of the sequence and begin-grade lists.
  void expand(const Open& entry) {
    const int node = entry.node;
    const bool focused = !entry.rest;
    const MemoryPlan plan = replay(node);
    const std::vector<std::vector<bool>> focus = FocusOf(plan.Messages(), plan);
    std::vector<Round> rounds;
    bool othersLeft = false;
    for (int r = 0; r < plan.RowCount(); ++r) {
      for (int c = 1; c <= kLastCell; ++c) {
        if (plan.Frozen(r, c)) continue;
        if (focus[static_cast<size_t>(r)][static_cast<size_t>(c)] != focused) {
          othersLeft = othersLeft || focused;
          continue;
        }
        bool emptied = false;
        if (c <= kAbiturCell && !tryClicks(node, plan, r, c, rounds, emptied)) return;
        // Delete gives what clicks give where the offer holds "no course"; it matters where
        // the offer does not (German and mathematics) and in the language lists.
        if (c != kAbiturCell && !emptied && !plan.Cell(r, c).empty() && !tryDelete(node, plan, r, c)) return;
        // The lists hold many codes: only where a message points to the languages.
        if (c >= kSequenceCell && focused && !tryPicks(node, plan, r, c)) return;
      }
    }
    if (focused && AboutAdvancedCourses(plan.Messages()) && !tryPairs(node, plan)) return;
    if (othersLeft) open_.push({entry.priority + 1, entry.cost, node, true});
    for (const Round& round : rounds) {
      if (stopped()) return;
      addWithRestored(node, round.plan,
                      {PlanMove::Kind::Click, fachOf(plan, round.row), round.column, round.clicks, {}}, round.row,
                      round.column);
    }
  }

  struct Round {
    int row, column, clicks;
    MemoryPlan plan;
  };

  static std::string fachOf(const MemoryPlan& plan, int r) { return plan.Row(r).asString("FachKrz"); }

  // False when the budget ran out; emptied tells whether a click left the cell empty.
  bool tryClicks(int node, const MemoryPlan& plan, int r, int c, std::vector<Round>& rounds, bool& emptied) {
    MemoryPlan tried = plan;
    const std::string first = plan.Cell(r, c);
    for (int k = 1; k <= 5; ++k) {
      if (stopped()) return false;
      if (!tried.Click(r, c)) break;
      ++tried_;
      // Round again: the cell holds its value, but the cascades on the way may have set the
      // row's other half-years and its Abitur number anew (a full round of Q1.1 does). Such
      // plans come after the single changes, which win a tie.
      if (tried.Cell(r, c) == first) {
        if (!sameRow(plan, tried, r)) rounds.push_back({r, c, k, tried});
        break;
      }
      emptied = emptied || tried.Cell(r, c).empty();
      addWithRestored(node, tried, {PlanMove::Kind::Click, fachOf(plan, r), c, k, {}}, r, c);
    }
    return true;
  }

  bool tryDelete(int node, const MemoryPlan& plan, int r, int c) {
    if (stopped()) return false;
    MemoryPlan tried = plan;
    if (!tried.Delete(r, c)) return true;
    ++tried_;
    addWithRestored(node, tried, {PlanMove::Kind::Delete, fachOf(plan, r), c, 1, {}}, r, c);
    return true;
  }

  bool tryPicks(int node, const MemoryPlan& plan, int r, int c) {
    for (const std::string& code : plan.PickCodes(c)) {
      if (code == plan.Cell(r, c) || code == "-") continue;  // "-" is what Delete does
      if (stopped()) return false;
      MemoryPlan tried = plan;
      if (!tried.Pick(r, c, code)) return true;
      ++tried_;
      add(node, tried, {{PlanMove::Kind::Pick, fachOf(plan, r), c, 1, code}});
    }
    return true;
  }

  // Each advanced course moved to each other subject in one step; such a move counts as two
  // actions, one per subject.
  bool tryPairs(int node, const MemoryPlan& plan) {
    for (int from = 0; from < plan.RowCount(); ++from) {
      if (plan.Cell(from, 3) != vocab::kAdvanced) continue;
      for (int to = 0; to < plan.RowCount(); ++to) {
        if (stopped()) return false;
        MemoryPlan tried = plan;
        std::vector<PlanMove> moves;
        if (MoveAdvancedCourse(tried, from, to, moves, tried_)) add(node, tried, moves, 2);
      }
    }
    return true;
  }

  // The plan after a move on a cell, and the same with the row's other cells clicked back to the
  // start.
  void addWithRestored(int node, const MemoryPlan& moved, const PlanMove& move, int r, int c) {
    std::vector<PlanMove> moves{move};
    add(node, moved, moves);
    MemoryPlan restored = moved;
    if (restoreRow(restored, r, c, moves)) add(node, restored, moves);
  }

  static bool sameRow(const MemoryPlan& a, const MemoryPlan& b, int r) {
    for (int c = 1; c <= kAbiturCell; ++c)
      if (a.Cell(r, c) != b.Cell(r, c)) return false;
    return true;
  }

  // Clicks the row's course-type and Abitur cells other than `kept` back to their start values
  // where the offer allows; true when any was.
  bool restoreRow(MemoryPlan& plan, int r, int kept, std::vector<PlanMove>& moves) {
    bool any = false;
    const std::string keptValue = plan.Cell(r, kept);
    for (int c = 1; c <= kAbiturCell; ++c) {
      if (c == kept || plan.Cell(r, c) == judge_.startCell(r, c) || plan.Frozen(r, c)) continue;
      MemoryPlan attempt = plan;
      int k = 1;
      for (; k <= 5; ++k) {
        if (!attempt.Click(r, c)) break;
        ++tried_;
        if (attempt.Cell(r, c) == judge_.startCell(r, c)) break;
      }
      if (attempt.Cell(r, c) != judge_.startCell(r, c) || attempt.Cell(r, kept) != keptValue) continue;
      plan = std::move(attempt);
      moves.push_back({PlanMove::Kind::Click, fachOf(plan, r), c, k, {}});
      any = true;
    }
    return any;
  }

  void add(int parent, const MemoryPlan& plan, const std::vector<PlanMove>& moves, int steps = 1) {
    if (!judge_.keepsFrozenCells(plan)) return;
    Node child;
    child.parent = parent;
    child.depth = nodes_[static_cast<size_t>(parent)].depth + steps;
    child.moves = moves;
    if (!seen_.insert(judge_.measure(plan, child)).second) return;
    nodes_.push_back(std::move(child));
    const int id = static_cast<int>(nodes_.size()) - 1;
    const Node& added = nodes_.back();
    if (Judge::better(added, nodes_[static_cast<size_t>(best_)])) {
      best_ = id;
      if (added.errors == 0) repairedAt_ = tried_;
    }
    open_.push({priorityOf(added), added.cost, id, false});
  }

  SearchResult result() const {
    SearchResult out{replay(best_)};
    out.errorsBefore = start_.Errors();
    out.unrepairable = judge_.unrepairable();
    out.timedOut = timedOut_;
    out.cancelled = cancelled_;
    out.plansTried = tried_;
    for (int n = best_; nodes_[static_cast<size_t>(n)].parent >= 0; n = nodes_[static_cast<size_t>(n)].parent) {
      const std::vector<PlanMove>& moves = nodes_[static_cast<size_t>(n)].moves;
      out.moves.insert(out.moves.begin(), moves.begin(), moves.end());
    }
    out.changes = PlanDifferences(start_, out.plan);
    out.errorsAfter = out.plan.Errors();
    out.seconds = std::chrono::duration<double>(SteadyClock::now() - began_).count();
    out.processorSeconds = platform::ThreadProcessorSeconds() - beganCpu_;
    return out;
  }

  const MemoryPlan& start_;
  const SearchSettings& settings_;
  Judge judge_;
  SteadyClock::time_point began_;
  double beganCpu_;
  std::vector<Node> nodes_;
  std::unordered_set<std::string> seen_;  // cells of every plan reached, joined
  std::priority_queue<Open, std::vector<Open>, std::greater<Open>> open_;
  int best_ = 0;
  long long tried_ = 0;
  long long repairedAt_ = 0;  // plans tried when the best repaired plan so far was found
  long long ticks_ = 0;
  bool timedOut_ = false, cancelled_ = false;
};

}  // namespace

SearchResult FindSuggestion(const MemoryPlan& start, const SearchSettings& settings) {
  return Search(start, settings).run();
}

std::vector<CellChange> PlanDifferences(const MemoryPlan& from, const MemoryPlan& to) {
  std::vector<CellChange> out;
  for (int r = 0; r < from.RowCount() && r < to.RowCount(); ++r)
    for (int c = 1; c <= kLastCell; ++c)
      if (from.Cell(r, c) != to.Cell(r, c))
        out.push_back(
            {from.Row(r).asString("FachKrz"), from.Row(r).asString("FachBez"), c, from.Cell(r, c), to.Cell(r, c)});
  return out;
}

}  // namespace kesta
