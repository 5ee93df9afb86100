#pragma once
// The steps of the ideal and the equation-of-state flashes that the two-fluid streams with
// and without an inert solid share, on the stream S whose flash layer is F. Each works on
// the fluid: z is the fluid's composition (solids aside, normalised) and only the index of
// its one component where it has one. The streams with a solid call them where the feed
// holds no solid (see each caller).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "AbsentEnd.h"
#include "orvan/persistency/Defaults.h"
#include "orvan/streams/FlashOutcome.h"
#include "orvan/utility/Enumerations.h"
#include "orvan/utility/Error.h"
#include "orvan/value/Value.h"

class Persistency;

namespace twofluid {

// The saturation of one component at P: the temperature and the lightest and densest stable
// roots of its equation with their ln(phi) of every component.
struct Saturation {
  double T = 0.0, betaV = 0.0, betaL = 0.0;
  std::vector<double> lnV, lnL;
};

// A step's verdict on the flash's end: the outcome with the code the flash returns, or none
// where the step has nothing to say and the verdict so far stands.
using Verdict = std::optional<FlashOutcome>;

template <class S, class F>
struct FluidSteps {
  // In FluidRoad.h. The steps of a flash, one list per family for both streams: each takes
  // the verdict so far and returns its own or none, the verdict is recorded once, and a step
  // that throws leaves the state it found. Returns the last verdict's code.
  static int road(S& s, bool simultaneous, bool skip);
  // The mode fm (0: the one "flashoption" names) set as the stream's flash, PA and SA with
  // the vapour fraction from Vphase's "fraction"; a mode refused(fm) or unknown is refused
  // in function's name before anything changes.
  template <class Refused>
  static void setFlash(S& s, Orvan::Utility::FlashMode fm, const char* function, Refused refused);
  // The K-values at the flash's T and P: from the phases' fugacities where they are unknowns
  // of a real flash, else the components' own.
  static void estimateKvalues(S& s);
  // One component whose split row was met a trace off its bound holds exactly that one
  // phase: the split is put on the bound and the phases there.
  static void onItsBound(S& s, int only);

  // In StreamTwo.cc. The construction both streams share, in function's name:
  // "embeddedTypePhase", the list of count phases with the total phase and the two fluid
  // phases (a type without a model refused), and the flash's indices of the two.
  static void addPhases(S& s, const Orvan::Persistency::Defaults& defaults, std::uint32_t id,
                        Persistency* store, std::size_t count, const char* function);
  // The Newton solve's polish of a state found and installed on the flash: its end stands
  // where it converged and held() accepts it; otherwise again() installs the state found once
  // more (false where it cannot), the polish's refusal is withdrawn and that state stands
  // where its residuals meet the tolerance. The log line under function names the state
  // (describe) and the polish's code.
  struct Polished {
    Verdict stands;      // the verdict where a state stands
    int code = 0;        // the polish's own
    std::string missed;  // what the state found missed, empty where not installed again
  };
  template <class Again, class Held, class Describe>
  static Polished polishFound(S& s, Again again, Held held, const char* function,
                              Describe describe);
  // The row of the flash's residuals at its state; false where they cannot be evaluated or
  // the row is not finite.
  static bool residualRow(S& s, std::size_t row, double& out);
  // The specified quantity (H where h, else S) of the feed all of one kind (the vapour
  // fraction a, 0 or 1) at T, relative to the set-point spec; false where it cannot be
  // evaluated. The stream is left at T with that split (defined below).
  static bool ofKind(S& s, bool h, double spec, double a, double T, double& g);
  // The ideal flash's way out of a failed PH or PS Newton solve.
  static Verdict restartIdeal(S& s, const std::vector<double>& z, const FlashOutcome& sofar);
  // The ideal flash of the one component only in PH or PS, started on the side of its
  // saturation at Pset that the specification lies on; the refusal naming the states where
  // the specification names no single one.
  static Verdict startFromSpecification(S& s, int only);
  // Whether the vapour sits on the lightest and the liquid on the densest of two or more
  // stable roots of the component only at the flash's P and T.
  static bool onSaturationRoots(S& s, int only);
  // The equation's saturation of the component only at P, from Tstart, and its installing
  // as the flash's state (T, P, K-values, both densities).
  static bool saturation(S& s, int only, double P, double Tstart, Saturation& out);
  static void installSaturation(S& s, double P, const Saturation& sat);
  // The equation-of-state verdict on the component only where its mode settles it on its
  // saturation (PA, SA, PH and PS inside the two-phase range), the verdict so far where it
  // stands; none elsewhere. Its steps: PA started again from the saturation at Pset, refused
  // where there is none; PH or PS inside the two-phase range on the lever rule's state (none
  // outside it); SA on the saturation whose split's entropy at the fraction is Sset, refused
  // where none is found or several are (an end with both phases on one root, every K-value
  // 1, meets the equations at any state on the entropy's line and is no state).
  static Verdict judgeOneComponent(S& s, int only, const FlashOutcome& sofar);
  static Verdict restartSaturation(S& s, int only, const FlashOutcome& sofar);
  static Verdict leverOnSaturation(S& s, int only);
  static Verdict entropyOnSaturation(S& s, int only, const FlashOutcome& sofar);

  // In StreamTwoResiduals.cc: the split's row of a phase held absent and the K-values' rows.
  static void heldSplitRow(S& s, std::vector<Value>& residuals, std::uint32_t offset);
  static void kValueRows(S& s, std::vector<Value>& residuals, std::uint32_t offset,
                         const char* function);

  // In StreamTwoMetTwice.cc, on the ideal and the activity liquid's streams; each leaves the
  // state as it was. A mixture's PH, PS or RT end whose specification more than one state
  // meets: the refusal naming them, with the free variable's values (T in K, P in Pa for
  // RT), none where the end is the only one; MetScan scans along the free variable. An RT
  // end of the one component only whose liquid's density does not change with pressure: why
  // the density fixes no pressure, empty where it does.
  static Verdict metMoreThanOnce(S& s, const std::vector<double>& z);
  struct MetScan;
  static std::string liquidFixesNoPressure(S& s, int only);

  // In StreamTwoOtherKind.cc, on PC-SAFT's phases: a converged PH or PS end of the fluid z
  // (empty: not judged) met too by a lone root of the other kind, or (a split or a lone
  // liquid) by a lone liquid or a split beside the feed's dew point: refused naming both
  // states; the state is left as it was.
  static Verdict refuseOtherKind(S& s, const std::vector<double>& z, const FlashOutcome& sofar);
  static Verdict refuseMetBesideSplit(S& s, const std::vector<double>& z,
                                      const FlashOutcome& sofar);
};

template <class S, class F>
bool FluidSteps<S, F>::ofKind(S& s, bool h, double spec, double a, double T, double& g) {
  try {
    s.T_ = Value(T, "K");
    s.alfa_ = Value(a);
    s.prepare_residuals();
    g = ((h ? s.calculateTotalH() : s.calculateTotalS()).toDouble() - spec) /
        std::max(std::fabs(spec), 1.0);
  } catch (Error&) {
    return false;
  }
  return std::isfinite(g);
}

}  // namespace twofluid
