#pragma once
// The phase split of z at (P, T) over one equation of state, in plain numbers and from no
// start (or a split near), for the two-phase equation-of-state streams to start their flash
// from and judge by: a tangent-plane test of z on its lowest-Gibbs root from Wilson's trials,
// z's other roots and else the pure minor components (water beside hydrocarbons); where
// unstable, Rachford-Rice substitution from each trial that lowers the plane, the least Gibbs
// energy taken; where stable, one phase with the test's stationary point as the nominal second.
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
  double residual = 0.0;  // the largest |ln f_V - ln f_L| of a two-phase end, else 0
  int steps = 0;          // the substitution steps taken over every start
};

// Whether a two-phase state (x liquid, y vapour, normalised here) is an equilibrium split of z:
// each phase on its lowest-Gibbs root at betaL and betaV (to 1e-6), the ln f equal to
// tolerance, the lighter phase the vapour, the Gibbs energy below the feed's. False says
// only that this cheap test does not decide.
bool splitHolds(Phase::EosInterface& eos, double P, double T, const std::vector<double>& z,
                const std::vector<double>& x, const std::vector<double>& y, double alfa,
                double betaV, double betaL, double tolerance);

// Whether a two-phase end is the split s: alfa and the compositions (normalised here) to
// 1e-5, the reduced densities to 1e-4 relative, which tell the roots apart (N2/O2 beside water
// at 73.4 K splits into two liquids; the N2-rich one on its light root is no state).
bool endIsSplit(const Split& s, double alfa, double betaV, double betaL,
                const std::vector<double>& x, const std::vector<double>& y);

// Whether a two-phase split (x liquid, y vapour) holds a third phase, by phaseSplit's
// stability test of each phase: a CH4-rich gas beside water splits off a CO2-rich liquid.
// True, with the phase, its composition and the one that forms in why.
bool thirdPhase(Phase::EosInterface& eos, double P, double T, const std::vector<double>& x,
                const std::vector<double>& y, std::string& why);

// Whether the vapour phase can hold y at betaV, by its model's own end check (offBranch):
// a split whose lighter phase is a dense fluid (CO2/CH4 beside water at 200 K and 40 bar) is
// no liquid-vapour state. The model is left as it was.
bool vapourHolds(Phase::EosInterface& eos, double T, const std::vector<double>& y, double betaV);

// The stable root of the raw pressure for w (normalised here) on beta's branch, nearest it;
// NaN where it leaves the branch. The model is left as it was.
double rootAt(Phase::EosInterface& eos, double P, double T, const std::vector<double>& w,
              double beta);

// False, with why, where z has no root or the substitution diverged. Without nominal a
// one-phase split leaves its nominal second phase out (K-values 1): enough to judge by. A
// two-phase split from starts a substitution, whose two-phase end skips the stability test.
bool phaseSplit(Phase::EosInterface& eos, double P, double T, const std::vector<double>& z,
                Split& out, std::string& why, bool nominal = true, const Split* from = nullptr);

}  // namespace twofluid
