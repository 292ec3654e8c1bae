#include "check/FachListe.h"

#include <unordered_set>

#include "storage/Text.h"

namespace kesta {

namespace {
constexpr char kSeparator = ';';

std::string Join(const std::vector<std::string>& members) {
  std::string list;
  for (std::size_t i = 0; i < members.size(); ++i) {
    if (i > 0) list += kSeparator;
    list += members[i];
  }
  return list;
}

// LEnthaelt for a member taken from another list (it holds no separator), without copying it.
bool hasMember(std::string_view list, std::string_view x) {
  if (list.empty()) return x.empty();
  return AnyMember(list, [x](std::string_view m) { return KrzGleich(m, x); });
}

// From this many bytes in the lists joined, membership is asked of a hash of the members: the
// lists of a school with thousands of subjects would otherwise be walked once per member.
// Shorter lists are walked, which is cheaper than hashing them.
constexpr std::size_t kHashFrom = 512;

// The members of a list, for asking many times whether a code is one of them.
class MemberSet {
 public:
  explicit MemberSet(std::string_view list) : list_(list), hashed_(list.size() >= kHashFrom) {
    if (hashed_)
      AnyMember(list, [this](std::string_view m) {
        set_.insert(m);
        return false;
      });
  }
  bool has(std::string_view x) const { return hashed_ ? set_.count(x) > 0 : hasMember(list_, x); }

 private:
  std::string_view list_;
  bool hashed_;
  std::unordered_set<std::string_view> set_;  // views into list_ (hashed_ only)
};

// The members of a for which keep holds, joined again in their order.
template <typename Keep>
std::string keptMembers(const std::string& a, Keep&& keep) {
  std::string kept;
  bool first = true;
  AnyMember(a, [&](std::string_view m) {
    if (!keep(m)) return false;
    if (!first) kept += kSeparator;
    kept += m;
    first = false;
    return false;
  });
  return kept;
}
}  // namespace

std::vector<std::string> LMitglieder(const std::string& list) {
  if (list.empty()) return {};
  return Split(list, kSeparator);
}

int LAnzahl(const std::string& list) {
  if (list.empty()) return 0;
  int count = 1;
  for (char c : list)
    if (c == kSeparator) ++count;
  return count;
}

std::string LElement(const std::string& list, int i) {
  if (i < 1) return {};
  const std::vector<std::string> members = LMitglieder(list);
  return static_cast<std::size_t>(i) <= members.size() ? members[i - 1] : std::string();
}

bool LEnthaelt(const std::string& x, const std::string& list) {
  // Finding ";x;" in ";liste;": a run of members when x itself holds separators.
  if (x.find(kSeparator) != std::string::npos)
    return (kSeparator + list + kSeparator).find(kSeparator + x + kSeparator) != std::string::npos;
  if (list.empty()) return x.empty();
  return AnyMember(list, [&x](std::string_view m) { return KrzGleich(m, x); });
}

void LAdd(std::string& list, const std::string& x) {
  if (LEnthaelt(x, list)) return;
  if (!list.empty()) list += kSeparator;
  list += x;
}

void LRemove(std::string& list, const std::string& x) {
  std::vector<std::string> kept;
  for (const std::string& m : LMitglieder(list))
    if (m != x) kept.push_back(m);
  list = Join(kept);
}

// The checker combines lists on every check, so these walk the members in place instead of
// splitting the lists into copies.
std::string LUnion(const std::string& a, const std::string& b) {
  std::string result = a;
  if (a.size() + b.size() < kHashFrom) {
    AnyMember(b, [&](std::string_view m) {
      if (!hasMember(result, m)) {
        if (!result.empty()) result += kSeparator;
        result += m;
      }
      return false;
    });
    return result;
  }
  // The members so far as views into a and b, which outlive the result being built.
  std::unordered_set<std::string_view> present;
  AnyMember(a, [&](std::string_view m) {
    present.insert(m);
    return false;
  });
  AnyMember(b, [&](std::string_view m) {
    // An empty result holds the empty member, as hasMember says.
    if (result.empty() ? m.empty() : !present.insert(m).second) return false;
    if (!result.empty()) result += kSeparator;
    result += m;
    present.insert(m);
    return false;
  });
  return result;
}

std::string LSchnitt(const std::string& a, const std::string& b) {
  const MemberSet members(b);
  return keptMembers(a, [&members](std::string_view m) { return members.has(m); });
}

std::string LOhne(const std::string& a, const std::string& b) {
  const MemberSet members(b);
  return keptMembers(a, [&members](std::string_view m) { return !members.has(m); });
}

std::string UnionOf(std::initializer_list<std::string> lists) {
  std::string result;
  for (const std::string& l : lists) result = LUnion(result, l);
  return result;
}

}  // namespace kesta
