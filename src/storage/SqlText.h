#pragma once
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace kesta {

class Value;

// A piece of SQL that may be placed into a statement for a "%s": a quoted literal, NULL,
// a checked identifier, or a fragment the program built itself from such pieces.
class SqlPiece {
 public:
  const std::string& text() const { return text_; }

  // A fragment assembled by the program from pieces that were themselves quoted.
  static SqlPiece trusted(std::string text) { return SqlPiece(std::move(text)); }

 private:
  explicit SqlPiece(std::string text) : text_(std::move(text)) {}
  friend SqlPiece QuotedStr(const std::string&);
  friend SqlPiece SqlIdent(const std::string&);
  friend SqlPiece SqlNull();
  friend SqlPiece SqlLiteral(const Value&);
  std::string text_;
};

// The one quoting helper: wraps a text in single quotes and doubles every inner single quote.
SqlPiece QuotedStr(const std::string& value);
// A table or column name; throws std::invalid_argument unless it is [A-Za-z_][A-Za-z0-9_]*.
SqlPiece SqlIdent(const std::string& name);
SqlPiece SqlNull();
// A value as a literal: NULL, a decimal number, or quoted text.
SqlPiece SqlLiteral(const Value& value);

namespace detail {
struct SqlArg {
  bool isInteger;
  std::string text;
};
inline SqlArg toSqlArg(const SqlPiece& p) { return {false, p.text()}; }
template <typename T, typename = std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>>
SqlArg toSqlArg(T v) {
  return {true, std::to_string(static_cast<long long>(v))};
}
std::string formatSql(const char* pattern, const std::vector<SqlArg>& args);
}  // namespace detail

// Fills a statement pattern: each "%s" takes the next SqlPiece, each "%d" the next integer,
// "%%" is a percent sign. A mismatch of pattern and arguments throws std::logic_error, so no
// unquoted text can reach a statement.
template <typename... Args>
std::string SqlFormat(const char* pattern, const Args&... args) {
  return detail::formatSql(pattern, {detail::toSqlArg(args)...});
}

}  // namespace kesta
