#pragma once
#include <optional>
#include <string>
#include <vector>

namespace kesta {

// One entry of the list of valid point values: the stored text and the school grade it stands
// for (the four codes "AT", "E1", "E2", "E3" stand for themselves).
struct TPunktwert {
  const char* Punkte;
  const char* Note;
};

// Every valid point value in the program's order: "15" .. "0", "09" .. "00", "AT", "E1", "E2", "E3".
const std::vector<TPunktwert>& Punktwerte();
// True for an empty text and for every value of the list (exact text comparison).
bool IstGueltigerPunktwert(const std::string& text);
// The integer a points text stands for: optional leading blanks, an optional sign and digits;
// nothing for any other text ("AT", "7a", "").
std::optional<int> PunkteAlsZahl(const std::string& text);

}  // namespace kesta
