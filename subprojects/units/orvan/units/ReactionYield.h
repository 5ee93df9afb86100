#pragma once
// The fixed-conversion reaction: its extent is given either as the key component's
// fractional conversion "z" (option "z") or as the rate "conv" itself (option "conv").
// calculate turns the flows the bound phase holds on entry into the flows after reaction,
// with the rate cut back (bound) so that no flow goes below zero. It is the base of the
// preset reactions and, as a virtual base, of ReactionEquilibrium; registered as
// "ReactionYield".
//
// precalc reports its checks (nothing bound, no flow, no or a wrong key component, and
// under option "z" a key component whose coefficient is 0) as errors on the reaction,
// zeroes "conv" and "actconv" and ends the calculation there; calculate then runs neither
// bound nor postcalc; so does a "z" (option "z") or "conv" (option "conv") that is not
// finite, named in the error. A drum that embeds the reaction repeats these errors on
// itself, tagged with the reaction. estimate refuses a missing phase and a negative or NaN K with
// an Error before anything changes.
#include <cstdint>
#include <string>
#include <string_view>

#include "orvan/persistency/String.h"
#include "orvan/units/Reaction.h"

class ReactionYield : public Reaction {
public:
  static constexpr std::string_view typeName = "ReactionYield";
  static const std::string type_;

  ReactionYield(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                Persistent* parent, Persistent* root);
  ~ReactionYield() override;

  const std::string& type() const override { return type_; }
  // precalc, then bound and postcalc only when precalc succeeded; the level is not used.
  void calculate(int level) override;
  void setup() override {}
  void precalc() override;
  void bound() override;
  void postcalc() override;
  // Start value of the rate of an equilibrium reaction with constant K: between the
  // smallest and the largest feasible rate, at atan(log10 K)/pi + 1/2 of the way.
  void estimate(const Value& K);
  // Whether the last precalc passed its checks.
  bool precalcSucceeded() const { return precalcOk_; }

  String option;
  // Set by a host that solves the rate itself: bound clips without its warning.
  bool suppressBoundWarning = false;

private:
  // Records the check's error and zeroes both rates (units kept).
  void fail_(const std::string& message);
  bool precalcOk_ = false;
};
