#pragma once
#include <optional>
#include <string>
#include <vector>

namespace kesta::cli {

// One grid or footer action of "kesta-cli act", as the window would do it.
struct ActAction {
  enum class Kind { Click, Delete, Pick, Remove, Copy, Clear, Scope, Filter, Undo, Redo };
  Kind kind;
  std::string text;    // the action as given, for messages
  std::string column;  // click: E1..Q4, AF; del: E1..Q4, SF, JG; pick: SF, JG
  std::string fach;    // FachKrz for click, del, pick, remove
  std::string value;   // pick: the code; copy: von; clear: "all" or "q"; scope: E1, E2, G; filter: on, off
  std::string bis;     // copy: bis
};

// Parses one action; nothing (with the reason in `problem`) when it is malformed. A copy range
// whose end does not lie after its start parses, and is refused by the caller.
std::optional<ActAction> ParseActAction(const std::string& text, std::string& problem);

}  // namespace kesta::cli
