#pragma once
// What the tests of the two-fluid streams (with or without an inert solid) share: a stream
// made through the registry and the Raoult flash worked out in doubles to check it against.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "orvan/components/ComponentGeneric.h"
#include "orvan/components/ListComponents.h"
#include "orvan/persistency/Defaults.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/value/Value.h"

namespace teststreams {

// The registry's stream of the given type as an S, or null where it makes another class.
template <class S>
std::unique_ptr<S> createStream(const std::string& type, const Orvan::Persistency::Defaults& d) {
  std::unique_ptr<Node> node(NodeFactory().create(type, d, 0, nullptr, nullptr, nullptr));
  auto* stream = dynamic_cast<S*>(node.get());
  if (stream == nullptr) return nullptr;
  node.release();
  return std::unique_ptr<S>(stream);
}

// The vapour fraction of the Rachford-Rice equation sum z_i (K_i - 1) / (1 + a (K_i - 1)) = 0,
// by bisection on (0, 1).
inline double rachfordRice(const std::vector<double>& z, const std::vector<double>& K) {
  auto f = [&](double a) {
    double s = 0.0;
    for (std::size_t i = 0; i < z.size(); ++i) s += z[i] * (K[i] - 1.0) / (1.0 + a * (K[i] - 1.0));
    return s;
  };
  double lo = 0.0, hi = 1.0;
  for (int n = 0; n < 200; ++n) {
    const double mid = 0.5 * (lo + hi);
    (f(mid) > 0.0 ? lo : hi) = mid;
  }
  return 0.5 * (lo + hi);
}

// The ideal K-values at (P, T) of the first count components.
inline std::vector<double> idealK(double P, double T, int count = NCOMPONENTS) {
  std::vector<double> K;
  for (int i = 0; i < count; ++i)
    K.push_back(components[i]->kvli(Value(T, "K"), Value(P, "Pa")).toDouble());
  return K;
}

}  // namespace teststreams
