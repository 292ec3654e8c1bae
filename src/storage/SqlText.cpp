/*
 * Builds fragments of SQL text as SqlPiece values: quoted strings, checked identifiers, NULL, and
 * literals taken from a Value. detail::formatSql fills a pattern with such pieces and checks their
 * count and kind.
 */
#include "storage/SqlText.h"

#include <stdexcept>

#include "storage/Value.h"

namespace kesta {

// Each single quote is doubled, so it's becomes 'it''s'.
SqlPiece QuotedStr(const std::string& value) {
  std::string out;
  out.reserve(value.size() + 2);
  out += '\'';
  for (char c : value) {
    if (c == '\'') out += '\'';
    out += c;
  }
  out += '\'';
  return SqlPiece(std::move(out));
}

// Accepts only ASCII letters, digits and underscores, with no leading digit. Kursart_E1 passes;
// "", "1A" and "a b" throw.
SqlPiece SqlIdent(const std::string& name) {
  bool ok = !name.empty() && !(name[0] >= '0' && name[0] <= '9');
  for (char c : name) {
    bool word = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    ok = ok && word;
  }
  if (!ok) throw std::invalid_argument("Ungültiger Name in einer SQL-Anweisung: " + name);
  return SqlPiece(name);
}

SqlPiece SqlNull() { return SqlPiece("NULL"); }

SqlPiece SqlLiteral(const Value& value) {
  if (value.isNull()) return SqlNull();
  if (value.isText()) return QuotedStr(value.asString());
  return SqlPiece(value.asString());
}

namespace detail {

// %% gives %, %s takes a non-integer argument and %d an integer one. A lone % at the end reads
// '\0' as its kind and throws.
std::string formatSql(const char* pattern, const std::vector<SqlArg>& args) {
  std::string out;
  size_t next = 0;
  for (const char* p = pattern; *p; ++p) {
    if (*p != '%') {
      out += *p;
      continue;
    }
    char kind = *(p + 1);
    if (kind == '%') {
      out += '%';
      ++p;
      continue;
    }
    if (kind != 's' && kind != 'd') throw std::logic_error(std::string("bad SQL pattern: ") + pattern);
    if (next >= args.size()) throw std::logic_error(std::string("too few SQL arguments: ") + pattern);
    const SqlArg& a = args[next++];
    if (a.isInteger != (kind == 'd')) throw std::logic_error(std::string("SQL argument kind mismatch: ") + pattern);
    out += a.text;
    ++p;
  }
  if (next != args.size()) throw std::logic_error(std::string("too many SQL arguments: ") + pattern);
  return out;
}

}  // namespace detail
}  // namespace kesta
