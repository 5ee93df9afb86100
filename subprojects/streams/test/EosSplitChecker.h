#pragma once
// An independent check of an equation of state's phase split for the flash tests: roots of
// the raw pressure found by a scan of their own, stability tests from every nearly pure
// component on the light and the dense roots, and two-phase splits by successive
// substitution. Slow and plain on purpose: it shares no code with the library's own split.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "TwoFluidTesting.h"
#include "orvan/core/Vector.h"
#include "orvan/phases/PhaseEosInterface.h"

namespace teststreams {

inline std::vector<double> normalisedFractions(std::vector<double> w) {
  double s = 0.0;
  for (double v : w) s += v;
  for (double& v : w) v /= s;
  return w;
}

// The equation of state seen through plain numbers, with roots of its own: the raw pressure
// scanned over the reduced density up to close packing, each rise through P bisected.
class EosSplitChecker {
public:
  explicit EosSplitChecker(Phase::EosInterface& eos) : eos_(eos) {}

  struct Root {
    double beta = 0.0, g = 0.0;
    std::vector<double> lnphi;
  };

  // Every mechanically stable root of the raw pressure at (P, T, w), lightest first.
  std::vector<Root> roots(double P, double T, const std::vector<double>& w) {
    std::vector<Value> wv;
    for (double v : w) wv.push_back(Value(v));
    const Vector W(wv);
    const Value t(T, "K");
    // lnphiAt evaluates the model again: the roots first, on one precompute.
    eos_.precompute(t, W);
    auto excess = [&](double b) { return eos_.eos(t, Value(b), One).toDouble() - P; };
    const double top = eos_.densestBeta();
    std::vector<double> betas;
    constexpr int points = 160;
    double b0 = 1e-12, f0 = excess(b0);
    for (int k = 1; k <= points; ++k) {
      // Logarithmic in beta up to a tenth of the top, then linear in the distance to it.
      const double b1 = k <= points / 2 ? 1e-12 * std::pow(0.1 * top / 1e-12, k / (points / 2.0))
                                        : 0.1 * top + (top * (1 - 1e-9) - 0.1 * top) *
                                                          (k - points / 2) / (points / 2.0);
      const double f1 = excess(b1);
      if (std::isfinite(f0) && std::isfinite(f1) && f0 < 0.0 && f1 >= 0.0) {
        double lo = b0, hi = b1;
        for (int n = 0; n < 60 && hi - lo > 1e-15 * hi; ++n) {
          const double mid = 0.5 * (lo + hi);
          (excess(mid) < 0.0 ? lo : hi) = mid;
        }
        betas.push_back(0.5 * (lo + hi));
      }
      b0 = b1;
      f0 = f1;
    }
    std::vector<Root> out;
    for (double beta : betas) {
      Root r;
      r.beta = beta;
      r.lnphi.assign(w.size(), 0.0);
      eos_.lnphiAt(P, T, W, r.beta, r.lnphi);
      for (std::size_t i = 0; i < w.size(); ++i)
        if (w[i] > 0.0) r.g += w[i] * (std::log(w[i]) + r.lnphi[i]);
      out.push_back(r);
    }
    return out;
  }

  bool lowest(double P, double T, const std::vector<double>& w, Root& out) {
    bool found = false;
    for (const Root& r : roots(P, T, w))
      if (!found || r.g < out.g) out = r, found = true;
    return found;
  }

  // The least tangent-plane distance of a trial phase against the phase w, over successive
  // substitution from each nearly pure component, on the light and the dense roots of each
  // trial; below zero the phase is not stable.
  double leastDistance(double P, double T, const std::vector<double>& w) {
    return stability(P, T, w, nullptr);
  }

  double stability(double P, double T, const std::vector<double>& w,
                   std::vector<std::vector<double>>* lowering) {
    Root phase;
    if (!lowest(P, T, w, phase)) return std::numeric_limits<double>::quiet_NaN();
    const std::size_t n = w.size();
    std::vector<double> d(n);
    for (std::size_t i = 0; i < n; ++i) d[i] = w[i] > 0.0 ? std::log(w[i]) + phase.lnphi[i] : 0.0;
    double least = std::numeric_limits<double>::infinity();
    for (std::size_t k = 0; k < n; ++k) {
      if (!(w[k] > 0.0)) continue;
      for (const bool dense : {false, true}) {
        std::vector<double> trial(n);
        for (std::size_t i = 0; i < n; ++i)
          trial[i] = w[i] > 0.0 ? (i == k ? 1.0 : 1e-4 * w[i]) : 0.0;
        trial = normalisedFractions(trial);
        double runLeast = std::numeric_limits<double>::infinity();
        for (int it = 0; it < 40; ++it) {
          const std::vector<Root> rs = roots(P, T, trial);
          if (rs.empty()) break;
          const Root& r = dense ? rs.back() : rs.front();
          double tpd = 0.0;
          for (std::size_t i = 0; i < n; ++i)
            if (trial[i] > 0.0) tpd += trial[i] * (std::log(trial[i]) + r.lnphi[i] - d[i]);
          least = std::min(least, tpd);
          runLeast = std::min(runLeast, tpd);
          std::vector<double> W(n, 0.0);
          for (std::size_t i = 0; i < n; ++i)
            if (w[i] > 0.0) W[i] = std::exp(d[i] - r.lnphi[i]);
          const std::vector<double> next = normalisedFractions(W);
          double change = 0.0;
          for (std::size_t i = 0; i < n; ++i) change += std::fabs(next[i] - trial[i]);
          trial = next;
          if (change < 1e-12) break;
        }
        if (lowering != nullptr && runLeast < -1e-7) lowering->push_back(trial);
      }
    }
    return least;
  }

  // The trial phases that lower the tangent plane of w (distance below -1e-7), from the
  // same starts as leastDistance.
  std::vector<std::vector<double>> lowering(double P, double T, const std::vector<double>& w) {
    std::vector<std::vector<double>> out;
    stability(P, T, w, &out);
    return out;
  }

  // A two-phase split of z started from a trial phase, by successive substitution with each
  // phase on its lowest-Gibbs root: true with the lighter phase's fraction alfa where it
  // converges inside (0, 1) and both its phases are stable (then it is the feed's
  // equilibrium).
  bool stableSplitFrom(double P, double T, const std::vector<double>& z,
                       const std::vector<double>& trial, double& alfa) {
    const std::size_t n = z.size();
    std::vector<double> K(n, 1.0);
    for (std::size_t i = 0; i < n; ++i)
      if (z[i] > 0.0) K[i] = std::max(trial[i], 1e-300) / z[i];
    std::vector<double> x(n), y(n);
    double change = 1.0;
    Root rx, ry;
    for (int it = 0; it < 500 && change > 1e-11; ++it) {
      alfa = teststreams::rachfordRice(z, K);
      for (std::size_t i = 0; i < n; ++i) {
        x[i] = z[i] / (1.0 + alfa * (K[i] - 1.0));
        y[i] = K[i] * x[i];
      }
      x = normalisedFractions(x);
      y = normalisedFractions(y);
      if (!lowest(P, T, x, rx) || !lowest(P, T, y, ry)) return false;
      change = 0.0;
      for (std::size_t i = 0; i < n; ++i) {
        if (!(z[i] > 0.0)) continue;
        const double Kn = std::exp(rx.lnphi[i] - ry.lnphi[i]);
        change = std::max(change, std::fabs(std::log(Kn / K[i])));
        K[i] = Kn;
      }
    }
    double apart = 0.0;
    for (std::size_t i = 0; i < n; ++i) apart += std::fabs(x[i] - y[i]);
    // The fraction of the lighter phase.
    if (ry.beta > rx.beta) alfa = 1.0 - alfa;
    return change <= 1e-9 && alfa > 1e-9 && alfa < 1.0 - 1e-9 && apart > 1e-5 &&
           leastDistance(P, T, x) > -1e-7 && leastDistance(P, T, y) > -1e-7;
  }

private:
  Phase::EosInterface& eos_;
};

// Whether z has a stable two-phase split at (P, T): one from each trial phase that lowers
// its tangent plane; alfa the lighter phase's fraction of the first found.
inline bool stableTwoPhaseSplit(EosSplitChecker& checker, double P, double T,
                                const std::vector<double>& z, double& alfa) {
  for (const std::vector<double>& trial : checker.lowering(P, T, z))
    if (checker.stableSplitFrom(P, T, z, trial, alfa)) return true;
  return false;
}

}  // namespace teststreams
