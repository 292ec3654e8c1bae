#pragma once
#include <array>
#include <string>
#include <vector>

#include "control/MessageLists.h"

namespace kesta {

// Colours of the footer boxes; the window maps them to its palette.
enum class BoxColour {
  Neutral,     // the window's button face
  Window,      // the window background
  Red,         // 255, 0, 0
  Yellow,      // 255, 255, 0
  LightGreen,  // 0, 255, 0
  Green,       // 0, 204, 0
  DarkGreen,   // 0, 128, 0
};
const char* BoxColourName(BoxColour c);  // "red", "light green", …

struct CountBox {
  std::string text = "0";
  BoxColour colour = BoxColour::Neutral;
};

// One message row of the student, as the lists and the command line show it.
struct MessageRow {
  std::string code, group, text;
  bool hasGroup = false, hasSort = false;
  long long sort = 0;
};

// What the result panel and the footer show after a check.
struct CheckView {
  std::string heading;
  int range = 1;            // 1, 2 or 6
  std::string scope = "E";  // "E" or "G"
  MessageLists lists;
  std::array<CountBox, 6> courses, hours;
  CountBox totalCourses, totalHours;
  CountBox averageE, averageQ;  // "E-Phase: …", "Q-Phase: …"
  std::string detail;           // the one-line message detail box
  // Set when the student has courses the chosen scope left unchecked and a check of the whole
  // course would cover them: the result panel's one-line hint.
  std::string scopeHint;
  int creditable = 0;
  double annualHours = 0;
  std::array<int, 6> courseCounts{};
  std::array<double, 6> hourSums{};
  int errors = 0;
};

}  // namespace kesta
