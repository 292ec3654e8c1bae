/*
 * Defines the one out-of-line helper, which recognises Latin statistic keys.
 */
#include "check/RuleHelpers.h"

namespace kesta {

bool IsLatinKey(const std::string& key) {
  return key == "L" || (key.size() == 2 && key[0] == 'L' && key[1] >= '5' && key[1] <= '9');
}

}  // namespace kesta
