#include "control/PlanSearch.h"

#include <chrono>
#include <cmath>
#include <queue>
#include <tuple>
#include <unordered_set>

#include "storage/Platform.h"
#include "storage/Vocabulary.h"

namespace kesta {

namespace {

using SteadyClock = std::chrono::steady_clock;

// Processor seconds the calling thread has used.
double threadSeconds() { return platform::ThreadProcessorSeconds(); }

// A plan reached during the search: how it was reached from its parent and how good it is.
// Plans themselves are not kept; a node's plan is rebuilt by replaying its clicks.
struct Node {
  int parent = -1;
  std::vector<PlanClick> moves;  // from the parent
  int errors = 0;
  int cost = 0;       // cells that differ from the start
  int lost = 0;       // advanced-course and Abitur subjects of the start given up
  int unoffered = 0;  // cells holding a value no click gives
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
  explicit Judge(const MemoryPlan& start) : targets_(hourTargets(start)) {
    for (int r = 0; r < start.RowCount(); ++r) {
      int frozenCourses = 0;
      for (int c = 1; c <= kAbiturCell; ++c) {
        startCells_.push_back(start.Cell(r, c));
        if (!start.Frozen(r, c)) continue;
        frozenCourses += c < kAbiturCell;
        // The Abitur cell is locked while the row's course types do not allow an Abitur subject;
        // its number then still follows the course types (a new Q1.1 clears it). It stays as it
        // is only where the course types may not change either.
        if (c < kAbiturCell || frozenCourses == 6) frozen_.emplace_back(r, c);
      }
      bool lk = false;
      for (int c = 3; c <= 6; ++c) lk = lk || start.Cell(r, c) == vocab::kAdvanced;
      startLK_.push_back(lk);
    }
  }

  const std::string& startCell(int r, int c) const { return startCells_[static_cast<size_t>(r * kAbiturCell + c - 1)]; }

  // Whether every cell that was frozen at the start still holds its value (a cascade may
  // reach into a cell the student cannot click).
  bool keepsFrozenCells(const MemoryPlan& p) const {
    for (const auto& [r, c] : frozen_)
      if (p.Cell(r, c) != startCells_[static_cast<size_t>(r * kAbiturCell + c - 1)]) return false;
    return true;
  }

  // The plan's cells joined (a key for plans already seen); fills the node's measures.
  std::string measure(const MemoryPlan& p, Node& n) const {
    std::string key;
    n.errors = p.Errors();
    n.unoffered = p.Unoffered();
    n.cost = 0;
    n.lost = 0;
    for (int r = 0; r < p.RowCount(); ++r) {
      bool lk = false;
      for (int c = 1; c <= kAbiturCell; ++c) {
        const std::string v = p.Cell(r, c);
        const std::string& was = startCells_[static_cast<size_t>(r * kAbiturCell + c - 1)];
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

  // Fewer messages, then fewer changed cells, then fewer subjects given up, then hours nearer.
  static bool better(const Node& a, const Node& b) {
    return std::make_tuple(a.errors, a.cost, a.lost) < std::make_tuple(b.errors, b.cost, b.lost) ||
           (std::make_tuple(a.errors, a.cost, a.lost) == std::make_tuple(b.errors, b.cost, b.lost) &&
            a.hourGap < b.hourGap - 1e-9);
  }

 private:
  std::pair<double, double> targets_;
  std::vector<std::string> startCells_;
  std::vector<bool> startLK_;
  std::vector<std::pair<int, int>> frozen_;
};

// A message weighs as much as this many changed cells when choosing what to try next.
constexpr int kMessageWeight = 2;

// What to try next: the plans with the fewest changes and messages first. A cell that holds
// a value no click gives counts as one more change to come: such values are what was changed
// outside the grid, and putting one right is then tried before any other change that leaves
// the messages as they are.
int priorityOf(const Node& n) { return kMessageWeight * n.errors + n.cost + n.unoffered; }

struct Open {
  int priority;
  int cost;
  int node;
  bool operator>(const Open& o) const { return std::tie(priority, cost, node) > std::tie(o.priority, o.cost, o.node); }
};

class Search {
 public:
  Search(const MemoryPlan& start, const SearchSettings& settings)
      : start_(start), settings_(settings), judge_(start), began_(SteadyClock::now()), beganCpu_(threadSeconds()) {}

  SearchResult run() {
    Node root;
    seen_.insert(judge_.measure(start_, root));
    nodes_.push_back(root);
    best_ = 0;
    open_.push({priorityOf(root), 0, 0});
    while (!open_.empty() && !stopped()) {
      const Open top = open_.top();
      open_.pop();
      const Node& best = nodes_[static_cast<size_t>(best_)];
      // Nothing left that promises a repaired plan with fewer changes.
      if (best.errors == 0 && top.priority > best.cost) break;
      expand(top.node);
    }
    return result();
  }

 private:
  bool stopped() {
    if (timedOut_ || cancelled_) return true;
    const double used = settings_.processorTime ? threadSeconds() - beganCpu_
                                                : std::chrono::duration<double>(SteadyClock::now() - began_).count();
    if (used >= settings_.seconds)
      timedOut_ = true;
    else if (settings_.cancelled && settings_.cancelled())
      cancelled_ = true;
    else if (settings_.progress && ++ticks_ % 64 == 0)
      settings_.progress(used / settings_.seconds);
    return timedOut_ || cancelled_;
  }

  MemoryPlan replay(int node) const {
    std::vector<const Node*> path;
    for (int n = node; nodes_[static_cast<size_t>(n)].parent >= 0; n = nodes_[static_cast<size_t>(n)].parent)
      path.push_back(&nodes_[static_cast<size_t>(n)]);
    MemoryPlan plan = start_;
    for (auto it = path.rbegin(); it != path.rend(); ++it)
      for (const PlanClick& move : (*it)->moves)
        for (int k = 0; k < move.clicks; ++k) plan.Click(plan.RowOf(move.fachKrz), move.column);
    return plan;
  }

  // Tries every cell of the plan: one, two, … clicks until the cell comes round again; each
  // also with the row's other cells clicked back to where the student had them, as far as the
  // cascades of the first click took them away.
  void expand(int node) {
    const MemoryPlan plan = replay(node);
    std::vector<Round> rounds;
    for (int r = 0; r < plan.RowCount(); ++r) {
      for (int c = 1; c <= kAbiturCell; ++c) {
        if (plan.Frozen(r, c)) continue;
        MemoryPlan tried = plan;
        const std::string first = plan.Cell(r, c);
        for (int k = 1; k <= 5; ++k) {
          if (stopped()) return;
          if (!tried.Click(r, c)) break;
          ++tried_;
          // Round again: the cell holds its value, but the cascades on the way may have set the
          // row's other half-years and its Abitur number anew (a full round of Q1.1 does). Such
          // plans come after the single changes, which win a tie.
          if (tried.Cell(r, c) == first) {
            if (!sameRow(plan, tried, r)) rounds.push_back({r, c, k, tried});
            break;
          }
          addWithRestored(node, tried, r, c, k);
        }
      }
    }
    for (const Round& round : rounds) {
      if (stopped()) return;
      addWithRestored(node, round.plan, round.row, round.column, round.clicks);
    }
  }

  struct Round {
    int row, column, clicks;
    MemoryPlan plan;
  };

  // The plan after `clicks` clicks on a cell, and the same with the row's other cells clicked
  // back to the start.
  void addWithRestored(int node, const MemoryPlan& clicked, int r, int c, int clicks) {
    std::vector<PlanClick> moves{{clicked.Row(r).asString("FachKrz"), c, clicks}};
    add(node, clicked, moves);
    MemoryPlan restored = clicked;
    if (restoreRow(restored, r, c, moves)) add(node, restored, moves);
  }

  static bool sameRow(const MemoryPlan& a, const MemoryPlan& b, int r) {
    for (int c = 1; c <= kAbiturCell; ++c)
      if (a.Cell(r, c) != b.Cell(r, c)) return false;
    return true;
  }

  // Clicks the row's cells other than `kept` back to their start values where the offer allows;
  // true when any was.
  bool restoreRow(MemoryPlan& plan, int r, int kept, std::vector<PlanClick>& moves) {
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
      moves.push_back({plan.Row(r).asString("FachKrz"), c, k});
      any = true;
    }
    return any;
  }

  void add(int parent, const MemoryPlan& plan, const std::vector<PlanClick>& moves) {
    if (!judge_.keepsFrozenCells(plan)) return;
    Node child;
    child.parent = parent;
    child.moves = moves;
    if (!seen_.insert(judge_.measure(plan, child)).second) return;
    nodes_.push_back(std::move(child));
    const int id = static_cast<int>(nodes_.size()) - 1;
    const Node& added = nodes_.back();
    if (Judge::better(added, nodes_[static_cast<size_t>(best_)])) best_ = id;
    open_.push({priorityOf(added), added.cost, id});
  }

  SearchResult result() const {
    SearchResult out{replay(best_), {}, {}, start_.Errors(), 0, timedOut_, cancelled_, tried_, 0};
    for (int n = best_; nodes_[static_cast<size_t>(n)].parent >= 0; n = nodes_[static_cast<size_t>(n)].parent) {
      const std::vector<PlanClick>& moves = nodes_[static_cast<size_t>(n)].moves;
      out.clicks.insert(out.clicks.begin(), moves.begin(), moves.end());
    }
    out.changes = PlanDifferences(start_, out.plan);
    out.errorsAfter = out.plan.Errors();
    out.seconds = std::chrono::duration<double>(SteadyClock::now() - began_).count();
    out.processorSeconds = threadSeconds() - beganCpu_;
    return out;
  }

  const MemoryPlan& start_;
  const SearchSettings& settings_;
  Judge judge_;
  SteadyClock::time_point began_;
  double beganCpu_;
  std::vector<Node> nodes_;
  std::unordered_set<std::string> seen_;
  std::priority_queue<Open, std::vector<Open>, std::greater<Open>> open_;
  int best_ = 0;
  long long tried_ = 0;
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
    for (int c = 1; c <= kAbiturCell; ++c)
      if (from.Cell(r, c) != to.Cell(r, c))
        out.push_back(
            {from.Row(r).asString("FachKrz"), from.Row(r).asString("FachBez"), c, from.Cell(r, c), to.Cell(r, c)});
  return out;
}

}  // namespace kesta
