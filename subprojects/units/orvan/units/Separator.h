#pragma once
// A unit with any number of inlets and a fixed number "nOutlets" (at least 2) of outlets that
// divides its mixed feed among the outlets component by component, by per-outlet split
// fractions "outSplit[j][i]"; the last outlet takes the remainder. All outlets leave at the
// unit's "T"; their pressures follow the pressure option "option" ("D" drop given, "P" outlet
// pressure given, "K" flow coefficient given, "S" one drop per outlet in "deltaPstream");
// "duty" closes the energy balance (mixed feed minus outlets).
//
// The unit has no equations of its own: in a simultaneous solution its equation system is
// made of its outlet streams' flash equations, whose flows and compositions go() sets from
// the inlets. It is the base of the one-feed membrane modules, which set "T", "option",
// "deltaPstream" and the first outlet's split fractions before they call Separator::go.
//
// Files: Separator.cc holds construction and the equation system (setup_of,
// calculateResidualsLocal); SeparatorGo.cc the calculation (go and the steps it runs).
//
// A split fraction that is not finite is an error on the unit naming it, recorded before any
// outlet is written; negative and large ones keep their rule.
//
// Conditions that data can reach (connected outlets other than "nOutlets", outlets of
// different representations, a first outlet without composition) raise ErrorRunTime before
// any outlet is written.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "orvan/core/Connectivity.h"
#include "orvan/core/ObjectiveNleAdVertex.h"
#include "orvan/persistency/Integer.h"
#include "orvan/persistency/Quantity.h"
#include "orvan/persistency/String.h"

class Stream;

class Separator : public Connectivity, public ObjectiveNleAdVertex {
public:
  static constexpr std::string_view typeName = "Separator";
  static const std::string type_;

  // "nOutlets" comes from the store or the options and must lie in 2 ..
  // Connectivity::maxPortNumber: a missing option is refused like a too small one, a huge
  // one before anything is allocated for it.
  Separator(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
            Persistent* parent, Persistent* root);
  ~Separator() override;

  ObjectiveNleAd* objectiveFunction() override { return this; }
  void initializeNonPersistents() override {}
  // Runs the virtual go in sequential mode, so that a derived unit's go runs.
  void calculate(int level) override;
  void setup() override {}
  void go(Calculatable::SolutionMode mode, int level) override;
  const std::string& type() const override { return type_; }
  // The outlets' flash residuals, outlet by outlet; returns their number.
  int calculateResidualsLocal() override;
  // Once: checks the connections and takes over the outlets' flash unknowns.
  void setup_of() override;
  Value energyBalance() const override { return duty; }

  // Fills inletstreams_ and outletstreams_ in port order. With no inlet or a hole in the
  // outlets it records an error on the unit and leaves both lists empty; connected outlets
  // other than "nOutlets" raise ErrorRunTime.
  void testconnect_();
  // Makes the non-negative fractions of each component add up to one; the last outlet
  // takes the remainder, or all are rescaled together when the others exceed one.
  void normalize_();
  // Each outlet's total flow and composition from the mixed feed and the split fractions.
  void calculateFlows_();
  // The inverse: split fractions from the outlets' component flows and the last feed.
  void calculateSplits_();

protected:
  std::vector<Value> feedFlows_;
  std::vector<Value> feedFractions_;
  std::vector<Stream*> inletstreams_;   // not owned, inlet-port order
  std::vector<Stream*> outletstreams_;  // not owned, outletstreams_[j] on "out<j+1>"

public:
  Quantity T;
  Quantity P;
  Quantity duty;
  Quantity deltaP;
  Quantity flowcoefficient;
  Quantity deltaPMax;
  Quantity beta;
  Quantity Tavg;
  String option;
  Integer nOutlets;
  std::vector<Quantity> outSplitTotal;
  std::vector<Quantity> deltaPstream;
  // outSplit[j][i]: fraction of the feed flow of component i sent to outlet j.
  std::vector<std::vector<Quantity>> outSplit;

private:
  // Refuses outlets of different representations and a first outlet without composition.
  void checkOutlets_() const;
  void setPressures_(const Value& vdot);
};
