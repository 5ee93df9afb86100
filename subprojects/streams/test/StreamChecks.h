#pragma once
// Checks the flash tests share: the messages a stream recorded, and the largest residual of
// its flash evaluated again at the state it holds (a state is judged by its equations, not
// by the code its solver ended with).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "KernelGas.h"
#include "TwoFluidTesting.h"
#include "orvan/phases/Mass.h"
#include "orvan/streams/Flash.h"
#include "orvan/streams/FlashOutcome.h"
#include "orvan/streams/Stream.h"

namespace teststreams {

// A number for a failure message: ten significant digits, so that a residual of 1e-9 or a
// distance of -3e-8 reads as itself, not as the fixed six decimals of std::to_string.
inline std::string number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.10g", v);
  return text;
}

// Every error and warning of the stream, one a line, each marked as which it is.
inline std::string messages(const Stream& s) {
  std::string all;
  for (const std::string& e : s.errors.value) all += "error: " + e + "\n";
  for (const std::string& w : s.warnings.value) all += "warning: " + w + "\n";
  return all;
}

// Every error of the stream, one a line: empty where the stream recorded none, whatever it
// warned of.
inline std::string recordedErrors(const Stream& s) {
  std::string all;
  for (const std::string& e : s.errors.value) all += e + "\n";
  return all;
}

// Whether the stream's last flash is refused (its end no state of the model) for the reason
// why names: the outcome's kind says it is a refusal, its message which one.
inline bool refusedAs(const Stream& s, const std::string& why) {
  const FlashOutcome& o = s.outcome();
  return o.kind == FlashOutcome::Kind::refused && o.message.find(why) != std::string::npos;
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

// A stream of the type flashed PT at (P, T) over the composition z, 0.001 kmol/s.
inline std::unique_ptr<Stream> pt(const char* type, double P, double T,
                                  const std::vector<double>& z) {
  auto s = createStream<Stream>(type, Orvan::Persistency::Defaults("S", "flash test"));
  setFeed(*s, P, T, 0.001, z);
  s->go(Calculatable::sequential, 0);
  return s;
}

// A fresh stream flashed in mode on the state's H, S and v (and the vapour fraction given,
// where it is a number), started at (P0, T0).
inline std::unique_ptr<Stream> from(const char* type, const char* mode, Stream& state, double P0,
                                    double T0, const std::vector<double>& z,
                                    double fraction = NAN) {
  auto s = createStream<Stream>(type, Orvan::Persistency::Defaults("S", "flash test"));
  setFeed(*s, P0, T0, 0.001, z);
  total(*s).H = total(state).H;
  total(*s).S = total(state).S;
  total(*s).v = total(state).v;
  s->flashoption = std::string(mode);
  if (std::isfinite(fraction))
    dynamic_cast<Phase::Mass&>(s->at("Vphase")).fraction = Value(fraction);
  s->go(Calculatable::sequential, 0);
  return s;
}

}  // namespace teststreams
