/*
 * Gives each footer box colour a lower-case name for text output.
 */
#include "control/CheckView.h"

namespace kesta {

const char* BoxColourName(BoxColour c) {
  switch (c) {
    case BoxColour::Neutral:
      return "neutral";
    case BoxColour::Window:
      return "window";
    case BoxColour::Red:
      return "red";
    case BoxColour::Yellow:
      return "yellow";
    case BoxColour::LightGreen:
      return "light green";
    case BoxColour::Green:
      return "green";
    case BoxColour::DarkGreen:
      return "dark green";
  }
  // Reached only for a value outside the listed enumerators, which is named "neutral".
  return "neutral";
}

}  // namespace kesta
