// List texts: member counting with empty members, insertion order, exact comparison.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "check/FachListe.h"

namespace kesta {
namespace {

// Members are separated by ';': "" has none, ";;" three empty ones, and "D;E;" a trailing empty
// third; LElement counts from 1 and gives "" at 0 or past the end.
TEST(ListText, CountsAndElements) {
  struct {
    const char* liste;
    int anzahl;
    const char* zweites;
  } const faelle[] = {
      {"", 0, ""}, {"D", 1, ""}, {";;", 3, ""}, {"D;E;", 3, "E"}, {"D;;F", 3, ""}, {"GE;SW", 2, "SW"},
  };
  for (const auto& f : faelle) {
    EXPECT_EQ(LAnzahl(f.liste), f.anzahl) << '"' << f.liste << '"';
    EXPECT_EQ(LElement(f.liste, 2), f.zweites) << '"' << f.liste << '"';
    EXPECT_EQ(LElement(f.liste, f.anzahl + 1), "") << '"' << f.liste << '"';
    EXPECT_EQ(LElement(f.liste, 0), "") << '"' << f.liste << '"';
  }
}

// Matching is case-sensitive and by whole member; a text with ';' must match a run of consecutive
// members, and "" matches only where the list holds an empty member.
TEST(ListText, MembershipIsExactAndWholeMember) {
  EXPECT_TRUE(LEnthaelt("E", "D;E;F"));
  EXPECT_FALSE(LEnthaelt("e", "D;E;F"));
  EXPECT_FALSE(LEnthaelt("E", "D;E5;F"));
  EXPECT_FALSE(LEnthaelt("E5", "D;E"));
  EXPECT_FALSE(LEnthaelt("D;E", "D"));
  EXPECT_TRUE(LEnthaelt("D;E", "C;D;E"));
  EXPECT_TRUE(LEnthaelt("", "D;"));
  EXPECT_FALSE(LEnthaelt("", "D;E"));
}

// LAdd appends only what is not yet a member, so the second "M" and the second "" add nothing.
TEST(ListText, AddKeepsOrderAndSkipsMembers) {
  std::string l;
  LAdd(l, "M");
  LAdd(l, "D");
  LAdd(l, "M");
  EXPECT_EQ(l, "M;D");
  LAdd(l, "");
  EXPECT_EQ(l, "M;D;");
  EXPECT_EQ(LAnzahl(l), 3);
  LAdd(l, "");
  EXPECT_EQ(l, "M;D;");
}

// Every equal member goes; a member not present leaves the list unchanged, and removing the last
// one leaves "".
TEST(ListText, RemoveDropsEveryEqualMember) {
  std::string l = "D;E;D;F";
  LRemove(l, "D");
  EXPECT_EQ(l, "E;F");
  LRemove(l, "X");
  EXPECT_EQ(l, "E;F");
  LRemove(l, "E");
  LRemove(l, "F");
  EXPECT_EQ(l, "");
}

// Results follow the first list's order; a union appends the second list's new members in their
// own order.
TEST(ListText, SetOperationsKeepTheOrderOfTheFirstList) {
  EXPECT_EQ(LUnion("D;M", "E;D;F"), "D;M;E;F");
  EXPECT_EQ(LUnion("", "E;F"), "E;F");
  EXPECT_EQ(LUnion("E", ""), "E");
  EXPECT_EQ(LSchnitt("F;E;D", "D;F"), "F;D");
  EXPECT_EQ(LSchnitt("F;E", ""), "");
  EXPECT_EQ(LOhne("F;E;D", "E"), "F;D");
  EXPECT_EQ(LOhne("F;E", "E;F"), "");
  // Empty members count like any other.
  EXPECT_EQ(LUnion("a;", "b;;a"), "a;;b");
  EXPECT_EQ(LSchnitt(";x;y", "x;"), ";x");
  EXPECT_EQ(LOhne(";x;y", "x"), ";y");
}

// The lists of a school with thousands of subjects are combined another way, to the same
// results as member by member: repeats, empty members and order included.
TEST(ListText, LongListsCombineAsMemberByMember) {
  // Builds the expected text from a member vector, without a trailing separator.
  auto join = [](const std::vector<std::string>& members) {
    std::string list;
    for (size_t i = 0; i < members.size(); ++i) list += (i ? ";" : "") + members[i];
    return list;
  };
  std::string evens, thirds;
  // 1500 members plus a trailing empty one; thirds gets 1000 members after a leading empty one,
  // and "X3" is then added again as a repeat.
  for (int i = 0; i < 3000; i += 2) evens += "X" + std::to_string(i) + ";";  // ends in an empty member
  for (int i = 0; i < 3000; i += 3) thirds += ";X" + std::to_string(i);      // starts with one
  thirds += ";X3;X4";
  const std::pair<std::string, std::string> cases[] = {{evens, thirds}, {thirds, evens}, {"", thirds}, {evens, "X4;Q"}};
  for (const auto& [a, b] : cases) {
    std::string joined = a;
    // Expected union built one LAdd at a time.
    for (const std::string& m : LMitglieder(b)) LAdd(joined, m);
    std::vector<std::string> inB, notInB;
    // Each member of a goes to inB or notInB by LEnthaelt, giving the expected intersection and
    // difference.
    for (const std::string& m : LMitglieder(a)) (LEnthaelt(m, b) ? inB : notInB).push_back(m);
    EXPECT_EQ(LUnion(a, b), joined) << a.size() << "/" << b.size();
    EXPECT_EQ(LSchnitt(a, b), join(inB)) << a.size() << "/" << b.size();
    EXPECT_EQ(LOhne(a, b), join(notInB)) << a.size() << "/" << b.size();
  }
}

}  // namespace
}  // namespace kesta
