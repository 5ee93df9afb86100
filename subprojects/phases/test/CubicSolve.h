#pragma once
// Puts a cubic model's density unknown on the root of its phase type at (P, T, x), as a
// stream's flash would, with the derivatives of the implicit function: Newton on plain
// numbers from the model's own start value, then one last step taken with the derivatives
// of P(beta; T, x) and of the given P, which gives dbeta = -(dP(beta) - dP)/(dP/dbeta).
#include <cmath>

#include "orvan/core/Vector.h"
#include "orvan/phases/EosCubic.h"
#include "orvan/phases/GenericInterface.h"
#include "orvan/value/Value.h"

namespace cubictest {

inline void solveBeta(Phase::GenericInterface& model, Phase::EosCubic::Interface& eos,
                      const Value& P, const Value& T, const Vector& x, const Value& sumx) {
  eos.estimate(P, T, x, model.phaseType());
  eos.beta_ = eos.beta_.inactivated();
  const double target = P.toDouble();
  for (int k = 0; k < 100; ++k) {
    const double p = model.calculate_P_(One, T, x, sumx).toDouble();
    const double slope = eos.deosdbeta(T, eos.beta_, sumx).toDouble();
    const double beta = eos.beta_.toDouble() - (p - target) / slope;
    eos.beta_ = Value(
        std::fmin(std::fmax(beta, 0.5 * eos.beta_.toDouble()), 0.5 * (eos.beta_.toDouble() + 1.0)));
    if (std::fabs(p - target) < 1e-12 * target) break;
  }
  const Value p = model.calculate_P_(One, T, x, sumx);
  const Value slope = eos.deosdbeta(T, eos.beta_, sumx);
  eos.beta_ = eos.beta_ - (p - P) / slope;
  model.prepare(T, x);
}

}  // namespace cubictest
