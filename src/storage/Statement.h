#pragma once
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace kesta {

// Owns one prepared statement and finalizes it when it goes, on every way out, so that no
// engine call between prepare and finalize can leak it.
class Statement {
 public:
  Statement() = default;
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Prepares the first statement of sql (finalizing any earlier one); *rest, when given, points
  // after it. Throws DbError with the engine's text. A text of only blanks or comments leaves
  // get() null.
  void prepare(sqlite3* db, const char* sql, const char** rest = nullptr);
  void prepare(sqlite3* db, const std::string& sql) { prepare(db, sql.c_str()); }
  // The same without throwing: false when the engine refuses the text.
  bool tryPrepare(sqlite3* db, const char* sql);
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace kesta
