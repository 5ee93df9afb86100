#pragma once
// The phase split of a fluid of composition z at (P, T) over one equation of state, in
// plain numbers: the standard way that needs no start, for the two-phase equation-of-state
// streams to start their Newton flash from and to judge its end by.
//   1. z on its lowest-Gibbs root; a tangent-plane stability test from Wilson's K-values
//      (a vapour-like and a liquid-like trial) and from z's other stable roots (z on its
//      other branch), and where none of those lowers the plane from each pure minor
//      component that lowers it on its own (water beside hydrocarbons), successive
//      substitution;
//   2. unstable: successive substitution on the Rachford-Rice equation from the K-values of
//      each trial that lowers the plane, each phase on the lowest-Gibbs root of its
//      composition, until the fugacities agree; the split of least Gibbs energy is taken
//      (of two components, also from a trial that lowers the tangent plane of its phases);
//   3. stable: one phase, vapour fraction exactly 1 (vapour-like, lighter than the model's
//      critical reduced density) or 0, and the incipient phase of the other kind from the
//      stationary point of the test as the nominal second phase.
#include <string>
#include <vector>

namespace Phase {
class EosInterface;
}

namespace twofluid {

struct Split {
  bool twoPhase = false;
  double alfa = 0.0;  // the vapour fraction
  std::vector<double> K, x, y;
  double betaV = 0.0, betaL = 0.0;
  // The largest |ln f_V - ln f_L| of the two-phase end (0 for one phase).
  double residual = 0.0;
};

// Whether a two-phase state is an equilibrium split of z at (P, T) on its own: each phase
// (x liquid, y vapour, normalised here) on the lowest-Gibbs stable root of its composition
// at betaL and betaV (to 1e-6), the fugacities equal (to tolerance in ln f), the lighter
// phase the vapour, and the split's Gibbs energy below the feed's. A cheap test that
// decides a converged two-phase flash without the stability test and substitution of
// phaseSplit; false says only that it does not decide.
bool splitHolds(Phase::EosInterface& eos, double P, double T, const std::vector<double>& z,
                const std::vector<double>& x, const std::vector<double>& y, double alfa,
                double betaV, double betaL, double tolerance);

// Whether a two-phase end of the flash is the two-phase split s of its state: the vapour
// fraction alfa (to 1e-5), both reduced densities (to 1e-4 relative) and both compositions
// (x the liquid, y the vapour, normalised here; to 1e-5). The densities tell which root
// each phase stands on: nitrogen with oxygen beside water at 73.4 K and 3.06 bar splits
// into two liquids, and the same fraction and compositions with the nitrogen-rich phase on
// its light root, 1.5 RT per kmol above its dense one, is no state. A trace phase's
// composition moves the feed's fractions by less than the tolerance, so the vapour alone
// does not tell which liquid stands beside it.
bool endIsSplit(const Split& s, double alfa, double betaV, double betaL,
                const std::vector<double>& x, const std::vector<double>& y);

// Whether a two-phase split holds a third phase: a tangent-plane stability test of each
// phase (x the liquid, y the vapour, each on its lowest-Gibbs root) from Wilson's
// liquid-like trial, from the phase's other stable roots and from each pure minor component
// that lowers the plane on its own. Two phases in equilibrium may
// each still split (a CH4-rich gas beside water splits off a CO2-rich liquid; nearly pure N2
// gas beside a water liquid, just below N2's saturation pressure, condenses an N2 liquid):
// the two-phase answer is then no equilibrium of the feed. True, with the phase, its composition and the one that forms in why, where one does.
bool thirdPhase(Phase::EosInterface& eos, double P, double T, const std::vector<double>& x,
                const std::vector<double>& y, std::string& why);

// Whether the stream's vapour phase can hold y at the reduced density betaV, by the vapour
// model's own end check (offBranch): below the mechanical-critical temperature of y a cubic
// vapour takes no root denser than the critical reduced density (its model puts it on the
// critical point's pressure there), below the pseudo-critical one PC-SAFT's neither. A split
// whose lighter phase is such a dense fluid (CO2/CH4 beside water at 200 K and 40 bar) is no
// state of a liquid-vapour stream; a gas of Z near 1 always is one. The model is left as it
// was.
bool vapourHolds(Phase::EosInterface& eos, double T, const std::vector<double>& y, double betaV);

// The stable root of the raw pressure at (P, T) for the composition w (normalised here) on the
// branch of beta, nearest it; NaN where it leaves the branch. The model is left as it was.
double rootAt(Phase::EosInterface& eos, double P, double T, const std::vector<double>& w,
              double beta);

// False, with why, where the equation has no root for z or the substitution diverged.
// Without nominal, a one-phase split leaves its nominal second phase out (its K-values 1,
// its density and composition unset): enough to judge a state by, not to start one from.
bool phaseSplit(Phase::EosInterface& eos, double P, double T, const std::vector<double>& z,
                Split& out, std::string& why, bool nominal = true);

}  // namespace twofluid
