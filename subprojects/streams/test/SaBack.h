#pragma once
// What the SA tests share: a fresh stream at a state and the line that names an SA ended on
// another state with the entropy and fraction it was given.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "FlashSweep.h"
#include "orvan/streams/Stream.h"

namespace sa {

inline std::unique_ptr<Stream> fresh(const char* type, const std::vector<double>& z, double P,
                                     double T) {
  auto s = teststreams::createStream<Stream>(type, Orvan::Persistency::Defaults("S", "SA"));
  teststreams::setFeed(*s, P, T, 0.001, z);
  return s;
}

// The SA b, started on the side side of the state at Ta, ended on another state.
inline std::string elsewhere(const char* where, double side, double Ta, const Stream& b) {
  char line[400];
  std::snprintf(line, sizeof line, "  elsewhere %s from %+g: state %.8g K; SA %.8g K, %.8g Pa\n",
                where, side, Ta, b.T.toDouble(), b.P.toDouble());
  return line;
}

}  // namespace sa
