#pragma once
#include <nlohmann/json.hpp>

#include "control/PlanSearch.h"

namespace kesta {

// A proposal as the command line and the C API both answer with: "summary", "repaired",
// "errorsBefore", "errorsAfter", "timedOut", "plansTried", the changed cells ("changes":
// {<subjectKey>, "column", "before", "after" (null when empty), "text"}), the moves the student
// makes ("moves": {"action", <subjectKey>, "column", "clicks"|"code"}), the messages only the
// school can clear ("unrepairable": {"code", "text", "reason"}) and the lists left ("remaining").
// The callers name the subject key their other fields use ("FachKrz" or "fach") and add their
// own fields.
nlohmann::json SearchResultJson(const SearchResult& result, const char* subjectKey);

}  // namespace kesta
