#pragma once
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace kesta {

// List text: a set of codes kept as one text with members separated by ";", in insertion order.
// Members compare exactly (case-sensitive). An empty text is the empty set; any other text has
// one member more than it has separators, so "a;" holds "a" and an empty member.

// Number of members; 0 for an empty text.
int LAnzahl(const std::string& list);
// Member i counting from 1; empty when there are fewer members (or i < 1).
std::string LElement(const std::string& list, int i);
// Whether x is a member: x framed by separators occurs in the list framed by separators.
bool LEnthaelt(const std::string& x, const std::string& list);
// Appends x (after a separator unless the list is empty) when it is not a member yet.
void LAdd(std::string& list, const std::string& x);
// Removes every member equal to x.
void LRemove(std::string& list, const std::string& x);
// Members of a, then the members of b not yet present.
std::string LUnion(const std::string& a, const std::string& b);
// Members of a that are members of b, in the order of a.
std::string LSchnitt(const std::string& a, const std::string& b);
// Members of a that are not members of b, in the order of a.
std::string LOhne(const std::string& a, const std::string& b);
// The members in order (none for an empty text); for walking a list.
std::vector<std::string> LMitglieder(const std::string& list);

// Whether test(member) holds for some member, tried in order; stops at the first that does.
// A test that takes a std::string_view gets a view into the list (no copy); any other test gets
// the member as a std::string.
template <typename Test>
bool AnyMember(std::string_view list, Test&& test) {
  if (list.empty()) return false;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= list.size(); ++i) {
    if (i < list.size() && list[i] != ';') continue;
    const std::string_view member = list.substr(start, i - start);
    if constexpr (std::is_invocable_v<Test&, std::string_view>) {
      if (test(member)) return true;
    } else {
      if (test(std::string(member))) return true;
    }
    start = i + 1;
  }
  return false;
}

// Number of members for which test(member) holds.
template <typename Test>
int CountMembers(const std::string& list, Test&& test) {
  int count = 0;
  AnyMember(list, [&](const std::string& member) {
    if (test(member)) ++count;
    return false;
  });
  return count;
}

// The members for which test(member) holds, in list order.
template <typename Test>
std::string SelectMembers(const std::string& list, Test&& test) {
  std::string selected;
  AnyMember(list, [&](const std::string& member) {
    if (test(member)) LAdd(selected, member);
    return false;
  });
  return selected;
}

// The union of several lists, in the order given (LUnion folded from the left).
std::string UnionOf(std::initializer_list<std::string> lists);

// Exact comparison tuned for short codes, where a library call costs more than the comparison.
inline bool KrzGleich(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}

}  // namespace kesta
