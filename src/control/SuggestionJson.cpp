/*
 * Builds the JSON answer for a plan search result. SearchResultJson gathers the flags and counts
 * and calls one helper each for changes, moves and unrepairable messages, passing on the caller's
 * subject key. Texts come from SummaryOf and DescribeChange, so the JSON wording matches what the
 * program shows.
 */
#include "control/SuggestionJson.h"

#include <nlohmann/json.hpp>

#include "control/MessageLists.h"
#include "control/Suggestion.h"

namespace kesta {

namespace {

const char* actionOf(PlanMove::Kind kind) {
  switch (kind) {
    case PlanMove::Kind::Click:
      return "click";
    case PlanMove::Kind::Delete:
      return "delete";
    case PlanMove::Kind::Pick:
      return "pick";
  }
  // A kind outside the listed ones yields an empty action string rather than failing.
  return "";
}

nlohmann::json changesJson(const SearchResult& result, const char* subjectKey) {
  // Empty before or after values become JSON null, so an unset cell is told apart from a text
  // value.
  auto textOrNull = [](const std::string& s) { return s.empty() ? nlohmann::json(nullptr) : nlohmann::json(s); };
  nlohmann::json changes = nlohmann::json::array();
  for (const CellChange& c : result.changes)
    changes.push_back({{subjectKey, c.fachKrz},
                       {"column", CellColumnCode(c.column)},
                       {"before", textOrNull(c.before)},
                       {"after", textOrNull(c.after)},
                       {"text", DescribeChange(c)}});
  return changes;
}

nlohmann::json movesJson(const SearchResult& result, const char* subjectKey) {
  nlohmann::json moves = nlohmann::json::array();
  for (const PlanMove& m : result.moves) {
    nlohmann::json move{{"action", actionOf(m.kind)}, {subjectKey, m.fachKrz}, {"column", CellColumnCode(m.column)}};
    // Only clicks carry a count and only picks carry a code; a delete has neither field.
    if (m.kind == PlanMove::Kind::Click) move["clicks"] = m.clicks;
    if (m.kind == PlanMove::Kind::Pick) move["code"] = m.code;
    moves.push_back(move);
  }
  return moves;
}

nlohmann::json unrepairableJson(const SearchResult& result) {
  nlohmann::json unrepairable = nlohmann::json::array();
  for (const UnrepairableMessage& u : result.unrepairable)
    unrepairable.push_back({{"code", u.code}, {"text", u.text}, {"reason", u.reason}});
  return unrepairable;
}

}  // namespace

// remaining is built from the plan's messages the same way ApplySuggestion builds its promised
// lists.
nlohmann::json SearchResultJson(const SearchResult& r, const char* subjectKey) {
  return {{"summary", SummaryOf(r)},
          {"repaired", r.repaired()},
          {"errorsBefore", r.errorsBefore},
          {"errorsAfter", r.errorsAfter},
          {"timedOut", r.timedOut},
          {"plansTried", r.plansTried},
          {"changes", changesJson(r, subjectKey)},
          {"moves", movesJson(r, subjectKey)},
          {"unrepairable", unrepairableJson(r)},
          {"remaining", MessageListsJson(ListsOf(r.plan.Messages()))}};
}

}  // namespace kesta
