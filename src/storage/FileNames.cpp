/*
 * Builds names for the files the program creates: characters that common file systems refuse
 * become "_", and a student's name is shortened to a byte limit without splitting a UTF-8
 * character.
 */
#include "storage/FileNames.h"

namespace kesta {

std::string SanitiseFileName(const std::string& text) {
  std::string out = text;
  for (char bad : {'\\', '/', ':', '*', '?', '"', '<', '>', '|'})
    for (char& ch : out)
      if (ch == bad) ch = '_';
  return out;
}

std::string StudentFileName(const std::string& name, const std::string& firstName, const std::string& className,
                            size_t maxBytes, int counter) {
  std::string stem = SanitiseFileName(name + "_" + firstName + "_" + className);
  const std::string end = (counter > 1 ? "_" + std::to_string(counter) : std::string()) + ".kst";
  // Cut only when the limit leaves room for the ending: maxBytes 20 with counter 2 gives the
  // ending "_2.kst" (6 bytes), so the stem keeps 14 bytes.
  if (maxBytes > end.size() && stem.size() + end.size() > maxBytes) {
    size_t cut = maxBytes - end.size();
    // Never inside a character: back off over UTF-8 continuation bytes.
    while (cut > 0 && (static_cast<unsigned char>(stem[cut]) & 0xC0) == 0x80) --cut;
    stem.resize(cut);
  }
  return stem + end;
}

}  // namespace kesta
