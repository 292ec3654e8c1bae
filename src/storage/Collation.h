#pragma once
#include <string>
#include <string_view>

namespace kesta {

// Names in the order of German name lists (DIN 5007, second form): Ä, Ö, Ü as AE, OE, UE, ß as
// SS, other accented Latin letters as their base letter, case ignored. A family name's leading
// particles ("von", "von der", "van", "de", "zu", …) are passed over, as school lists sort
// "von der Heyde" under H; the particles only decide between otherwise equal names.
std::string NameSortKey(std::string_view name);

// Text in the same order without passing over particles (class names, first names).
std::string TextSortKey(std::string_view text);

// a before b by their sort keys, then by their bytes, so that the order is total.
bool NameBefore(std::string_view a, std::string_view b);

}  // namespace kesta
