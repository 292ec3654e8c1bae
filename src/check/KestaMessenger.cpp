/*
 * Builds the rule-message catalogue from fixed "|"-separated source lines and answers lookups by
 * rule code. Init chooses one of two tables by school form and hands each line to AddEintrag,
 * which splits it with Item. Suche and Contains then scan the entries in load order, so the first
 * of several entries with the same code wins.
 */
#include "check/KestaMessenger.h"

#include "check/MessageTables.h"

#include <charconv>

namespace kesta {

namespace {

// The n-th item (1-based) of a "|"-separated text; missing items are empty.
std::string Item(const std::string& source, int n) {
  std::size_t begin = 0;
  for (int i = 1; i < n; ++i) {
    const std::size_t sep = source.find('|', begin);
    // When there are too few separators the item is empty, e.g. Item("A|B", 4) returns here with
    // nothing.
    if (sep == std::string::npos) return {};
    begin = sep + 1;
  }
  const std::size_t end = source.find('|', begin);
  return source.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

// A sort key that does not parse sorts first rather than aborting the load.
int ToInt(const std::string& text) {
  int value = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Trailing characters or an out-of-range number also give 0, e.g. "12a" yields 0.
  if (ec != std::errc() || ptr != text.data() + text.size()) return 0;
  return value;
}

}  // namespace

void TKestaMessenger::Init(const std::string& schulform) {
  // Cleared first so that a second Init replaces the table rather than appending to it.
  Messages.clear();
  const bool college = schulform == "WB";
  const char* const* source = college ? CollegeMessageSource : SchoolMessageSource;
  const std::size_t count = college ? CollegeMessageCount : SchoolMessageCount;
  Messages.reserve(count);
  for (std::size_t i = 0; i < count; ++i) AddEintrag(source[i]);
}

TKestaMessageRec TKestaMessenger::Suche(const std::string& code) const {
  for (const TKestaMessageRec& rec : Messages) {
    if (rec.Code == code) return rec;
  }
  return {code, "Fehlertext zu \"" + code + "\" nicht gefunden", "B", 0};
}

bool TKestaMessenger::Contains(const std::string& code) const {
  for (const TKestaMessageRec& rec : Messages)
    if (rec.Code == code) return true;
  return false;
}

std::size_t TKestaMessenger::Anzahl() const { return Messages.size(); }

void TKestaMessenger::AddEintrag(const std::string& source) {
  // Item 3, the phase, is skipped.
  Messages.push_back({Item(source, 1), Item(source, 4), Item(source, 2), ToInt(Item(source, 5))});
}

}  // namespace kesta
