#pragma once
// The flash steps the two-fluid streams with and without an inert solid share, on the stream S
// with flash layer F: z is the fluid's composition (solids aside, normalised) and only the
// index of its one component where it has one.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "TwoFluidSteps.h"
#include "orvan/persistency/Defaults.h"
#include "orvan/streams/FlashOutcome.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"
#include "orvan/value/Value.h"

class Persistency;

namespace twofluid {

// One component on two roots at P and T (NaN: none), a saturation's lightest and densest, lnphi.
struct Saturation {
  double T = NAN, betaV = 0.0, betaL = 0.0;
  std::vector<double> lnV, lnL;
};

// A step's verdict on the flash's end with the code it returns; none: the verdict so far stands.
using Verdict = std::optional<FlashOutcome>;

template <class S, class F>
struct FluidSteps {
  // In FluidRoad.h. The flash's steps, one list per family: each returns its verdict or none,
  // recorded once; a step that throws leaves the state it found. Returns the verdict's code.
  static int road(S& s, bool simultaneous, bool skip);
  // The K-values at T and P: from the fugacities in a real flash solving them, else ideal.
  static void estimateKvalues(S& s);

  // In StreamTwo.cc. The construction both streams share: "embeddedTypePhase", count phases
  // with the total and the two fluid ones (a type without a model refused), their indices.
  static void addPhases(S& s, const Orvan::Persistency::Defaults& defaults, std::uint32_t id,
                        Persistency* store, std::size_t count, const char* function);
  // The Newton polish of a state installed: it stands converged where held(); else again()
  // reinstalls it (false: cannot), standing where its residuals meet the tolerance.
  struct Polished {
    Verdict stands;      // the verdict where a state stands
    int code = 0;        // the polish's own
    std::string missed;  // what the state found missed, empty where not installed again
  };
  template <class Again, class Held, class Describe>
  static Polished polishFound(S& s, Again again, Held held, const char* function,
                              Describe describe) {
    Polished p;
    p.code = s.F::solveFlash(false, false);
    if (s.logs(4)) {
      std::ostringstream line;
      describe(line);
      line << ", the Newton solve returned " << p.code;
      writeLogLine(function, 4, line.str());
    }
    if (s.ended_(p.code) && held()) {
      p.stands = s.judged_(p.code);
      return p;
    }
    // The polish left the state found: that state stands where its residuals meet the tolerance.
    if (!again()) return p;
    s.withdrawRefusal_();
    p.missed = s.residualsMissTolerance_();
    if (p.missed.empty()) p.stands = s.judged_(0);
    return p;
  }
  // H (h) or S of the feed at T and the vapour fraction a, relative to spec; false where it
  // cannot be evaluated. The stream is left at T with that split.
  static bool ofKind(S& s, bool h, double spec, double a, double T, double& g) {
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
  // Both fluid phases' fugacities at the flash's state, for the K-values' rows and estimates.
  static void prepareFugacities(S& s) {
    s.VphaseGeneric->model().preparefugacity(s.P_, s.T_, s.X(s.vphaseIndex_),
                                             s.Sumx(s.vphaseIndex_));
    s.LphaseGeneric->model().preparefugacity(s.P_, s.T_, s.X(s.lphaseIndex_),
                                             s.Sumx(s.lphaseIndex_));
  }
  // The ideal flash's way out of a failed PH or PS Newton solve.
  static Verdict restartIdeal(S& s, const std::vector<double>& z, const FlashOutcome& sofar);
  // One component's PH or PS started on its side of the saturation; refused naming several.
  static Verdict startFromSpecification(S& s, int only);
  // Whether vapour and liquid sit on the lightest and densest stable roots of only at P, T.
  static bool onSaturationRoots(S& s, int only);
  // The saturation of only at P from Tstart; the install of two roots (T, P, K-values, densities).
  static bool saturation(S& s, int only, double P, double Tstart, Saturation& out);
  static void installSaturation(S& s, double P, const Saturation& sat);
  // One component splits in any proportion at its saturation, so its verdict is taken there:
  // PA from the saturation at Pset, PH or PS inside it by the lever rule, SA where the entropy
  // is Sset; refused where none or several are found.
  static Verdict judgeOneComponent(S& s, int only, const FlashOutcome& sofar) {
    if (only < 0) return std::nullopt;
    const FlashMode fm = s.flashMode_;
    if (fm == FlashMode::PA) return restartSaturation(s, only, sofar).value_or(sofar);
    if (fm == FlashMode::SA) return entropyOnSaturation(s, only, sofar).value_or(sofar);
    if (fm != FlashMode::PH && fm != FlashMode::PS) return std::nullopt;
    const double a = s.alfa_.toDouble();
    if (s.ended_(sofar.code) && a > 0.0 && a < 1.0 && onSaturationRoots(s, only)) return sofar;
    return leverOnSaturation(s, only);
  }
  static Verdict restartSaturation(S& s, int only, const FlashOutcome& sofar);
  static Verdict leverOnSaturation(S& s, int only);
  static Verdict entropyOnSaturation(S& s, int only, const FlashOutcome& sofar);

  // In FluidStream.cc: the K-values' rows.
  static void kValueRows(S& s, std::vector<Value>& residuals, std::uint32_t offset,
                         const char* function);

  // In StreamTwoMetTwice.h, the state left as it was: an end met by several states, refused
  // naming them; one component's RT refused where its liquid density fixes no pressure.
  static Verdict metMoreThanOnce(S& s, const std::vector<double>& z);
  struct MetScan;
  static Verdict liquidFixesNoPressure(S& s, int only);

  // In StreamTwoOtherKind.h, on PC-SAFT: a PH or PS end of z met too by a root of the other
  // kind, or a liquid or split beside the dew point, refused naming both; state kept.
  static Verdict refuseOtherKind(S& s, const std::vector<double>& z, const FlashOutcome& sofar);
  static Verdict refuseMetBesideSplit(S& s, const std::vector<double>& z,
                                      const FlashOutcome& sofar);
};

}  // namespace twofluid
