#pragma once
// What the benchmarks share: a folder beside the build, planning files of any size, and the two
// floors every figure is set against, measured paired with it (one floor, one piece of work, in
// turn), so a busy machine moves both alike and the ratio stays meaningful.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "storage/Connection.h"

namespace kesta::bench {

// A folder beside the build (the same disk as the files the program writes), removed at exit.
const std::string& BenchDir();

// A grammar-school (G9) class of the given number of students, each with a full plan; built
// once per run under the name and returned from then on.
std::string ClassFile(int students);

// The description of such a class, as make-file reads it.
std::string ClassDescription(int students);

// One durable commit of a one-row change in a planning file on the same disk.
class DurableCommitFloor {
 public:
  DurableCommitFloor();
  void Commit();

 private:
  Connection c_;
};

// One key derivation: a planning file connected (its schema read once) and closed again.
void KeyDerivation();

// Seconds of fn, on the steady clock.
template <typename Fn>
double Seconds(Fn&& fn) {
  const auto start = std::chrono::steady_clock::now();
  fn();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Adds up the work and its floor over the iterations and reports the work's time as the
// benchmark's (manual) time, the floor as "floor_ms" and "ratio" = work / floor. The floor may
// be a multiple of the measured one plus a fixed allowance (scale × measured + offset seconds).
class Paired {
 public:
  explicit Paired(benchmark::State& state, double scale = 1.0, double offsetSeconds = 0.0)
      : state_(state), scale_(scale), offset_(offsetSeconds) {}
  template <typename Work, typename Floor>
  void Iteration(Work&& work, Floor&& floor) {
    floor_ += Seconds(floor);
    const double w = Seconds(work);
    work_ += w;
    state_.SetIterationTime(w);
  }
  ~Paired();

 private:
  benchmark::State& state_;
  double scale_, offset_;
  double work_ = 0, floor_ = 0;
};

}  // namespace kesta::bench
