// List texts: member counting with empty members, insertion order, exact comparison.
#include <gtest/gtest.h>

#include "check/FachListe.h"

namespace kesta {
namespace {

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

}  // namespace
}  // namespace kesta
