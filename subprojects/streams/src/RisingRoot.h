#pragma once
// The root a PH or PS flash ends on, where the specified enthalpy or entropy can fall with T.
// A heat capacity is positive: the state is where H or S rises with T. The liquids of the
// presets take H and S from separate correlations of the components, which past the range
// they were fitted on can fall with T and rise again (nitrogen's liquid entropy at a few bar
// peaks near 470 K, falls to about 1000 K and rises beyond): a value is then met on a
// falling branch, or on two rising ones. The one-fluid streams, with or without an inert
// solid, and the tabular streams judge their ends alike here.
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "orvan/streams/FlashOutcome.h"
#include "orvan/utility/Enumerations.h"
#include "orvan/value/ValueFwd.h"

namespace Phase {
class Generic;
}

class Flash;
class Stream;

class RisingRoot {
public:
  // A PH or PS end of the stream's flash (the same object as flash) that converged within
  // its tolerance, code 0 and no refusal recorded (sofar, the flash's verdict), judged; any
  // other mode or end is left as it is. T and the offsets of its specification's row are the
  // flash's own; solve solves the flash again from T without this rule. The state of the verdict
  // stays installed: the end itself where it is the only root where the value rises with T; the
  // rising root, solved again, where the end falls (a warning names both); the end where there is
  // no rising root, or more than one (the flash's refusal names them). tag names the phase;
  // anywhere: the stream holds a preset's liquid, whose H or S may fall anywhere, so a rising end
  // is checked for a second rising root too; elsewhere only an end where it falls costs more than a
  // step above it. The verdict is settled on the flash; returns its code. scan is the stream's own
  // store of the scan along T, kept for the mode, P and composition it was made at (and whatever
  // else the stream puts in extra): flashed again at the same state, the stream does not scan
  // again.
  static int apply(Stream& stream, Flash& flash, Value& T, const Value& hOffset,
                   const Value& sOffset, const std::string& tag, bool anywhere,
                   const FlashOutcome& sofar, const std::function<int()>& solve,
                   std::vector<double>& scan, const std::vector<double>& extra = {});

  // The verdict apply settles: the refusal the scan finds, else the last solve's end.
  static FlashOutcome judge_(Stream& stream, Flash& flash, Value& T, const Value& hOffset,
                             const Value& sOffset, const std::string& tag, bool anywhere,
                             const FlashOutcome& sofar, const std::function<int()>& solve,
                             std::vector<double>& scan, const std::vector<double>& extra);

  // A PT end of the stream's flash (flash) whose fluid phase is phase, judged: where it
  // converged within its tolerance, phase is a liquid whose H and S are the components'
  // liquid correlations (a preset's liquid, or PC-SAFT's, whose caloric part is the ideal
  // liquid's) and the stream's H or S falls with T at T, the state is no state of the model:
  // the refusal names the quantity and tag the phase. Checked only above a present
  // component's critical temperature, where a present component's correlation can fall. Any
  // other mode or end (sofar, the flash's verdict) has none.
  static std::optional<FlashOutcome> refuseFallingPt(Flash& flash, Phase::Generic& phase,
                                                     const std::string& tag,
                                                     const FlashOutcome& sofar);

  // True where the phase is a liquid whose H and S come from the components' liquid
  // correlations and whose density is no flash unknown (the ideal liquid, the activity
  // liquids).
  static bool presetLiquid(const Phase::Generic& phase);

  // Where the molar enthalpy (enthalpy) or entropy of component i in a phase of the type
  // can fall with T over [Tmin, Tmax], as closed ranges of T in K, measured once per
  // component on a fine grid and kept; a temperature its correlation refuses counts as a
  // fall. anywhere where its slope along T changes with P: the ranges would then be no
  // property of the component alone. Outside the ranges the correlation rises with T.
  struct Falls {
    bool anywhere = false;
    std::vector<std::pair<double, double>> ranges;
  };
  static Falls falls(int i, Orvan::Utility::PhaseType type, bool enthalpy);

  // The NRTL1 model's excess heat capacity at the amounts x (one per component, unnormalised
  // as the model takes them) is at most R (Ca/T^2 + Cb/T^3) in magnitude at every T: with
  // c_kj = alpha_kj B_kj and p_k proportional to x_k exp(-c_kj/T), gE/RT = sum_j x_j
  // E_p[B_.j] / T, and cpE = R/T^2 sum_j x_j (2 Cov_p(B, c) - E_p[(B - EB)(c - Ec)^2] / T),
  // so Ca = sum_j x_j dB_j dc_j / 2 and Cb = sum_j x_j dB_j dc_j^2 / 4, with dB_j and dc_j
  // the spans of B_kj and c_kj over the components present. False where the parameter store
  // is not sized for the component list or x is not one per component.
  static bool nrtl1ExcessBound(const std::vector<double>& x, double& Ca, double& Cb);

  // A golden-section search of [lo, hi] for the extreme of a function with one there, its
  // points c and d those of the last bracket: at(x, near, out) evaluates out at x from the
  // interior point near beside it (the first two from c and d as given), false where it cannot;
  // nearer(c, d) whether c lies nearer the extreme than d. After k steps done(c, d, k) ends
  // the search; at most most steps, down to 1e-10 of hi, or up to an evaluation that fails
  // (the point it wrote left as it wrote it). False where the first two cannot be evaluated.
  template <class Point, class At, class Nearer, class Done>
  static bool goldenSection(double lo, double hi, int most, Point& c, Point& d, At at,
                            Nearer nearer, Done done) {
    const double r = 0.5 * (std::sqrt(5.0) - 1.0);
    double xc = hi - r * (hi - lo), xd = lo + r * (hi - lo);
    if (!at(xc, c, c) || !at(xd, d, d)) return false;
    for (int k = 0; !done(c, d, k) && k < most && hi - lo > 1e-10 * hi; ++k) {
      if (nearer(c, d)) {
        hi = xd;
        xd = xc;
        d = c;
        xc = hi - r * (hi - lo);
        if (!at(xc, d, c)) break;
      } else {
        lo = xc;
        xc = xd;
        c = d;
        xd = lo + r * (hi - lo);
        if (!at(xd, c, d)) break;
      }
    }
    return true;
  }

private:
  // valueAt(T, value): the stream's total H (PH) or S (PS) at T and the flash's P, its
  // state installed there; false where the model refuses T. solveFrom(T, end): the flash
  // solved again from T; true where it converged within its tolerance, end its T.
  using ValueAt = std::function<bool(double T, double& value)>;
  using SolveFrom = std::function<bool(double T, double& end)>;

  // enthalpy: PH, else PS; [lowest, highest] the stream's range of T.
  // falling(): the ranges of T where the value can fall (the whole range where unknown),
  // asked for only when the stream scans; the scan samples the steps that meet them and the
  // ends of the range, the value rising in between.
  using Falling = std::function<std::vector<std::pair<double, double>>()>;
  // single(found, at, spec): true where a bound shows a rising end at found, where the value
  // is at, the only root of spec in the range; false where it cannot tell.
  using Single = std::function<bool(double found, double at, double spec)>;
  RisingRoot(bool enthalpy, std::string tag, double spec, double lowest, double highest,
             bool anywhere, ValueAt valueAt, SolveFrom solveFrom, std::vector<double>& scan,
             std::vector<double> key, Falling falling, Single single);
  // valueAt_ counts through this object.
  RisingRoot(const RisingRoot&) = delete;
  RisingRoot& operator=(const RisingRoot&) = delete;
  // The verdict on the end at found into warning_ and error_.
  void judge(double found);
  // The samples of the scan: from the store where its key is this state's, else evaluated
  // and stored.
  void sample_(std::vector<double>& T, std::vector<double>& v);
  // The samples kept in the store for this state's key, false where it holds none.
  bool stored_(std::vector<double>& T, std::vector<double>& v) const;
  void store_(const std::vector<double>& T, const std::vector<double>& v);
  // The roots in [lowest, highest] where the value rises through the specification, each
  // bracketed by two temperatures, from a scan in ln T refined at extrema near it.
  std::vector<std::pair<double, double>> risingBrackets_();
  // The root within a bracket (value below the specification at a, above at b), bisected.
  double closeIn_(double a, double b);
  std::string what_() const;

  bool enthalpy_;
  std::string tag_;
  double spec_, lowest_, highest_;
  bool anywhere_;
  ValueAt valueAt_;
  SolveFrom solveFrom_;
  std::vector<double>& scan_;
  std::vector<double> key_;
  Falling falling_;
  Single single_;
  std::vector<std::pair<double, double>> fallingRanges_;
  bool fallingKnown_ = false;
  std::string warning_, error_;
  // The temperatures in K where the value rises through the specification, where error_
  // says it names no single state.
  std::vector<double> met_;
  int evaluations_ = 0;
};
