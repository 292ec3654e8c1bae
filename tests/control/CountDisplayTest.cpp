/*
 * Tests the helpers behind the count display. ChooseRange picks the range of the check from the
 * track, the scope and which half-years have courses. The Colour functions map hours, course
 * counts, totals and averages to a BoxColour against GOSt limits, or against WB limits looked up
 * with ThresholdsFor. The Text functions format numbers with a given decimal separator. Each
 * table-driven loop streams its inputs after the expectation so that a failure names its row.
 */
#include <gtest/gtest.h>

#include "control/CountDisplay.h"

using namespace kesta;

TEST(CountDisplay, RangeOfTheCheck) {
  const struct {
    bool college;
    const char* scope;
    bool hasE2, hasQ1;
    int range;
  } cases[] = {
      {false, "G", false, false, 1},  // no EF.2 courses: EF.1 only, whatever the box says
      {false, "G", true, false, 6},  {false, "E1", true, true, 1}, {false, "", true, false, 6},
      {true, "E1", false, true, 6},  // college: Q1.1 without EF.2 is the whole course
      {true, "E2", true, false, 2},  {true, "G", true, false, 2},  {true, "G", true, true, 6},
      {true, "E1", true, true, 1},   {true, "G", false, false, 1},
  };
  // Example rows: outside college, without EF.2 courses the range is 1 even for scope "G". With
  // EF.2 courses and an empty scope it is 6.
  for (const auto& c : cases)
    EXPECT_EQ(ChooseRange(c.college, c.scope, c.hasE2, c.hasQ1), c.range)
        << c.college << " " << c.scope << " " << c.hasE2 << c.hasQ1;
}

TEST(CountDisplay, ColoursAgainstTheLimitsOfTheTrack) {
  const struct {
    bool g8;
    int halfYear;
    double hours;
    BoxColour colour;
  } hours[] = {
      {true, 3, 30, BoxColour::Red},        {true, 3, 31, BoxColour::Yellow},      {true, 3, 32, BoxColour::Yellow},
      {true, 3, 33, BoxColour::LightGreen}, {true, 3, 37, BoxColour::DarkGreen},   {true, 1, 32, BoxColour::Yellow},
      {true, 1, 31, BoxColour::Red},        {false, 1, 34, BoxColour::LightGreen}, {false, 1, 35, BoxColour::Green},
      {false, 1, 29, BoxColour::Red},       {false, 4, 28, BoxColour::LightGreen}, {false, 4, 33, BoxColour::Green},
  };
  // In g8 half-year 3, 30 hours is Red, 31 and 32 are Yellow, and 33 turns LightGreen. Half-year 1
  // is already Red at 31. Outside g8, half-year 1 gives Red at 29, LightGreen at 34 and Green at
  // 35.
  for (const auto& c : hours)
    EXPECT_EQ(HoursColourGOSt(c.g8, c.halfYear, c.hours), c.colour) << c.g8 << " " << c.halfYear << " " << c.hours;

  EXPECT_EQ(CountColourGOSt(true, 1, 10), BoxColour::Yellow);
  EXPECT_EQ(CountColourGOSt(true, 5, 9), BoxColour::Yellow);
  EXPECT_EQ(CountColourGOSt(false, 5, 7), BoxColour::Red);
  EXPECT_EQ(CountColourGOSt(false, 5, 8), BoxColour::LightGreen);
  EXPECT_EQ(TotalHoursColourGOSt(true, 99.5), BoxColour::Red);
  EXPECT_EQ(TotalHoursColourGOSt(true, 100), BoxColour::Yellow);
  EXPECT_EQ(TotalHoursColourGOSt(true, 104), BoxColour::LightGreen);
  EXPECT_EQ(TotalHoursColourGOSt(true, 104.5), BoxColour::Green);
  // Outside g8, a total of hours gets no limit colour; it stays Neutral.
  EXPECT_EQ(TotalHoursColourGOSt(false, 80), BoxColour::Neutral);
  EXPECT_EQ(TotalCoursesColourGOSt(true, 40), BoxColour::LightGreen);
  EXPECT_EQ(TotalCoursesColourGOSt(false, 31), BoxColour::Red);
  EXPECT_EQ(AverageColourGOSt(true, 33.75), BoxColour::Red);
  EXPECT_EQ(AverageColourGOSt(false, 20), BoxColour::Window);

  const CollegeThresholds kl = ThresholdsFor("APO-WBK10-KL"), ag = ThresholdsFor("APO-WBK10-AG");
  EXPECT_EQ(HoursColourWB(kl, 29), BoxColour::Red);
  EXPECT_EQ(HoursColourWB(kl, 30), BoxColour::Yellow);
  EXPECT_EQ(HoursColourWB(ag, 21), BoxColour::LightGreen);
  EXPECT_EQ(CountColourWB(kl, 1, 6), BoxColour::Red);
  EXPECT_EQ(CountColourWB(kl, 3, 1), BoxColour::Neutral);
  EXPECT_EQ(TotalCoursesColourWB(kl, 35), BoxColour::DarkGreen);
  EXPECT_EQ(TotalCoursesColourWB(ag, 15), BoxColour::Red);
  // A code that ThresholdsFor does not recognise gives thresholds whose known flag is false.
  EXPECT_FALSE(ThresholdsFor("APO-GOSt(C)10").known);
}

TEST(CountDisplay, TextsOfHoursTotalsAndAverages) {
  EXPECT_EQ(HoursText(34), "34");
  EXPECT_EQ(HoursText(8), "8");
  EXPECT_EQ(TotalHoursText(102.5, ','), "102,5");
  EXPECT_EQ(TotalHoursText(96, ','), "96");
  EXPECT_EQ(TotalHoursText(9.5, '.'), "9.5");
  // Both shown averages drop trailing zeros. ShownAverageQ keeps quarters, so 137/4 shows as
  // 34,25, but 34.4 shows as 34.
  EXPECT_EQ(AverageText(ShownAverageE((34 + 35) / 2.0), ','), "34,5");
  EXPECT_EQ(AverageText(ShownAverageQ(137 / 4.0), ','), "34,25");
  EXPECT_EQ(AverageText(ShownAverageQ(135 / 4.0), ','), "33,75");
  EXPECT_EQ(AverageText(ShownAverageQ(34.4), ','), "34");
  EXPECT_EQ(AverageText(ShownAverageE(33), ','), "33");
  // DecimalText pads to the fixed digit count and rounds past it: 11.5 becomes 11,50 and 9.126
  // becomes 9.13.
  EXPECT_EQ(DecimalText(11.5, 2, ','), "11,50");
  EXPECT_EQ(DecimalText(9.126, 2, '.'), "9.13");
}
