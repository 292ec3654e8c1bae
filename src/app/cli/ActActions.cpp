/*
 * Parses the action words of the act command into ActAction values. Each text is split at ':' into
 * at most three parts, and the first part selects the verb. Each verb branch checks its own part
 * count and allowed codes and fills only the fields it uses, leaving the rest empty. On a mismatch
 * the bad lambda writes the reason, prefixed by the quoted text, into problem and yields no value.
 * Copy ranges are checked only for membership in FooterController's lists, not for order.
 */
#include "app/cli/ActActions.h"

#include <algorithm>

#include "control/FooterController.h"
#include "storage/Text.h"

namespace kesta::cli {

namespace {

bool oneOf(const std::string& v, std::initializer_list<const char*> choices) {
  return std::any_of(choices.begin(), choices.end(), [&](const char* c) { return v == c; });
}

bool isHalfYear(const std::string& v) { return oneOf(v, {"E1", "E2", "Q1", "Q2", "Q3", "Q4"}); }

bool inList(const std::vector<std::pair<std::string, std::string>>& list, const std::string& code) {
  // Matches against the second member of each pair, the code, not the first.
  return std::any_of(list.begin(), list.end(), [&](const auto& item) { return item.second == code; });
}

}  // namespace

std::optional<ActAction> ParseActAction(const std::string& text, std::string& problem) {
  // p holds the verb plus up to two further parts; every branch checks p.size() itself before
  // using them.
  const std::vector<std::string> p = Split(text, ':', 3);
  const std::string& verb = p[0];
  // Every result keeps the full text for messages; kind and the other fields are overwritten per
  // verb.
  ActAction a{ActAction::Kind::Click, text, "", "", "", ""};
  auto bad = [&](const std::string& why) {
    problem = "\"" + text + "\": " + why;
    return std::nullopt;
  };
  if (verb == "click" || verb == "del") {
    if (p.size() != 3 || p[2].empty()) return bad("erwartet " + verb + ":SPALTE:FACH");
    a.kind = verb == "click" ? ActAction::Kind::Click : ActAction::Kind::Delete;
    a.column = p[1];
    a.fach = p[2];
    // click accepts a half-year or AF, del a half-year, SF or JG; so "click:SF:D" and "del:AF:M"
    // are both refused.
    const bool columnOk = isHalfYear(a.column) || (verb == "click" ? a.column == "AF" : oneOf(a.column, {"SF", "JG"}));
    if (!columnOk) return bad("unbekannte Spalte \"" + a.column + "\"");
    return a;
  }
  if (verb == "pick") {
    if (p.size() != 3 || !oneOf(p[1], {"SF", "JG"})) return bad("erwartet pick:SF:FACH=WERT oder pick:JG:FACH=WERT");
    const size_t eq = p[2].find('=');
    // The first '=' must split the part into two non-empty halves: "D=-" passes, while "=5", "D="
    // and "D" fail.
    if (eq == std::string::npos || eq == 0 || eq + 1 == p[2].size()) return bad("erwartet FACH=WERT");
    a.kind = ActAction::Kind::Pick;
    a.column = p[1];
    a.fach = p[2].substr(0, eq);
    a.value = p[2].substr(eq + 1);
    return a;
  }
  if (verb == "remove") {
    if (p.size() != 2 || p[1].empty()) return bad("erwartet remove:FACH");
    a.kind = ActAction::Kind::Remove;
    a.fach = p[1];
    return a;
  }
  if (verb == "copy") {
    // Both ends need only be in their lists here; "copy:Q3:E2" still parses.
    if (p.size() != 3 || !inList(FooterController::VonItems(), p[1]) || !inList(FooterController::BisItems(), p[2]))
      return bad("erwartet copy:VON:BIS mit VON aus E1 E2 Q1 Q2 Q3 und BIS aus E2 Q1 Q2 Q3 Q4");
    a.kind = ActAction::Kind::Copy;
    a.value = p[1];
    a.bis = p[2];
    return a;
  }
  if (verb == "clear") {
    if (p.size() != 2 || !oneOf(p[1], {"all", "q"})) return bad("erwartet clear:all oder clear:q");
    a.kind = ActAction::Kind::Clear;
    a.value = p[1];
    return a;
  }
  if (verb == "scope") {
    if (p.size() != 2 || !oneOf(p[1], {"E1", "E2", "G"})) return bad("erwartet scope:E1, scope:E2 oder scope:G");
    a.kind = ActAction::Kind::Scope;
    a.value = p[1];
    return a;
  }
  if (verb == "filter") {
    if (p.size() != 2 || !oneOf(p[1], {"on", "off"})) return bad("erwartet filter:on oder filter:off");
    a.kind = ActAction::Kind::Filter;
    a.value = p[1];
    return a;
  }
  if (verb == "undo" || verb == "redo") {
    // undo and redo take no further part; "undo:x" is refused.
    if (p.size() != 1) return bad("erwartet undo oder redo");
    a.kind = verb == "undo" ? ActAction::Kind::Undo : ActAction::Kind::Redo;
    return a;
  }
  return bad("unbekannte Aktion");
}

}  // namespace kesta::cli
