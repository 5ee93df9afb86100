#pragma once
// A stream with one fluid phase "Xphase" of the model-bearing type named by
// "embeddedTypePhase", one ideal solid phase "Sphase" and a separate total phase "Tphase".
// No equilibrium between them: the solid components of the total composition go wholly to
// the solid phase, all others to the fluid phase, refreshed before every residual
// evaluation.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "orvan/persistency/String.h"
#include "orvan/streams/Flash.h"
#include "orvan/streams/Stream.h"

namespace Phase {
class Generic;
class MassMolarProperties;
}  // namespace Phase

class StreamOneSolid : public Stream, public Flash {
public:
  // A fluid phase type without a thermodynamic model is refused with an Error naming it.
  StreamOneSolid(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                 Persistent* parent, Persistent* root);
  ~StreamOneSolid() override;

  Stream& operator=(const Stream& other) override;
  // Copies too; the source is left unchanged.
  Stream& operator=(Stream&& other) override;
  // Detached (id 0, no parent), same options and variable values.
  std::unique_ptr<Node> clone() const override;
  Orvan::Utility::MassBalanceMode representation() const override;
  // Splits the total composition into the solid and the fluid phase, then prepares the
  // fluid phase's model at T_.
  void prepare_residuals() override;
  // Stream::go; a calculated stream whose equation-of-state fluid ended on the substitute
  // pressure (no root of its type at T and P) records a warning that says so.
  void go(Calculatable::SolutionMode mode, int level) override;
  // Flash::solveFlash; a PH or PS end where the stream's H or S falls with T, or met on two
  // branches where it rises, is judged as in the stream without solid (RisingRoot).
  int solveFlash(bool simultaneous, bool skip) override;
  const std::string& type() const override { return type_; }
  ObjectiveNleAd* objectiveFunction() override;
  int calculateResidualsEquilibrium(std::vector<Value>& residuals, uint32_t offset) override;
  // The "fraction" of the fluid or of the solid phase; Zero for any other index.
  const Value& Fraction(Orvan::Utility::PhaseIndex index, bool flag) const override;
  // The "x" of the fluid or of the solid phase; ErrorBrowsing for any other index.
  Vector X(Orvan::Utility::PhaseIndex index) const override;

  static constexpr std::string_view typeName = "StreamOneSolid";
  static const std::string type_;

  String embeddedTypePhase;

private:
  Phase::MassMolarProperties* Tproperties_ = nullptr;
  Phase::Generic* Sgeneric_ = nullptr;
  Phase::Generic* Xgeneric_ = nullptr;
  Phase::Mass* Xphase_ = nullptr;
  Phase::Mass* Sphase_ = nullptr;
  // The scan of H or S along T that judges a PH or PS end, kept for the state it was made
  // at (RisingRoot).
  std::vector<double> risingRootScan_;
};
