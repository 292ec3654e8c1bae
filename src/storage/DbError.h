#pragma once
#include <stdexcept>
#include <string>

namespace kesta {

// Every engine failure becomes one of these, carrying the engine's own text.
class DbError : public std::runtime_error {
 public:
  explicit DbError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace kesta
