#pragma once
#include <nlohmann/json.hpp>

#include "control/PlanSearch.h"

namespace kesta {

// The parts of a proposal that the command line and the C API both answer with: the changed cells
// ({<subjectKey>, "column", "before", "after" (null when empty), "text"}), the moves the
// student makes ({"action", <subjectKey>, "column", "clicks"|"code"}) and the messages only the
// school can clear ({"code", "text", "reason"}). The callers name the subject key their other
// fields use ("FachKrz" or "fach").
nlohmann::json ChangesJson(const SearchResult& result, const char* subjectKey);
nlohmann::json MovesJson(const SearchResult& result, const char* subjectKey);
nlohmann::json UnrepairableJson(const SearchResult& result);

}  // namespace kesta
