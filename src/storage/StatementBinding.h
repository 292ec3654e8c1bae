#pragma once

struct sqlite3_stmt;

namespace kesta {

class Value;

// Binds a value to the 1-based placeholder of a prepared statement as the engine's own type
// (NULL, integer, floating-point number or text); throws DbError when the engine refuses it.
void BindValue(sqlite3_stmt* stmt, int index, const Value& value);

}  // namespace kesta
