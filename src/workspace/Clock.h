#pragma once
#include <ctime>

#include "storage/SqlDialect.h"

namespace kesta {

// "Now" for time stamps and today's date; tests replace it.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual DateTime now() const {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
  }
};

// A clock that always tells the same moment, so that a time stamp can be compared exactly.
class FixedClock : public Clock {
 public:
  explicit FixedClock(DateTime at) : at_(at) {}
  DateTime now() const override { return at_; }

 private:
  DateTime at_;
};

}  // namespace kesta
