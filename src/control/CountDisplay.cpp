/*
 * Pure formatting and colouring rules for the counts footer, with no shared state. Numbers are
 * formatted by snprintf and then have '.' replaced by the caller's decimal separator. Averages are
 * cut to the decimals the footer shows, not rounded. Colours come from fixed thresholds per track
 * and half-year, or from the college's regulation thresholds.
 */
#include "control/CountDisplay.h"

#include <cmath>
#include <cstdio>

namespace kesta {

namespace {

// Formats one double into 64 bytes; snprintf cuts longer output instead of overrunning.
std::string printf1(const char* pattern, double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, pattern, v);
  return buf;
}

// Every '.' is replaced, which in these numbers is only the decimal point.
std::string withSeparator(std::string text, char separator) {
  for (char& c : text)
    if (c == '.') c = separator;
  return text;
}

// Cuts a value to d decimals the way the footer shows averages.
double cutTo(double v, int d) {
  const double f = std::pow(10.0, d);
  // The small 0.1/f lifts values a hair below a step from floating error, then trunc cuts:
  // cutTo(34.4999999, 1) gives trunc(344.999999 + 0.01) / 10 = 34.5.
  return std::trunc(v * f + 0.1 / f) / f;
}

bool fractionIn(double v, double lo, double hi) {
  // Only the fractional part is tested, e.g. 33.5 gives 0.5, inside [0.49, 0.51].
  const double frac = v - std::floor(v);
  return frac >= lo && frac <= hi;
}

}  // namespace

int ChooseRange(bool college, const std::string& v, bool hasE2, bool hasQ1) {
  if (college) {
    // The Q1.1-without-EF.2 case is tested before the scope value, so scope "E1" with only Q1.1
    // courses still gives range 6.
    if (!hasE2 && hasQ1) return 6;
    if (v == "E1" || (!hasE2 && !hasQ1)) return 1;
    if (v == "E2" || (hasE2 && !hasQ1)) return 2;
    return 6;
  }
  return (v == "E1" || !hasE2) ? 1 : 6;
}

// %.0f shows any fractional hours as a whole number.
std::string HoursText(double h) { return printf1(h > 9 ? "%2.0f" : "%1.0f", h); }

std::string TotalHoursText(double t, char separator) {
  // Exact test for a fraction: 33 shows "33"; 33.5 with ',' uses "%3.1f" and shows "33,5".
  const bool fraction = t != std::floor(t);
  const char* pattern = fraction ? (t >= 100  ? "%4.1f"
                                    : t >= 10 ? "%3.1f"
                                              : "%2.1f")
                                 : (t >= 100  ? "%3.0f"
                                    : t >= 10 ? "%2.0f"
                                              : "%1.0f");
  return withSeparator(printf1(pattern, t), separator);
}

// E.g. 33.5 stays 33.5; 33.7 becomes 33, truncated rather than rounded.
double ShownAverageE(double e) { return fractionIn(e, 0.49, 0.51) ? cutTo(e, 1) : std::trunc(e); }

double ShownAverageQ(double q) {
  if (fractionIn(q, 0.49, 0.51)) return cutTo(q, 1);
  // E.g. 34.25 stays 34.25 and 34.75 stays 34.75; 34.3 becomes 34.
  if (fractionIn(q, 0.24, 0.26) || fractionIn(q, 0.74, 0.76)) return cutTo(q, 2);
  return std::trunc(q);
}

// %.15g drops trailing zeros, so 34.0 prints "34" and 34.25 with ',' prints "34,25".
std::string AverageText(double shown, char separator) { return withSeparator(printf1("%.15g", shown), separator); }

std::string DecimalText(double value, int decimals, char separator) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
  return withSeparator(buf, separator);
}

BoxColour HoursColourGOSt(bool g8, int n, double h) {
  // Half-years 1 and 2 form the introductory phase; only G8 has a yellow band at the minimum, and
  // the other track tops out at plain Green.
  const bool ef = n <= 2;
  if (g8 && ef)
    return h < 32    ? BoxColour::Red
           : h == 32 ? BoxColour::Yellow
           : h <= 36 ? BoxColour::LightGreen
                     : BoxColour::DarkGreen;
  if (g8)
    return h < 31    ? BoxColour::Red
           : h <= 32 ? BoxColour::Yellow
           : h <= 36 ? BoxColour::LightGreen
                     : BoxColour::DarkGreen;
  if (ef) return h < 30 ? BoxColour::Red : h <= 34 ? BoxColour::LightGreen : BoxColour::Green;
  return h < 28 ? BoxColour::Red : h <= 32 ? BoxColour::LightGreen : BoxColour::Green;
}

BoxColour CountColourGOSt(bool g8, int n, int k) {
  const bool ef = n <= 2;
  // E.g. G8 in the qualification phase: 8 courses red, 9 yellow, 10 light green.
  if (g8 && ef) return k < 10 ? BoxColour::Red : k == 10 ? BoxColour::Yellow : BoxColour::LightGreen;
  if (g8) return k < 9 ? BoxColour::Red : k == 9 ? BoxColour::Yellow : BoxColour::LightGreen;
  if (ef) return k < 10 ? BoxColour::Red : BoxColour::LightGreen;
  return k < 8 ? BoxColour::Red : BoxColour::LightGreen;
}

BoxColour AverageColourGOSt(bool g8, double shown) {
  // Only G8 averages are coloured; others keep the window colour.
  if (!g8) return BoxColour::Window;
  return shown >= 34 ? BoxColour::LightGreen : BoxColour::Red;
}

BoxColour TotalCoursesColourGOSt(bool g8, int c) {
  if (g8) return c >= 41 ? BoxColour::Green : c >= 38 ? BoxColour::LightGreen : BoxColour::Red;
  return c >= 35 ? BoxColour::Green : c >= 32 ? BoxColour::LightGreen : BoxColour::Red;
}

BoxColour TotalHoursColourGOSt(bool g8, double t) {
  // Non-G8 totals stay neutral; for G8, below 100 is red, from 100 yellow, from 102 light green,
  // above 104 green.
  if (!g8) return BoxColour::Neutral;
  return t > 104 ? BoxColour::Green : t >= 102 ? BoxColour::LightGreen : t >= 100 ? BoxColour::Yellow : BoxColour::Red;
}

CollegeThresholds ThresholdsFor(const std::string& regulation) {
  if (regulation == "APO-WBK10-KL") return {30, 7, true, true};
  if (regulation == "APO-WBK10-AG") return {20, 5, true, false};
  // Any other regulation gives the zero defaults with known false.
  return {};
}

BoxColour HoursColourWB(const CollegeThresholds& t, double h) {
  // Yellow only on exact equality, e.g. KL: 29 red, 30 yellow, 31 light green.
  return t.hours > h ? BoxColour::Red : t.hours == h ? BoxColour::Yellow : BoxColour::LightGreen;
}

BoxColour CountColourWB(const CollegeThresholds& t, int n, int k) {
  // Course counts are judged only in half-years 1 and 2; later ones are neutral.
  if (n >= 3) return BoxColour::Neutral;
  return k < t.courses ? BoxColour::Red : BoxColour::LightGreen;
}

BoxColour TotalCoursesColourWB(const CollegeThresholds& t, int c) {
  // KL needs 28 creditable courses for light green and 35 for dark green; other regulations need
  // 16 and 25.
  if (t.kl) return c >= 35 ? BoxColour::DarkGreen : c >= 28 ? BoxColour::LightGreen : BoxColour::Red;
  return c >= 25 ? BoxColour::DarkGreen : c >= 16 ? BoxColour::LightGreen : BoxColour::Red;
}

}  // namespace kesta
