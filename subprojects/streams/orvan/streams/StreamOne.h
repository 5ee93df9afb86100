#pragma once
// A stream with exactly one phase, of the model-bearing phase type named by the option
// "embeddedTypePhase" ("PhaseIdeal<vapor>", an equation-of-state or activity phase, ...).
// That phase is at once the total phase "Tphase" and the only entry of the phase list, so
// the flash solves T, P and the phase's density unknown, if its model has one, without
// equilibrium equations.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "orvan/persistency/String.h"
#include "orvan/streams/Flash.h"
#include "orvan/streams/Stream.h"

namespace Phase {
class Generic;
}

class StreamOne : public Stream, public Flash {
public:
  // A phase type without a thermodynamic model (a total or a mass-only phase) is refused
  // with an Error naming the type.
  StreamOne(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
            Persistent* parent, Persistent* root);
  ~StreamOne() override;

  Stream& operator=(const Stream& other) override;
  // Copies too; the source is left unchanged.
  Stream& operator=(Stream&& other) override;
  // Detached (id 0, no parent), same options and variable values.
  std::unique_ptr<Node> clone() const override;
  Orvan::Utility::MassBalanceMode representation() const override;
  // Sum of the phase's molar fractions into sumx_, then the model's prepare at T_.
  void prepare_residuals() override;
  // Stream::go; a calculated stream whose equation-of-state phase ended on the substitute
  // pressure (no root of its type at T and P) records a warning that says so.
  void go(Calculatable::SolutionMode mode, int level) override;
  const std::string& type() const override { return type_; }
  ObjectiveNleAd* objectiveFunction() override;
  // One phase: no equilibrium, nothing written.
  int calculateResidualsEquilibrium(std::vector<Value>& residuals, uint32_t offset) override;
  // Flash::solveFlash; a PH or PS state where the phase's H or S falls with T (a preset's
  // liquid beyond where its correlations hold) is no state: the root where it rises is
  // taken instead, with a warning that names both, or the flash fails where there is none,
  // or where the value is met on two rising branches (RisingRoot). A PT state of a liquid
  // that takes H and S from the components' liquid correlations (a preset's, PC-SAFT's)
  // where its H or S falls with T is no state of the model either: the flash fails and says
  // so.
  int solveFlash(bool simultaneous, bool skip) override;

  // The single phase with its model.
  Phase::Generic& phase() const { return *phase_; }

  static constexpr std::string_view typeName = "StreamOne";
  static const std::string type_;

  String embeddedTypePhase;

private:
  // RT and RH: the phase's density unknown scaled so that the density is the one specified
  // (it is proportional to the unknown at fixed T and composition), and P_ the phase's own
  // pressure there; nothing changes where either is not a number or the unknown would leave
  // its bounds.
  void startOnTheDensity_();
  // PH and PS: the start of a cubic vapour that has no root at P where it was started, the
  // lowest temperature at which it has one, and the reduced density of that root; NaN where
  // it has one at the given start.
  std::pair<double, double> startWithAVapourRoot_();
  Phase::Generic* phase_ = nullptr;
  // The scan of H or S along T that judges a PH or PS end, kept for the state it was made
  // at (RisingRoot).
  std::vector<double> risingRootScan_;
};
