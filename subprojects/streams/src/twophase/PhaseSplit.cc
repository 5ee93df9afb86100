#include "PhaseSplit.h"

#include "TwoFluidSteps.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numeric>
#include <optional>
#include <sstream>
#include <tuple>
#include <utility>

#include "orvan/components/ComponentGeneric.h"
#include "orvan/components/ListComponents.h"
#include "orvan/core/LuDense.h"
#include "orvan/core/Vector.h"
#include "orvan/phases/PhaseEosInterface.h"
#include "orvan/utility/Enumerations.h"
#include "orvan/utility/Error.h"
#include "orvan/value/FixedUnit.h"

namespace twofluid {

namespace {

// A unit looked up once: the split's evaluations run by the thousand.
Value kelvin(double T) {
  static const FixedUnit unit("K");
  return unit(T);
}

// One composition on its lowest-Gibbs stable root.
struct Root {
  double beta = 0.0, rho = 0.0, g = 0.0;
  std::vector<double> lnphi;
};

std::vector<double> normalised(const std::vector<double>& w) {
  const double s = std::accumulate(w.begin(), w.end(), 0.0);
  std::vector<double> out(w);
  for (double& v : out) v /= s;
  return out;
}

// The distance of two compositions: the sum of |a_i - b_i|.
double apart(const std::vector<double>& a, const std::vector<double>& b) {
  return std::inner_product(a.begin(), a.end(), b.begin(), 0.0, std::plus<>(),
                            [](double p, double q) { return std::fabs(p - q); });
}

// The Gibbs energy of x on a root whose ln(phi) is lnphi, over RT.
double gibbs(const std::vector<double>& x, const std::vector<double>& lnphi) {
  double g = 0.0;
  for (std::size_t i = 0; i < x.size(); ++i)
    if (x[i] > 0.0) g += x[i] * (std::log(x[i]) + lnphi[i]);
  return g;
}

// One substitution step on the tangent-plane distance of d: W_i = exp(d_i - ln phi_i) for
// each component of z, 0 for the others. Returns the largest change of ln W_i, each into dlnW.
double substituted(std::vector<double>& W, const std::vector<double>& z,
                   const std::vector<double>& d, const std::vector<double>& lnphi,
                   std::vector<double>* dlnW = nullptr) {
  double change = 0.0;
  for (std::size_t i = 0; i < z.size(); ++i) {
    const double Wn = z[i] > 0.0 ? std::exp(d[i] - lnphi[i]) : 0.0;
    const double step = z[i] > 0.0 ? std::log(Wn / W[i]) : 0.0;
    change = std::max(change, std::fabs(step));
    if (dlnW != nullptr) (*dlnW)[i] = step;
    W[i] = Wn;
  }
  return change;
}

// A substitution's extrapolation by two dominant eigenvalues (near a critical point two lie near
// 1; one alone overshoots): the last changes of ln v, d[0] the latest, fit d_k+1 + mu1 d_k +
// mu2 d_k-1 = 0; ln v moves on by the changes to come. False where they do not shrink.
bool extrapolated(std::vector<double>& v, const std::vector<std::vector<double>>& d) {
  auto dot = [&](int i, int j) {
    return std::inner_product(d[i].begin(), d[i].end(), d[j].begin(), 0.0);
  };
  const double b01 = dot(0, 1), b02 = dot(0, 2), b11 = dot(1, 1), b12 = dot(1, 2), b22 = dot(2, 2);
  if (!(dot(0, 0) < b11 && b11 < b22)) return false;
  const double det = b11 * b22 - b12 * b12;
  const double mu1 = (b02 * b12 - b01 * b22) / det, mu2 = (b01 * b12 - b02 * b11) / det;
  const double left = 1.0 + mu1 + mu2;
  if (!(left > 0.0 && std::isfinite(left))) return false;
  for (std::size_t i = 0; i < v.size(); ++i)
    v[i] *= std::exp(-((mu1 + mu2) * d[0][i] + mu2 * d[1][i]) / left);
  return true;
}

// The models take compositions as numbers with derivatives.
std::vector<Value> asValues(const std::vector<double>& x) {
  return std::vector<Value>(x.begin(), x.end());
}

// ln phi_i of X on its root at beta with Z taken at P: the phase evaluated at raw, its own
// raw pressure (where no model corrects a phase held off it), its ideal-gas term then moved
// to P, each as the model's Z reads it, so that ln f_i is the Helmholtz energy's, which beta's
// last digit leaves as it is. Z at raw would carry ln(raw / P): a dense liquid at a few Pa
// (the kernel gas's water at 1.39 Pa and 155 K) moves it by 3.4e-7 a unit of that digit.
// The model is precomputed at T and X; with kept, the caller keeps its state over the call,
// else lnphiAt keeps it where the model has no plain form.
double lnphiAtP(Phase::EosInterface& eos, double P, double T, const Vector& X, double beta,
                double raw, std::vector<double>& lnphi, bool kept) {
  const double read = eos.lnphiPressure(raw);
  if (!(read > 0.0)) throw ErrorRunTime(__PRETTY_FUNCTION__, "the root has no raw pressure");
  double rho = 0.0;
  if (kept)
    rho = eos.lnphiPrecomputed(raw, T, X, beta, lnphi);
  else if (!eos.lnphiPlain(beta, lnphi, rho))
    rho = eos.lnphiAt(raw, T, X, beta, lnphi);
  const double shift = std::log(read / eos.lnphiPressure(P));
  for (double& v : lnphi) v += shift;
  return rho;
}

// Every stable root of x with a finite Gibbs energy, lightest first.
std::vector<Root> allRoots(Phase::EosInterface& eos, double P, double T,
                           const std::vector<double>& x) {
  const std::vector<Value> xv = asValues(x);
  const Vector X(xv);
  // One precompute for the scan and every root; the model is put back after.
  const Phase::EosInterface::Untouched untouched(eos);
  eos.precompute(kelvin(T), X);
  std::vector<Root> out;
  std::vector<double> lnphi(x.size());
  for (const double beta : eos.stableRootsPrecomputed(P, T)) {
    double rho = 0.0;
    try {
      rho = lnphiAtP(eos, P, T, X, beta, eos.rawPressure(kelvin(T), beta), lnphi, true);
    } catch (Error&) {
      continue;
    }
    const double g = gibbs(x, lnphi);
    if (!std::isfinite(g)) continue;
    out.push_back(Root{beta, rho, g, lnphi});
  }
  return out;
}

// The lowest-Gibbs of roots into out; false where there is none.
bool lowestOf(const std::vector<Root>& roots, Root& out) {
  if (roots.empty()) return false;
  out = *std::min_element(roots.begin(), roots.end(),
                          [](const Root& a, const Root& b) { return a.g < b.g; });
  return true;
}

// The stable root of the raw pressure at P nearest beta0, by Newton's method on its branch
// (steps within 25 %); NaN where it leaves the branch or no step comes within settle of
// beta. A substitution's root follows its composition instead of a scan of every branch.
double rootNear(Phase::EosInterface& eos, double P, double T, const Vector& X, double beta0,
                double settle = 1e-15) {
  constexpr double none = std::numeric_limits<double>::quiet_NaN();
  if (!(beta0 > 0.0 && beta0 < 1.0)) return none;
  const Value t = kelvin(T);
  try {
    eos.precompute(t, X);
    // The side of the critical reduced density stays that of the start: a step across the
    // unstable range would land on the other branch.
    const double betac = eos.betac(One).toDouble();
    const bool dense = beta0 > betac;
    double b = beta0;
    for (int it = 0; it < 30; ++it) {
      double slope = 0.0;
      const double p = eos.rawPressure(t, b, slope);
      if (!std::isfinite(p) || !(slope > 0.0) || (b > betac) != dense) return none;
      if (std::fabs(p - P) <= 1e-12 * P) return b;
      const double next =
          std::clamp(b - (p - P) / slope, 0.8 * b, std::min(1.25 * b, 0.5 * (b + 1.0)));
      if (std::fabs(next - b) <= settle * b) return b;
      b = next;
    }
  } catch (Error&) {
  }
  return none;
}

// The root of x (X for the models) rootNear follows from beta0; false where none or g
// infinite.
bool followedRoot(Phase::EosInterface& eos, double P, double T, const std::vector<double>& x,
                  const Vector& X, double beta0, Root& out) {
  const double beta = rootNear(eos, P, T, X, beta0);
  if (!std::isfinite(beta)) return false;
  std::vector<double> lnphi(x.size());
  try {
    // rootNear left the model precomputed at T and X, all the plain form reads.
    const double rho = lnphiAtP(eos, P, T, X, beta, eos.rawPressure(kelvin(T), beta), lnphi, false);
    const double g = gibbs(x, lnphi);
    if (!std::isfinite(g)) return false;
    out = Root{beta, rho, g, lnphi};
    return true;
  } catch (Error&) {
    return false;
  }
}

// The lowest-Gibbs root of x, or where at holds a root of the last composition tried, the
// root that follows it; check asks for the full search.
bool trackedRoot(Phase::EosInterface& eos, double P, double T, const std::vector<double>& x,
                 Root& at, bool check) {
  const std::vector<Value> xv = asValues(x);
  const Vector X(xv);
  if (!check && at.beta > 0.0 && followedRoot(eos, P, T, x, X, at.beta, at)) return true;
  if (!lowestOf(allRoots(eos, P, T, x), at)) return false;
  // The search's root onto the followed one's, which holds P to 1e-12 of itself: a vapour's
  // ln f moves with its pressure's error, and the steps between searches follow from there.
  Root followed;
  if (followedRoot(eos, P, T, x, X, at.beta, followed)) at = followed;
  return true;
}

// Wilson's trial from w: w_i K_i (vapour-like) or w_i / K_i (liquid-like).
std::vector<double> wilson(double P, double T, const std::vector<double>& w, bool vapourLike) {
  std::vector<double> W(w.size());
  for (std::size_t i = 0; i < w.size(); ++i) {
    auto* c = components[static_cast<int>(i)];
    const double Tc = c->Tc().toDouble(), Pc = c->Pc().toDouble(), omega = c->omega().toDouble();
    const double K = Pc / P * std::exp(5.373 * (1.0 + omega) * (1.0 - Tc / T));
    W[i] = vapourLike ? w[i] * K : w[i] / K;
  }
  return W;
}

// The tangent plane of w on a root whose ln(phi) is lnphi: ln w_i + ln phi_i, -inf at w_i 0.
std::vector<double> plane(const std::vector<double>& w, const std::vector<double>& lnphi) {
  std::vector<double> d(w.size());
  for (std::size_t i = 0; i < w.size(); ++i)
    d[i] = w[i] > 0.0 ? std::log(w[i]) + lnphi[i] : -std::numeric_limits<double>::infinity();
  return d;
}

// K_i = phiL_i / phiV_i of every component at the split, evaluated as the stream's phases
// evaluate them: the flash's equilibrium residuals hold exactly there.
void refreshK(Phase::EosInterface& eos, double P, double T, Split& s) {
  const std::size_t n = s.x.size();
  std::vector<double> lnphiL(n), lnphiV(n);
  try {
    eos.lnphiAt(P, T, Vector(asValues(s.x)), s.betaL, lnphiL, Orvan::Utility::PhaseType::liquid);
    eos.lnphiAt(P, T, Vector(asValues(s.y)), s.betaV, lnphiV, Orvan::Utility::PhaseType::vapor);
  } catch (Error&) {
    return;
  }
  for (std::size_t i = 0; i < n; ++i) s.K[i] = std::exp(lnphiL[i] - lnphiV[i]);
}

struct Trial {
  std::vector<double> W;  // unnormalised
  Root root;
  bool trivial = true;
  double sumW = 0.0;
  bool lighter = false;  // started from a root lighter than the phase's own
};

// Substitution to a stationary point of the tangent-plane distance from w; with branch, on the
// root followed from there (below zero on any root lowers the plane; the lowest is the feed's).
Trial stationary(Phase::EosInterface& eos, double P, double T, const std::vector<double>& z,
                 const std::vector<double>& d, std::vector<double> w, double branch = 0.0) {
  Trial t{.W = std::move(w), .root = {.beta = branch, .lnphi = {}}};
  const bool follow = branch > 0.0;
  // The root follows the composition between full searches every tenth step and at an end.
  bool check = !follow;
  // Near a critical point the changes shrink by some 0.997 a step: every fifth extrapolates ln W.
  std::vector<std::vector<double>> dlnW(3, std::vector<double>(z.size(), 0.0));
  constexpr int limit = 300;
  int it = 0;
  for (; it < limit; ++it) {
    const bool checked = follow || check || it % 10 == 0;
    if (!trackedRoot(eos, P, T, normalised(t.W), t.root, !follow && checked)) return t;
    check = false;
    std::rotate(dlnW.begin(), dlnW.begin() + 2, dlnW.end());
    if (!(substituted(t.W, z, d, t.root.lnphi, &dlnW[0]) > 1e-10)) {
      if (checked) break;
      check = true;
    }
    // Near the trivial solution the substitution only creeps towards it: the trial is the feed.
    if (apart(normalised(t.W), z) < 1e-7 && checked) break;
    if (it % 5 != 4) continue;
    std::vector<double> ahead = t.W;
    if (extrapolated(ahead, dlnW) && std::isfinite(apart(ahead, z))) t.W = std::move(ahead);
  }
  t.sumW = std::accumulate(t.W.begin(), t.W.end(), 0.0);
  // Stopped by the limit above the plane, a trial may be creeping to the feed: it is taken as it.
  t.trivial = apart(normalised(t.W), z) < 1e-5 || (it == limit && !(t.sumW > 1.0));
  return t;
}

// Newton's step from W on the substitution's step d_i - ln phi_i - ln W_i, ln phi on the root of
// kind followed from beta, the Jacobian by differences; false, W as it was, where the largest
// term does not fall. Near a critical point the substitution contracts by some 0.999 a step
// (the water-rich feed's incipient liquid at 633.6 K and 30 MPa: 10,246 steps to its end).
bool newtonStep(Phase::EosInterface& eos, double P, double T, const std::vector<double>& z,
                const std::vector<double>& d, Orvan::Utility::PhaseType kind, double beta,
                std::vector<double>& W) {
  const int n = static_cast<int>(z.size());
  std::vector<double> lnphi(n);
  // The step from w into S, 0 for the components z lacks, and its largest term; NaN where w
  // has no root. Their columns of the Jacobian are unit.
  auto step = [&](std::vector<double> w, std::vector<double>& S) {
    const std::vector<Value> wv = asValues(normalised(w));
    const Vector X(wv);
    const double b = rootNear(eos, P, T, X, beta);
    try {
      if (std::isfinite(b)) eos.lnphiAt(P, T, X, b, lnphi, kind);
    } catch (Error&) {
      return std::numeric_limits<double>::quiet_NaN();
    }
    return std::isfinite(b) ? substituted(w, z, d, lnphi, &S) : b;
  };
  constexpr double h = 1e-6;
  std::vector<double> S(n), Sj(n), J(n * n), next(n);
  std::vector<int> pivots(n);
  const double before = step(W, S);
  if (!std::isfinite(before)) return false;
  for (int j = 0; j < n; ++j) {
    std::vector<double> w = W;
    w[j] *= std::exp(h);
    if (z[j] > 0.0 && !std::isfinite(step(w, Sj))) return false;
    for (int i = 0; i < n; ++i) J[i * n + j] = z[j] > 0.0 ? (Sj[i] - S[i]) / h : double(i == j);
  }
  if (lu_decomp(J.data(), pivots.data(), n) != 0 || lu_solve(J.data(), S.data(), pivots.data(), n))
    return false;
  for (int i = 0; i < n; ++i) next[i] = W[i] * std::exp(-S[i]);
  if (!(step(next, Sj) < before)) return false;
  W = std::move(next);
  return true;
}

// Trial phases from w's other stable roots, W_i = w_i phi_i(lowest) / phi_i(other): near a
// nearly pure fluid's saturation its other branch lies just above the plane and the traces
// dissolved take it below, which Wilson's trials (run to the traces' own phases) never see.
std::vector<Trial> otherRootTrials(Phase::EosInterface& eos, double P, double T,
                                   const std::vector<double>& w, const std::vector<double>& d,
                                   const std::vector<Root>& roots, const Root& lowest) {
  std::vector<Trial> out;
  for (const Root& r : roots) {
    if (r.beta == lowest.beta) continue;
    Trial t = stationary(eos, P, T, w, d, w, r.beta);
    // A trial on another root is another phase, however near w (N2's gas and liquid with
    // 1e-6 of isopentane lie 2e-6 apart).
    if (t.root.beta > 0.0 && std::fabs(t.root.beta - lowest.beta) > 1e-3 * lowest.beta)
      t.trivial = false;
    t.lighter = r.beta < lowest.beta;
    out.push_back(std::move(t));
  }
  return out;
}

// The lowest-Gibbs root of a pure component: its only stable roots followed from the ideal
// gas's density and from near close packing; the full search where neither settles.
bool pureRoot(Phase::EosInterface& eos, double P, double T, const std::vector<double>& pure,
              Root& out) {
  constexpr double R = 8314.462618;  // J/(kmol K)
  const std::vector<Value> xv = asValues(pure);
  const Vector X(xv);
  double light = std::numeric_limits<double>::quiet_NaN();
  try {
    eos.precompute(kelvin(T), X);
    light = P / (R * T) / eos.rho_(One, One).toDouble();
  } catch (Error&) {
  }
  std::vector<Root> roots;
  for (double start : {light, 0.9 * eos.densestBeta()}) {
    Root r;
    if (followedRoot(eos, P, T, pure, X, start, r)) roots.push_back(std::move(r));
  }
  return lowestOf(roots, out) || lowestOf(allRoots(eos, P, T, pure), out);
}

// Trials from w's pure minor components (below half) whose ln phi_i lies below d_i, run to
// their stationary points: nearly pure water beside hydrocarbons is far from Wilson's trials.
std::vector<Trial> pureTrials(Phase::EosInterface& eos, double P, double T,
                              const std::vector<double>& w, const std::vector<double>& d) {
  std::vector<Trial> out;
  const std::size_t n = w.size();
  if (presentCount(w) < 2) return out;
  for (std::size_t i = 0; i < n; ++i) {
    // The bulk's phase is near w itself, which the other trials cover.
    if (!(w[i] > 0.0) || !(w[i] < 0.5)) continue;
    std::vector<double> pure(n, 0.0);
    pure[i] = 1.0;
    Root r;
    if (!pureRoot(eos, P, T, pure, r)) continue;
    if (!(r.lnphi[i] < d[i])) continue;
    std::vector<double> W(n, 1.0);
    substituted(W, w, d, r.lnphi);
    out.push_back(stationary(eos, P, T, w, d, W));
  }
  return out;
}

// The first trial that lowers the tangent plane of a phase of the pair (x the liquid, y the
// vapour, each on its lowest-Gibbs root) into found, with why it forms; false where none.
bool splitsAgain(Phase::EosInterface& eos, double P, double T, const std::vector<double>& xIn,
                 const std::vector<double>& yIn, Trial& found, std::string& why) {
  const std::vector<double> x = normalised(xIn), y = normalised(yIn);
  for (const bool liquid : {true, false}) {
    const std::vector<double>& w = liquid ? x : y;
    const std::vector<double>& other = liquid ? y : x;
    const std::vector<Root> roots = allRoots(eos, P, T, w);
    Root phase;
    if (!lowestOf(roots, phase)) continue;
    const std::vector<double> d = plane(w, phase.lnphi);
    // Whether t is a third phase (why set): the split's other phase lies at zero distance.
    auto forms = [&](const Trial& t) {
      if (t.trivial || !(t.sumW > 1.0 + 1e-6)) return false;
      const std::vector<double> trial = normalised(t.W);
      if (!(apart(trial, other) > 1e-4)) return false;
      std::ostringstream text;
      text.precision(6);
      text << "its " << (liquid ? "liquid" : "vapour") << " of";
      for (double v : w) text << " " << v;
      text << " splits again (a phase of";
      for (double v : trial) text << " " << v;
      text << " forms, the tangent-plane distance " << -std::log(t.sumW) << ")";
      why = text.str();
      found = t;
      return true;
    };
    // Wilson's liquid-like trial only (a vapour-like one from the liquid runs to the vapour).
    if (forms(stationary(eos, P, T, w, d, wilson(P, T, w, false)))) return true;
    if (std::ranges::any_of(otherRootTrials(eos, P, T, w, d, roots, phase), forms)) return true;
    if (std::ranges::any_of(pureTrials(eos, P, T, w, d), forms)) return true;
  }
  return false;
}

}  // namespace

bool splitHolds(Phase::EosInterface& eos, double P, double T, const std::vector<double>& zIn,
                const std::vector<double>& xIn, const std::vector<double>& yIn, double alfa,
                double betaV, double betaL, double tolerance) {
  if (!(alfa > 0.0 && alfa < 1.0)) return false;
  const std::vector<double> z = normalised(zIn), x = normalised(xIn), y = normalised(yIn);
  Root feed, rl, rv;
  if (!lowestOf(allRoots(eos, P, T, x), rl) || !lowestOf(allRoots(eos, P, T, y), rv) ||
      !lowestOf(allRoots(eos, P, T, z), feed))
    return false;
  if (!(std::fabs(rl.beta - betaL) <= 1e-6 * betaL && std::fabs(rv.beta - betaV) <= 1e-6 * betaV))
    return false;
  if (!(rv.rho < rl.rho)) return false;
  // Two phases, not the feed twice (whose Gibbs energy is the feed's within its rounding).
  if (!(apart(x, y) > 1e-5)) return false;
  for (std::size_t i = 0; i < z.size(); ++i) {
    if (!(z[i] > 0.0)) continue;
    const double lnfL = std::log(x[i]) + rl.lnphi[i], lnfV = std::log(y[i]) + rv.lnphi[i];
    if (!(std::fabs(lnfL - lnfV) <= tolerance)) return false;
  }
  return alfa * rv.g + (1.0 - alfa) * rl.g < feed.g - 1e-10 * (1.0 + std::fabs(feed.g));
}

bool endIsSplit(const Split& s, double alfa, double betaV, double betaL,
                const std::vector<double>& x, const std::vector<double>& y) {
  if (!(std::fabs(alfa - s.alfa) <= 1e-5) || !(std::fabs(betaV - s.betaV) <= 1e-4 * s.betaV) ||
      !(std::fabs(betaL - s.betaL) <= 1e-4 * s.betaL))
    return false;
  const std::vector<double> xn = normalised(x), yn = normalised(y);
  for (std::size_t i = 0; i < x.size(); ++i)
    if (!(std::fabs(yn[i] - s.y[i]) <= 1e-5) || !(std::fabs(xn[i] - s.x[i]) <= 1e-5)) return false;
  return true;
}

bool vapourHolds(Phase::EosInterface& eos, double T, const std::vector<double>& yIn, double betaV) {
  const std::vector<Value> yv = asValues(normalised(yIn));
  const Vector Y(yv);
  // The vapour's own end check decides: below the mechanical-critical temperature a cubic
  // vapour takes no root denser than the critical one, below the pseudo-critical PC-SAFT's.
  const Phase::EosInterface::Untouched untouched(eos);
  try {
    eos.beta_ = Value(betaV);
    return eos.offBranch(kelvin(T), Y, One, Orvan::Utility::PhaseType::vapor).empty();
  } catch (Error&) {
    return false;
  }
}

double rootAt(Phase::EosInterface& eos, double P, double T, const std::vector<double>& w,
              double beta) {
  const std::vector<Value> wv = asValues(normalised(w));
  const Phase::EosInterface::Untouched untouched(eos);
  // A dense liquid's pressure at a few kPa moves by some 1e-10 of itself a rounding of beta
  // (PC-SAFT's heavy alkanes at 119 K and 1 kPa): Newton's steps hop between roundings.
  return rootNear(eos, P, T, Vector(wv), beta, 16.0 * std::numeric_limits<double>::epsilon());
}

bool thirdPhase(Phase::EosInterface& eos, double P, double T, const std::vector<double>& xIn,
                const std::vector<double>& yIn, std::string& why) {
  Trial found;
  return splitsAgain(eos, P, T, xIn, yIn, found, why);
}

bool phaseSplit(Phase::EosInterface& eos, double P, double T, const std::vector<double>& zIn,
                Split& out, std::string& why, bool nominal, const Split* from) {
  const std::vector<double> z = normalised(zIn);
  const std::size_t n = z.size();
  const std::vector<Root> feedRoots = allRoots(eos, P, T, z);
  Root feed;
  if (!lowestOf(feedRoots, feed)) {
    why = "the equation of state has no stable root for the feed at this state";
    return false;
  }
  out = Split{};
  out.K.assign(n, 1.0);
  // The split from each trial by substitution, the one of least Gibbs energy taken: the
  // deepest trial need not start the split that holds (a gas that condenses both water and a
  // liquid of its own kind). A trial near one that started or a phase found is skipped.
  double gBest = feed.g;
  Split best;
  int steps = 0;
  std::vector<std::vector<double>> near;  // the trials that started, the phases found
  auto substitute = [&](const Trial& t, bool vapour, bool skipNear, const std::vector<double>& to,
                        const Split* seed = nullptr) {
    const std::vector<double> w = normalised(t.W);
    const bool seen = std::any_of(near.begin(), near.end(),
                                  [&](const std::vector<double>& v) { return apart(w, v) < 1e-3; });
    if (seen && skipNear) return;
    near.push_back(w);
    std::vector<double> K(n, 1.0);
    for (std::size_t i = 0; i < n; ++i)
      if (z[i] > 0.0) K[i] = vapour ? t.W[i] / t.sumW / to[i] : to[i] / (t.W[i] / t.sumW);
    // From a split near, its roots are followed at the first step (the last is searched in full).
    Root rv{.beta = seed != nullptr ? seed->betaV : 0.0, .lnphi = {}};
    Root rl{.beta = seed != nullptr ? seed->betaL : 0.0, .lnphi = {}};
    double alfa = 0.5, change = 1.0;
    std::vector<double> x(n), y(n);
    bool check = seed == nullptr, checked = true;
    bool settled = false;
    // Near a critical point the changes shrink slowly (the rich gas at 11.29 MPa and 263.9 K:
    // 1,073 steps): every fifth step extrapolates ln K, kept where the next Gibbs energy g falls.
    std::vector<std::vector<double>> dlnK(3, std::vector<double>(n, 0.0));
    // A refused extrapolation leaves the roots its compositions took, which may lie on the
    // other branch (a liquid's on the vapour's): the plain step goes on from its own roots.
    std::optional<std::tuple<std::vector<double>, Root, Root>> plain;  // K and its roots
    double g = 0.0;
    for (int it = 0; it < 2000 && (!settled || !checked); ++it) {
      ++steps;
      alfa = twofluid::rachfordRiceWithinPoles(K, z);
      const bool within = alfa > 0.0 && alfa < 1.0;
      if (!within && it > 50 && !plain) break;
      const double a = std::clamp(alfa, -1e6, 1e6);
      for (std::size_t i = 0; i < n; ++i) {
        x[i] = z[i] / (1.0 + a * (K[i] - 1.0));
        y[i] = K[i] * x[i];
      }
      x = normalised(x);
      y = normalised(y);
      checked = check || (it % 10 == 0 && (it > 0 || seed == nullptr));
      const bool rooted =
          trackedRoot(eos, P, T, x, rl, checked) && trackedRoot(eos, P, T, y, rv, checked);
      const double gNow = a * rv.g + (1.0 - a) * rl.g;
      if (plain && !(rooted && within && gNow < g)) {
        std::tie(K, rv, rl) = *std::exchange(plain, std::nullopt);
        continue;
      }
      plain.reset();
      if (!rooted) break;
      g = gNow;
      change = 0.0;
      std::rotate(dlnK.begin(), dlnK.begin() + 2, dlnK.end());
      for (std::size_t i = 0; i < n; ++i) {
        const double Kn = std::exp(rl.lnphi[i] - rv.lnphi[i]);
        dlnK[0][i] = z[i] > 0.0 ? std::log(Kn / K[i]) : 0.0;
        change = std::max(change, std::fabs(dlnK[0][i]));
        K[i] = Kn;
      }
      settled = !(change > 1e-11);
      // A converged step on tracked roots is taken only after one more with full searches.
      check = settled && !checked;
      if (settled || !within || it % 5 != 4) continue;
      plain.emplace(K, rv, rl);
      if (!extrapolated(K, dlnK)) plain.reset();
    }
    // An extrapolation the limit left unjudged: the plain K stands.
    if (plain) K = std::get<0>(*plain);
    alfa = twofluid::rachfordRiceWithinPoles(K, z);
    const double gSplit = alfa * rv.g + (1.0 - alfa) * rl.g;
    // Two phases, not the feed twice: apart in composition or on roots apart (N2's gas and
    // liquid with a few 1e-6 of isopentane lie 6.4e-6 apart in composition).
    const bool two =
        apart(x, y) > 1e-5 || std::fabs(rv.beta - rl.beta) > 1e-3 * std::max(rv.beta, rl.beta);
    if (!(change > 1e-7) && alfa > 0.0 && alfa < 1.0 && two && gSplit < gBest) {
      gBest = gSplit;
      // The lighter phase is the vapour.
      const bool swap = rv.rho > rl.rho;
      best = Split{.twoPhase = true,
                   .alfa = swap ? 1.0 - alfa : alfa,
                   .K = K,
                   .x = swap ? y : x,
                   .y = swap ? x : y,
                   .betaV = swap ? rl.beta : rv.beta,
                   .betaL = swap ? rv.beta : rl.beta,
                   .residual = change};
      if (swap)
        for (double& k : best.K) k = 1.0 / k;
    }
    near.push_back(x);
    near.push_back(y);
  };
  auto taken = [&] {
    best.steps = steps;
    out = best;
    refreshK(eos, P, T, out);
    return true;
  };
  // From a split near, its K-values alone: a two-phase end below the feed's Gibbs energy shows
  // the feed unstable without the trials, and the caller settles whether it is the least.
  if (from != nullptr && from->twoPhase && from->K.size() == n) {
    std::vector<double> W(n);
    std::transform(from->K.begin(), from->K.end(), z.begin(), W.begin(), std::multiplies<>());
    substitute(Trial{.W = W, .root = {}, .trivial = false, .sumW = 1.0}, true, false, z, from);
    if (best.twoPhase) return taken();
    near.clear();
  }
  const std::vector<double> d = plane(z, feed.lnphi);
  const Trial vapourTrial = stationary(eos, P, T, z, d, wilson(P, T, z, true));
  const Trial liquidTrial = stationary(eos, P, T, z, d, wilson(P, T, z, false));
  auto unstable = [&](const Trial& t) { return !t.trivial && t.sumW > 1.0 + 1e-8; };

  // Every trial that lowers the plane, deepest first, with whether it is the lighter kind.
  std::vector<std::pair<const Trial*, bool>> starts;
  if (unstable(vapourTrial)) starts.emplace_back(&vapourTrial, true);
  if (unstable(liquidTrial)) starts.emplace_back(&liquidTrial, false);
  const std::vector<Trial> rootTrials = otherRootTrials(eos, P, T, z, d, feedRoots, feed);
  for (const Trial& t : rootTrials)
    if (unstable(t)) starts.emplace_back(&t, t.lighter);
  // Pure components only where nothing else lowers the plane; splitsAgain tries them on a split.
  const std::vector<Trial> componentTrials =
      starts.empty() ? pureTrials(eos, P, T, z, d) : std::vector<Trial>();
  for (const Trial& t : componentTrials)
    if (unstable(t)) starts.emplace_back(&t, t.root.beta < feed.beta);
  std::stable_sort(starts.begin(), starts.end(),
                   [](const auto& a, const auto& b) { return a.first->sumW > b.first->sumW; });
  for (const auto& [t, fromVapour] : starts) substitute(*t, fromVapour, true, z);
  // A phase that splits again may start a split of lower Gibbs energy, the phase formed beside
  // either of the pair: N2 with 1e-6 of isopentane below N2's vapour pressure splits off an
  // isopentane-rich trace, whose gas condenses an N2-rich liquid that is no stationary point on
  // the feed's plane; CO2/CH4 5/95 at 31.4 kPa and 100 K, a CH4-rich liquid beside whose gas a
  // CO2-rich liquid forms. Two components only: with more, such a pair is refused as three phases.
  for (int round = 0; round < 2 && best.twoPhase && presentCount(z) < 3; ++round) {
    Trial again;
    std::string unused;
    if (!splitsAgain(eos, P, T, best.x, best.y, again, unused)) break;
    const double before = gBest;
    for (const std::vector<double>& phase : {best.x, best.y}) substitute(again, true, false, phase);
    if (!(gBest < before)) break;
  }
  if (best.twoPhase) return taken();
  // One phase: vapour below the critical reduced density or above the mechanical-critical
  // temperature; the nominal second the stationary point on the other kind's own branch.
  const std::vector<Value> zv = asValues(z);
  eos.precompute(kelvin(T), Vector(zv));
  const double betac = eos.betac(One).toDouble();
  bool supercritical = false;
  try {
    supercritical = T >= eos.Tcriticalmechanical(One).toDouble();
  } catch (Error&) {
  }
  bool vapour = feed.beta < betac || supercritical;
  // A dense feed past the mechanical-critical temperature within 1e-4 of splitting is the
  // liquid of a lighter incipient phase, so its kind follows the split across the boundary (a
  // water-rich feed at 40 MPa splits at alfa 0.0065 at 605.7 K). Elsewhere density and
  // temperature name it, as PC-SAFT's caloric model of each kind needs.
  auto nearness = [](const Trial& t) { return !t.trivial && t.root.beta > 0.0 ? t.sumW : 0.0; };
  const Trial& nearest = nearness(liquidTrial) > nearness(vapourTrial) ? liquidTrial : vapourTrial;
  if (supercritical && !(feed.beta < betac) && nearness(nearest) > 1.0 - 1e-4 &&
      nearest.root.beta < feed.beta)
    vapour = false;
  out.steps = steps;
  out.alfa = vapour ? 1.0 : 0.0;
  (vapour ? out.betaV : out.betaL) = feed.beta;
  (vapour ? out.y : out.x) = z;
  if (!nominal) return true;
  const Trial& start = vapour ? liquidTrial : vapourTrial;
  std::vector<double> W = start.sumW > 0.0 ? start.W : z;
  const Orvan::Utility::PhaseType kind =
      vapour ? Orvan::Utility::PhaseType::liquid : Orvan::Utility::PhaseType::vapor;
  double nominalBeta = std::numeric_limits<double>::quiet_NaN();
  std::vector<double> lnphi(n);
  // Each step's root searched on its kind's branch; Newton's step where a root follows it.
  for (int it = 0; it < 300; ++it) {
    const std::vector<Value> wv2 = asValues(normalised(W));
    const double beta = eos.ownBranch(P, T, Vector(wv2), vapour, betac);
    if (std::isnan(beta)) break;
    nominalBeta = beta;
    try {
      eos.lnphiAt(P, T, Vector(wv2), beta, lnphi, kind);
    } catch (Error&) {
      break;
    }
    std::vector<double> newton = W;
    if (!(substituted(W, z, d, lnphi) > 1e-12)) break;
    if (newtonStep(eos, P, T, z, d, kind, beta, newton)) W = std::move(newton);
  }
  if (std::isnan(nominalBeta)) nominalBeta = feed.beta;
  for (std::size_t i = 0; i < n; ++i)
    if (z[i] > 0.0 && W[i] > 0.0) out.K[i] = vapour ? z[i] / W[i] : W[i] / z[i];
  (vapour ? out.betaL : out.betaV) = nominalBeta;
  (vapour ? out.x : out.y) = normalised(W);
  refreshK(eos, P, T, out);
  return true;
}

}  // namespace twofluid
