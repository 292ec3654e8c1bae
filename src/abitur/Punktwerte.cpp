/*
 * Lists the accepted points texts and turns a points text into a number.
 */
#include "abitur/Punktwerte.h"

#include <cctype>

namespace kesta {

const std::vector<TPunktwert>& Punktwerte() {
  static const std::vector<TPunktwert> werte = {
      {"15", "1+"}, {"14", "1"}, {"13", "1-"}, {"12", "2+"}, {"11", "2"},  {"10", "2-"}, {"9", "3+"},  {"8", "3"},
      {"7", "3-"},  {"6", "4+"}, {"5", "4"},   {"4", "4-"},  {"3", "5+"},  {"2", "5"},   {"1", "5-"},  {"0", "6"},
      {"09", "3+"}, {"08", "3"}, {"07", "3-"}, {"06", "4+"}, {"05", "4"},  {"04", "4-"}, {"03", "5+"}, {"02", "5"},
      {"01", "5-"}, {"00", "6"}, {"AT", "AT"}, {"E1", "E1"}, {"E2", "E2"}, {"E3", "E3"}};
  return werte;
}

bool IstGueltigerPunktwert(const std::string& text) {
  // Matching is exact, so "7" and "07" pass but " 7" and "16" do not.
  if (text.empty()) return true;
  for (const TPunktwert& w : Punktwerte())
    if (text == w.Punkte) return true;
  return false;
}

std::optional<int> PunkteAlsZahl(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negativ = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negativ = text[i++] == '-';
  // A lone sign or only blanks give nothing. More than nine digits also give nothing, which keeps
  // wert within int (at most 999999999).
  if (i == text.size() || text.size() - i > 9) return std::nullopt;
  int wert = 0;
  for (; i < text.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
    wert = wert * 10 + (text[i] - '0');
  }
  // Leading zeros drop out, so "08" gives 8.
  return negativ ? -wert : wert;
}

}  // namespace kesta
