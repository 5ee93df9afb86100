#pragma once
// A flash with a stream side made of closed formulas instead of phases: an ideal gas of
// constant heat capacity, so that every residual and every solved state is known by hand.
// Optional density unknowns with the root condition beta = betaTarget stand for the
// equation-of-state phases of a stream.
#include <string>
#include <vector>

#include "orvan/streams/Flash.h"
#include "orvan/value/Value.h"

namespace teststreams {

class FlashFixture : public Flash {
public:
  static constexpr double cp = 30000.0;  // J/(kmol K)

  explicit FlashFixture(int densityUnknowns = 0)
      : betas(static_cast<std::size_t>(densityUnknowns), Value(0.3)),
        targets(static_cast<std::size_t>(densityUnknowns), 0.0) {
    std::vector<Value*> unknowns;
    std::vector<const double*> lower;
    std::vector<const double*> upper;
    for (std::size_t i = 0; i < betas.size(); ++i) {
      targets[i] = 0.2 + 0.1 * static_cast<double>(i);
      unknowns.push_back(&betas[i]);
      lower.push_back(&zero);
      upper.push_back(&one);
    }
    setup_(unknowns, lower, upper);
  }

  // Ideal gas: P = rho R T.
  const Value& calculateTotalP(const Value& rho) const override {
    ptot_ = rho * R * T_;
    return ptot_;
  }
  const Value& calculateTotalRho() const override {
    rho_ = P_ / (R * T_);
    return rho_;
  }
  const Value& calculateTotalH() const override {
    h_ = Value(cp, "J/(kmol*K)") * (T_ - T0) + hShift;
    return h_;
  }
  // S = cp ln(T/T0) - R ln(P/P0).
  const Value& calculateTotalS() const override {
    s_ = Value(log((T_ / T0).value()) * cp, "J/(kmol*K)") - R * Value(log((P_ / P0).value()), "");
    return s_;
  }
  void prepare_residuals() override {
    ++prepared;
    prepare_Flash_residuals();
  }
  int calculateResidualsEos(std::vector<Value>& y, uint32_t offset) override {
    for (std::size_t i = 0; i < betas.size(); ++i) y[offset + i] = betas[i] - targets[i];
    return static_cast<int>(betas.size());
  }
  void estimateEos(const Value&, const Value&) override { ++eosEstimates; }
  int calculateResidualsEquilibrium(std::vector<Value>&, uint32_t) override { return 0; }

  // The protected state, for the tests.
  Value& T() { return T_; }
  Value& P() { return P_; }
  const Value& hOffset() const { return hOffset_; }

  std::vector<Value> betas;
  std::vector<double> targets;
  Value hShift{0.0, "J/kmol"};
  int prepared = 0;
  int eosEstimates = 0;

private:
  mutable Value ptot_;
  mutable Value rho_;
  mutable Value h_;
  mutable Value s_;
};

}  // namespace teststreams
