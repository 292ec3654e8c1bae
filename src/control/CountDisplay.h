#pragma once
#include <string>

#include "control/CheckView.h"

namespace kesta {

// The rules by which the footer shows counts and hours: texts, colours against the limits of
// the student's track, and the range a check covers. Pure functions, so each rule is tested alone.

// Range 1, 2 or 6 from the scope box value and whether the student has EF.2 / Q1.1 courses
// (the Q1.1 test only matters for the further-education college).
int ChooseRange(bool college, const std::string& scope, bool hasE2, bool hasQ1);

// "%2.0f" above 9 hours, else "%1.0f".
std::string HoursText(double hours);
// Total annual hours with one decimal when they have a fraction ("%4.1f"/"%3.1f"/"%2.1f"),
// else whole ("%3.0f"/"%2.0f"/"%1.0f"), with the system's decimal separator.
std::string TotalHoursText(double hours, char decimalSeparator);
// The EF average as shown: one decimal when its fraction lies in [0.49, 0.51], else whole.
double ShownAverageE(double value);
// The Q average as shown: also two decimals for fractions in [0.24, 0.26] and [0.74, 0.76].
double ShownAverageQ(double value);
// A shown average as text ("34,5", "34,25", "34").
std::string AverageText(double shown, char decimalSeparator);
// A value with a fixed number of decimals ("11,50"), formatted here rather than by the locale.
std::string DecimalText(double value, int decimals, char decimalSeparator);

// Grammar and comprehensive schools: g8 is the track "G8"; half-years 1..6.
BoxColour HoursColourGOSt(bool g8, int halfYear, double hours);
BoxColour CountColourGOSt(bool g8, int halfYear, int courses);
BoxColour AverageColourGOSt(bool g8, double shown);
BoxColour TotalCoursesColourGOSt(bool g8, int creditable);
BoxColour TotalHoursColourGOSt(bool g8, double annualHours);

// The college: thresholds by regulation (KL 30 hours / 7 courses, AG 20 / 5, else 0 / 0).
struct CollegeThresholds {
  double hours = 0;
  int courses = 0;
  bool known = false;
  bool kl = false;
};
CollegeThresholds ThresholdsFor(const std::string& regulation);
BoxColour HoursColourWB(const CollegeThresholds& t, double hours);
BoxColour CountColourWB(const CollegeThresholds& t, int halfYear, int courses);
BoxColour TotalCoursesColourWB(const CollegeThresholds& t, int creditable);

}  // namespace kesta
