/*
 * Rewrites SQL text so that SQLite accepts it. TranslateSql first turns #…# date literals into
 * quoted text, then reads the statement's first word to choose at most one further rewrite: type
 * names for create/alter, alias removal for delete, or sub-selects for a multi-table update. Each
 * rewrite edits only the stretches between single-quoted literals, through outsideLiterals, so
 * quoted text is copied byte for byte. Cheap word checks keep the regexes away from the common
 * plain statements. When a regex does not match, the statement is returned as it came.
 */
#include "storage/SqlTranslator.h"

#include <cctype>
#include <regex>
#include <sstream>
#include <vector>

#include "storage/Text.h"

namespace kesta {

namespace {

// Case-insensitive whole-word test after leading white space; `word` must be given in lower case
// because it is compared with a ToLower result. "  Created" fails for "create" because the 'd'
// after it is alphanumeric, while "create(" passes.
bool startsWithWord(const std::string& sql, const char* word) {
  size_t i = 0;
  while (i < sql.size() && std::isspace(static_cast<unsigned char>(sql[i]))) ++i;
  size_t n = std::char_traits<char>::length(word);
  return ToLower(sql.substr(i, n)) == word &&
         (i + n == sql.size() || !std::isalnum(static_cast<unsigned char>(sql[i + n])));
}

// Applies fn to every stretch of the statement outside single-quoted literals.
template <typename Fn>
std::string outsideLiterals(const std::string& sql, Fn fn) {
  // `chunk` gathers text outside quotes, and fn sees each chunk once, empty ones included. For
  // "a='it''s' b", fn gets "a=" and " b", and 'it''s' is copied untouched. A literal that never
  // closes is copied to the end unchanged.
  std::string out, chunk;
  bool inQuote = false;
  for (size_t i = 0; i < sql.size(); ++i) {
    char c = sql[i];
    if (!inQuote && c == '\'') {
      out += fn(chunk);
      chunk.clear();
      inQuote = true;
      out += c;
    } else if (inQuote) {
      out += c;
      if (c == '\'') {
        // A doubled quote inside a literal is an escaped quote: both are copied and the literal
        // stays open.
        if (i + 1 < sql.size() && sql[i + 1] == '\'') {
          out += sql[++i];
        } else {
          inQuote = false;
        }
      }
    } else {
      chunk += c;
    }
  }
  // The text after the last literal, or the whole statement when it has none.
  out += fn(chunk);
  return out;
}

std::string translateDates(const std::string& sql) {
  // Statements without '#' skip the regex.
  if (sql.find('#') == std::string::npos) return sql;
  // Groups 1–3 hold year, month and day; groups 4–6 hold an optional time whose parts may be
  // separated by '.' or ':'.
  static const std::regex date(R"(#(\d{4})-(\d{1,2})-(\d{1,2})(?:\s+(\d{1,2})[.:](\d{1,2})[.:](\d{1,2}))?#)");
  return outsideLiterals(sql, [](const std::string& part) {
    std::string out;
    auto begin = std::sregex_iterator(part.begin(), part.end(), date);
    size_t last = 0;
    for (auto it = begin; it != std::sregex_iterator(); ++it) {
      const std::smatch& m = *it;
      out += part.substr(last, m.position(0) - last);
      // Pads one-digit parts, so a month 3 becomes "03". A date without a time gets "00:00:00".
      auto two = [](const std::string& s) { return s.size() == 1 ? "0" + s : s; };
      std::string time = m[4].matched ? two(m[4]) + ":" + two(m[5]) + ":" + two(m[6]) : "00:00:00";
      out += "'" + m[1].str() + "-" + two(m[2]) + "-" + two(m[3]) + " " + time + "'";
      last = m.position(0) + m.length(0);
    }
    out += part.substr(last);
    return out;
  });
}

std::string translateTypes(const std::string& sql) {
  // char(n), varchar(n), string(n) and varstring(n) all become VARCHAR(n) COLLATE NOCASE, and the
  // word memo becomes TEXT COLLATE NOCASE. The \b anchors keep names such as "memos" or "xchar(5)"
  // unchanged.
  static const std::regex text(R"(\b(?:var)?(?:char|string)\s*\(\s*(\d+)\s*\))", std::regex::icase);
  static const std::regex memo(R"(\bmemo\b)", std::regex::icase);
  return outsideLiterals(sql, [](const std::string& part) {
    std::string s = std::regex_replace(part, text, "VARCHAR($1) COLLATE NOCASE");
    return std::regex_replace(s, memo, "TEXT COLLATE NOCASE");
  });
}

// Replaces "alias." by "table." outside literals.
std::string renameQualifier(const std::string& sql, const std::string& alias, const std::string& table) {
  // In both callers the alias comes from a \w+ regex group, so it holds only word characters and
  // can be placed into the pattern as it is.
  std::regex qualifier("\\b" + alias + "\\.", std::regex::icase);
  return outsideLiterals(sql,
                         [&](const std::string& part) { return std::regex_replace(part, qualifier, table + "."); });
}

// "delete from T where …" (no alias) is by far the most common form: skip the regex for it.
bool mayHaveDeleteAlias(const std::string& sql) {
  // Reads the first four white-space-separated words and is true only when a fourth word exists
  // and is not "where". "delete from T where x=1" and "delete from T" both give false; "delete
  // from T A where …" gives true.
  std::istringstream words(ToLower(sql));
  std::string deleteWord, fromWord, table, next;
  words >> deleteWord >> fromWord >> table >> next;
  return !next.empty() && next != "where";
}

std::string translateDeleteAlias(const std::string& sql) {
  if (!mayHaveDeleteAlias(sql)) return sql;
  static const std::regex form(R"(^(\s*delete\s+from\s+)(\w+)\s+(\w+)(\s+where\b[\s\S]*)$)", std::regex::icase);
  std::smatch m;
  // Leaves the statement unchanged when the word taken as the alias is WHERE itself. Only the
  // where part is renamed: "delete from T A where A.x=1" becomes "delete from T where T.x=1".
  if (!std::regex_match(sql, m, form) || ToLower(m[3].str()) == "where") return sql;
  return m[1].str() + m[2].str() + renameQualifier(m[4].str(), m[3].str(), m[2].str());
}

// Splits at commas that are not inside parentheses or literals.
std::vector<std::string> splitTopLevel(const std::string& s) {
  // A quote toggles `inQuote`, so a doubled quote toggles twice and leaves the state unchanged.
  // "a=f(1,2), b='x,y'" splits into "a=f(1,2)" and " b='x,y'".
  std::vector<std::string> parts;
  std::string cur;
  int depth = 0;
  bool inQuote = false;
  for (char c : s) {
    if (c == '\'') inQuote = !inQuote;
    if (!inQuote && c == '(') ++depth;
    if (!inQuote && c == ')') --depth;
    if (!inQuote && depth == 0 && c == ',') {
      parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  parts.push_back(cur);
  return parts;
}

// A statement without surrounding white space and trailing semicolons.
std::string trimStatement(const std::string& s) { return TrimRight(TrimLeft(s, " \t\r\n"), " \t\r\n;"); }

// Only "update T A, U B set …" has a comma before its "set": plain updates skip the regex.
bool mayBeMultiTableUpdate(const std::string& sql) {
  // Looks only for the lower-cased " set " with blanks on both sides and for a comma that comes
  // before it.
  const std::string l = ToLower(sql);
  const size_t set = l.find(" set ");
  const size_t comma = l.find(',');
  return set != std::string::npos && comma != std::string::npos && comma < set;
}

std::string translateMultiTableUpdate(const std::string& sql) {
  if (!mayBeMultiTableUpdate(sql)) return sql;
  // Group 1 is the table, 2 its alias, 3 the other tables up to the first SET, 4 the assignments
  // up to the first WHERE, and 5 the rest.
  static const std::regex form(R"(^\s*update\s+(\w+)\s+(\w+)\s*,([\s\S]+?)\bset\b([\s\S]+?)\bwhere\b([\s\S]+)$)",
                               std::regex::icase);
  std::smatch m;
  if (!std::regex_match(sql, m, form)) return sql;
  // "update T A, U B set A.x=B.y where A.k=B.k" becomes "update T set x=(select B.y from U B where
  // T.k=B.k) where exists (select 1 from U B where T.k=B.k)". The EXISTS clause leaves rows
  // without a partner unchanged instead of setting them to NULL.
  const std::string table = m[1], alias = m[2], others = trimStatement(m[3]);
  const std::string where = renameQualifier(trimStatement(m[5]), alias, table);
  std::string sets;
  for (const std::string& assignment : splitTopLevel(m[4])) {
    size_t eq = assignment.find('=');
    // An assignment without '=' cannot be rewritten, so the original statement is returned.
    if (eq == std::string::npos) return sql;
    std::string column = trimStatement(assignment.substr(0, eq));
    size_t dot = column.find('.');
    // The target column loses its qualifier: "A.x" becomes "x".
    if (dot != std::string::npos) column = column.substr(dot + 1);
    std::string expr = renameQualifier(trimStatement(assignment.substr(eq + 1)), alias, table);
    if (!sets.empty()) sets += ", ";
    sets += column + "=(select " + expr + " from " + others + " where " + where + ")";
  }
  return "update " + table + " set " + sets + " where exists (select 1 from " + others + " where " + where + ")";
}

}  // namespace

// Dates go first, so the later steps see them as quoted literals and skip them. Only one of the
// later rewrites applies, chosen by the first word.
std::string TranslateSql(const std::string& sql) {
  std::string s = translateDates(sql);
  if (startsWithWord(s, "create") || startsWithWord(s, "alter")) return translateTypes(s);
  if (startsWithWord(s, "delete")) return translateDeleteAlias(s);
  if (startsWithWord(s, "update")) return translateMultiTableUpdate(s);
  return s;
}

}  // namespace kesta
