#pragma once
// The flash layers of the streams with two fluid phases. FlashVl splits the total
// composition z into a first phase (y, fraction alfa_, "the vapour") and a second phase
// (x, "the liquid") over one K-value per component, K_i = y_i / x_i, in Rachford-Rice form;
// its K-values are constants. The derived layers refill or solve them:
//   FlashVlT  - K_i = the component's ideal kvli(T, P) at the flash conditions, and the
//               modes PA and SA that specify the vapour fraction;
//   FlashVlTx - the K-values are unknowns of the Newton system, fixed by the stream's
//               phase-equilibrium residuals (non-ideal);
//   FlashLlTx - liquid-liquid: FlashVlTx in mode PT only, started from a user table.
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "orvan/core/Vector.h"
#include "orvan/streams/Flash.h"

class FlashVl : public Flash {
  // The state a step keeps holds the split and the K-values too.
  friend class twofluid::FlashState;

public:
  FlashVl();

  // Base unknowns, then "alfa".
  void setup_(std::vector<Value*> unknowns, std::vector<const double*> lower,
              std::vector<const double*> upper) override;
  // Fresh K-values at (P, T) first, then the base estimate.
  void estimate(const Value& P, const Value& T) override;
  // Refreshes the K-values; constant K-values here.
  virtual void fillkvl(const Value& P, const Value& T, bool all);
  const Value& Fraction(Orvan::Utility::PhaseIndex index, bool clipped) const override;
  Vector X(Orvan::Utility::PhaseIndex index) const override;
  const Value& Sumx(Orvan::Utility::PhaseIndex index) const override;

  const Value& zk() const { return zk_; }
  const Value& kz() const { return kz_; }
  const Value& kvl(int i) const { return kVL_[static_cast<std::size_t>(i)]; }
  const Value& alfa() const { return alfa_; }
  double alfamin() const { return alfamin_; }
  double alfamax() const { return alfamax_; }
  void setmidalfa();
  // The window [alfamin, alfamax] of alfa_ where every x_i and y_i stays in [0, 1].
  void computealfaminmax(const Vector& z);
  // Into [0, 1], keeping the derivatives.
  void hardclipalfa(Value& alfa);
  void calculateSplit(const Vector& z);
  // Sum (y_i - x_i) with the corrections of a feed that can only be vapour or only liquid;
  // outside the window it has the sign that drives alfa back (negative above alfamax,
  // positive below alfamin) and the penalty grows its size, so it has no root there; with
  // K-values that are no unknowns of the flash the sum has that sign by itself inside
  // [0, 1], and the penalty counts only past 0 or 1. With oneComponentExactly a feed of one
  // component takes the residual that ends its split on exactly 0 or 1 away from K = 1 (the ideal
  // two-fluid stream's; the streams that decide the phase of pure water themselves, or
  // solve K, keep the one above). With windowPenalty false the residual carries no
  // out-of-window penalty (a stream that settles its split without it says so per call).
  Value calculateResidualsRrg(bool oneComponentExactly = false, bool windowPenalty = true);

  // While true the Rachford-Rice residual carries the out-of-window penalty. A switch for
  // the library's users: nothing in the library writes it.
  static bool drive_;

protected:
  // Whether the K-values are unknowns of this flash's Newton system; here they are set
  // from T and P (or constant), and the split residual takes the window's penalty only
  // past 0 and 1.
  virtual bool solvesKValues_() const { return false; }
  // ErrorRunTime when the component list outgrew the vectors sized at construction.
  void checkSizes_(const char* function) const;
  // A row of the residuals at the state; false where not evaluated or not finite.
  bool residualRow_(std::size_t row, double& out);
  // The split residual of one component from f, the Rachford-Rice function; also sets
  // the clipped fraction.
  Value oneComponentResidual_(const Value& f, bool kAwayFromOne);

  Value zk_{Zero};
  Value kz_{Zero};
  double alfamin_ = 0.0;
  double alfamax_ = 1.0;
  std::vector<Value> kVL_;
  Orvan::Utility::PhaseIndex vphaseIndex_{};
  Orvan::Utility::PhaseIndex lphaseIndex_{};
  mutable Value lfraction_{0.5};
  Value sumy_{Zero};
  Value alfa_{0.5};
  Value alfaClipped_{0.5};
  std::vector<Value> x_;
  std::vector<Value> y_;
  // Set where a mixture's alfa_ lies past 0 or 1: its split takes the phases of that bound,
  // and the residual goes on with alfa_ - bound along the slope there.
  bool beyondBound_ = false;
  Value bound_{Zero};
  Value beyond_{Zero};
  Value slope_{Zero};
  // A view of the feed of the last split (the stream's total composition).
  std::optional<Vector> z_;
};

// Adds (1 + |residual|) * correction^2, never a negative amount; the factor is built from
// the residual's plain number and carries no derivatives. For Values and plain doubles.
inline double plainNumber(double v) { return v; }
inline double plainNumber(const Value& v) { return v.toDouble(); }
template <class T>
void costfunction(T& residual, T correction) {
  residual += (1.0 + std::fabs(plainNumber(residual))) * correction * correction;
}

class FlashVlT : public FlashVl {
public:
  FlashVlT();

  // Ideal K-values for every component when all is set, else for those with a fraction in
  // a phase, of either sign (1 for the others, absent from the stream).
  void fillkvl(const Value& P, const Value& T, bool all) override;
  void prepare_Flash_residuals() override;
  // PA: (pressure, vapour fraction); SA: (molar entropy, vapour fraction); the others as
  // the base. Units are checked before anything is stored.
  void setFlash_(const Orvan::Utility::FlashMode& fm, const Value& first, const Value& second,
                 bool strict) override;
  Value calculateResidualsFlashMode() override;
  // In PA and SA a flash solved alone ends on exactly the specified vapour fraction where
  // the end meets its residuals there too.
  int solveFlash(bool simultaneous, bool skip) override;
  const Value& alfaset() const { return alfaset_; }

protected:
  // The base's set-points and the specified vapour fraction.
  void holdSpecification_() override;

  Value alfaset_;
};

class FlashVlTx : public FlashVlT {
public:
  FlashVlTx();

  // Base unknowns, "alfa", then "kVL[<name>]" per component.
  void setup_(std::vector<Value*> unknowns, std::vector<const double*> lower,
              std::vector<const double*> upper) override;
  // The K-values are unknowns: nothing to refill.
  void prepare_Flash_residuals() override;
  // The Newton solve; where it fails and the unknowns are only T, P, the split and the
  // K-values of fluids (activity-model liquids beside an ideal vapour), once more from the
  // split that successive substitution reaches at the failed end's T and P, and in PH and
  // PS then from the T at which the specification's residual, with the substituted split,
  // changes sign. Where every restart fails, the first solve's end stands.
  int solveFlash(bool simultaneous, bool skip) override;

protected:
  bool solvesKValues_() const override { return true; }
  // Successive substitution on the stream's own equilibrium rows at the current T and P:
  // ln K_i -= r_i, then the split of the new K-values, until the rows meet 1e-10 (at most
  // 100 rounds). False where the rows cannot be evaluated.
  bool substitute_();
};

class FlashLlTx : public FlashVlTx {
public:
  FlashLlTx();

  // The Newton solve alone: the liquids' rows carry corrections of their own.
  int solveFlash(bool simultaneous, bool skip) override;
  // PT only; any other mode is refused with nothing changed.
  void setFlash_(const Orvan::Utility::FlashMode& fm, const Value& first, const Value& second,
                 bool strict) override;
  // Start values from the table of estimates.
  void fillkvl(const Value& P, const Value& T, bool all) override;

  static void resetKllEstimates();
  static void setKllEstimate(int component, double estimate);
  // 1 where the table holds none.
  static double kllEstimate(int component);
  static std::map<int, double> kllEstimates_;
};
