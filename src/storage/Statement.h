#pragma once
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace kesta {

class Value;

// Owns one prepared statement and finalizes it when it goes, on every way out, so that no
// engine call between prepare and finalize can leak it. The only place besides the connection
// that talks to the engine's statement handle; every failure throws DbError with its text.
class Statement {
 public:
  Statement() = default;
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  // Moving hands the prepared statement over; the source is left empty.
  Statement(Statement&& other) noexcept : stmt_(other.stmt_) { other.stmt_ = nullptr; }
  Statement& operator=(Statement&& other) noexcept;

  // Prepares the first statement of sql (finalizing any earlier one); *rest, when given, points
  // after it. Throws DbError with the engine's text. A text of only blanks or comments leaves
  // the statement empty (see prepared()).
  void prepare(sqlite3* db, const char* sql, const char** rest = nullptr);
  void prepare(sqlite3* db, const std::string& sql) { prepare(db, sql.c_str()); }
  // The same without throwing: false when the engine refuses the text.
  bool tryPrepare(sqlite3* db, const char* sql);
  bool prepared() const { return stmt_ != nullptr; }
  // Finalizes the statement; prepared() is false afterwards.
  void finalize();

  // Placeholders are 1-based; their names include the leading ':' (nullptr for a plain "?").
  int parameterCount() const;
  const char* parameterName(int index) const;
  // Binds the value as the engine's own type (NULL, integer, floating-point number or text).
  void bind(int index, const Value& value);

  // Runs to the next row: true when there is one, false when the statement is done.
  bool step();
  // Runs to the end, passing over any rows.
  void run();
  // Makes the statement ready to run again, with its bindings cleared.
  void reset();

  // The columns of the result; column values are those of the row step() stopped at.
  int columnCount() const;
  const char* columnName(int column) const;
  // The table the column is read from; nullptr for an expression.
  const char* columnTable(int column) const;
  Value column(int column) const;

  // Resets the statement when it goes, so that however a run ends it holds no read lock and
  // keeps no bindings.
  class ResetOnExit {
   public:
    explicit ResetOnExit(Statement& statement) : statement_(statement) {}
    ~ResetOnExit() { statement_.reset(); }
    ResetOnExit(const ResetOnExit&) = delete;
    ResetOnExit& operator=(const ResetOnExit&) = delete;

   private:
    Statement& statement_;
  };

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace kesta
