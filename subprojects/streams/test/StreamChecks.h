#pragma once
// Checks the flash tests share: the messages a stream recorded, and the largest residual of
// its flash evaluated again at the state it holds (a state is judged by its equations, not
// by the code its solver ended with).
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "orvan/streams/Flash.h"
#include "orvan/streams/Stream.h"

namespace teststreams {

// Every error and warning of the stream, one a line, each marked as which it is.
inline std::string messages(const Stream& s) {
  std::string all;
  for (const std::string& e : s.errors.value) all += "error: " + e + "\n";
  for (const std::string& w : s.warnings.value) all += "warning: " + w + "\n";
  return all;
}

// The largest absolute residual of the stream's flash at its current state; infinite where
// one is not finite, NaN for a stream that is no flash.
inline double largestResidual(Stream& s) {
  std::vector<Value> r(static_cast<std::size_t>(s.solver()->size()));
  s.prepare_residuals();
  auto* flash = dynamic_cast<Flash*>(&s);
  if (flash == nullptr) return NAN;
  flash->calculateResiduals(r, 0);
  double largest = 0.0;
  for (const Value& v : r) {
    const double a = std::fabs(v.toDouble());
    largest = std::isfinite(a) ? std::max(largest, a) : INFINITY;
  }
  return largest;
}

}  // namespace teststreams
