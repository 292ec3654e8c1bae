/*
 * Renders a CheckRunner's result as text or JSON for the command line. PrintCheck writes the
 * heading, three message lists, and a table of the six half-years with their sums and averages,
 * showing each box as its text with the colour name in brackets. CheckJson gathers the view's
 * heading, range, scope and counts together with every message for the student, and writes absent
 * group or sort values as null.
 */
#include "app/cli/CheckOutput.h"

#include "storage/Vocabulary.h"

namespace kesta::cli {

namespace {

const char* colourWord(BoxColour c) {
  switch (c) {
    case BoxColour::Red:
      return "rot";
    case BoxColour::Yellow:
      return "gelb";
    case BoxColour::LightGreen:
      return "hellgrün";
    case BoxColour::Green:
      return "grün";
    case BoxColour::DarkGreen:
      return "dunkelgrün";
    case BoxColour::Window:
      return "Fensterfarbe";
    case BoxColour::Neutral:
      return "neutral";
  }
  // Fallback for a colour value outside the enumeration.
  return "neutral";
}

std::string box(const CountBox& b) { return b.text + " [" + colourWord(b.colour) + "]"; }

// Pads to a width in characters (UTF-8 code points), so umlauts keep the columns straight.
std::string pad(const std::string& s, size_t width) {
  size_t chars = 0;
  // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx): "Kürzel" is 7 bytes but 6
  // characters.
  for (unsigned char c : s) chars += (c & 0xC0) != 0x80;
  // Text at or over the width gets a single space, so neighbouring columns never run together.
  return chars >= width ? s + " " : s + std::string(width - chars, ' ');
}

void printList(std::ostream& out, const char* title, const std::vector<std::string>& texts) {
  out << title << "\n";
  // An empty list still prints its title, followed by "(keine)".
  if (texts.empty()) out << "  (keine)\n";
  for (const std::string& t : texts) out << "  - " << t << "\n";
}

}  // namespace

void PrintCheck(std::ostream& out, const CheckView& v) {
  out << v.heading << "\n\n";
  printList(out, "Belegungsverpflichtungen", v.lists.obligations);
  printList(out, "Klausurverpflichtungen", v.lists.writtenObligations);
  printList(out, "Informationen", v.lists.information);
  out << "\n" << pad("Halbjahr", 12) << pad("Kurse", 22) << "Wochenstd.\n";
  // n from 0 to 5 indexes kHalfYears and the view's courses and hours alike, so each must have at
  // least six entries.
  for (int n = 0; n < 6; ++n)
    out << pad(vocab::kHalfYears[n].display, 12) << pad(box(v.courses[n]), 22) << box(v.hours[n]) << "\n";
  out << pad("Summe", 12) << pad(box(v.totalCourses), 22) << box(v.totalHours) << "\n";
  out << "Durchschnitt: " << box(v.averageE) << "   " << box(v.averageQ) << "\n";
}

nlohmann::json CheckJson(CheckRunner& checks, long long studentId) {
  const CheckView& v = checks.View();
  nlohmann::json j;
  j["heading"] = v.heading;
  j["range"] = v.range;
  j["scope"] = v.scope;
  j["messages"] = nlohmann::json::array();
  // Messages come from AllMessages for the student rather than from the view's lists.
  for (const MessageRow& m : checks.AllMessages(studentId)) {
    nlohmann::json row;
    row["code"] = m.code;
    row["group"] = m.hasGroup ? nlohmann::json(m.group) : nlohmann::json(nullptr);
    row["sort"] = m.hasSort ? nlohmann::json(m.sort) : nlohmann::json(nullptr);
    row["text"] = m.text;
    j["messages"].push_back(row);
  }
  j["courses"] = v.courseCounts;
  j["hours"] = v.hourSums;
  j["creditable"] = v.creditable;
  j["annualHours"] = v.annualHours;
  j["errors"] = v.errors;
  return j;
}

}  // namespace kesta::cli
