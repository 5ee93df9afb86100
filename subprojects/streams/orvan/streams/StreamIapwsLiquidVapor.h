#pragma once
// Water and steam in equilibrium over IAPWS-95: "Vphase" of type "PhaseIapws<vapor>" and
// "Lphase" of type "PhaseIapws<liquid>" beside "Tphase". The flash is the temperature-
// dependent vapour-liquid flash with its modes PA and SA; the density of each phase is an
// unknown of it. Only the component named exactly "H2O" has a K-value of its own,
// exp(ln phiL - ln phiV) from the two phases' fugacities at every residual evaluation;
// every other component has K = 1 and is found in both phases as in the total.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "orvan/streams/FlashVl.h"
#include "orvan/streams/Stream.h"

namespace Phase {
class Generic;
class MassMolarProperties;
}  // namespace Phase

class StreamIapwsLiquidVapor : public Stream, public FlashVlT {
public:
  StreamIapwsLiquidVapor(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                         Persistent* parent, Persistent* root);
  StreamIapwsLiquidVapor(const StreamIapwsLiquidVapor& other);
  // Copies: the source is left unchanged.
  StreamIapwsLiquidVapor(StreamIapwsLiquidVapor&& other);
  ~StreamIapwsLiquidVapor() override;

  Stream& operator=(const Stream& other) override;
  Stream& operator=(Stream&& other) override;
  StreamIapwsLiquidVapor& operator=(const StreamIapwsLiquidVapor& other);
  StreamIapwsLiquidVapor& operator=(StreamIapwsLiquidVapor&& other);
  std::unique_ptr<Node> clone() const override;
  Orvan::Utility::MassBalanceMode representation() const override;
  const std::string& type() const override { return type_; }
  ObjectiveNleAd* objectiveFunction() override;

  // Stream::go, then the phase absent from the state (fraction 0): in PA and SA, at a vapour
  // fraction of 0 or 1, it is about to form and gets the properties of its saturated state,
  // which the flash solved for; in every other mode the state lies away from saturation or
  // has none (above the critical pressure), the phase has no state at the stream's P and T,
  // and its properties are cleared to zero (a zero density marks it), never left as a
  // placeholder or as an earlier state's.
  void go(Calculatable::SolutionMode mode, int level) override;
  // Also starts the density unknown of a phase stored absent (zero density) on its branch
  // at the stream's P and T.
  void initializeNonPersistents() override;
  // PA and SA take the vapour fraction from Vphase's "fraction"; an unknown mode is
  // refused before anything changes.
  void setFlash(Orvan::Utility::FlashMode fm) override;
  // A vapour fraction outside [0, 1] is written clipped, a NaN one as 1. In PT, PH and PS
  // below the critical pressure the model's own saturation at P decides: T above or below
  // it, or H or S beyond the saturated vapour's or the saturated liquid's, is the one phase
  // alone, written as exactly 1 or 0. Elsewhere one within 1e-6 of 0 or 1 with water's K on
  // that side is the bound itself, and at and above the critical temperature, where the
  // phases are one fluid, the fraction is 1.
  void updateFlash() override;
  // The phases' pressure equations, except for a phase whose branch does not reach the
  // pressure below the critical temperature: its density is held at the branch's end.
  int calculateResidualsEos(std::vector<Value>& residuals, uint32_t offset) override;
  // Stream's, except in RH of the liquid alone, whose absent vapour is held at the density
  // its start gave it: then the value that makes the flash's pressure row that hold.
  const Value& calculateTotalP(const Value& rho) const override;
  // The K-values from the phases' densities as they stand, the vapour fraction from
  // Vphase's "fraction".
  void estimateFlash() override;
  // PA starts at the model's saturation temperature at the set pressure (below Tc); PH and
  // PS at the temperature their specification gives against that saturation; RH of one
  // phase alone on the state its density and enthalpy give.
  void estimate(const Value& P, const Value& T) override;
  // Solved alone, SA starts on the one saturation whose split at the fraction has the
  // entropy, and is refused where none or several have it.
  int solveFlash(bool simultaneous, bool skip) override;
  void estimateEquilibrium(const Value& P, const Value& T) override;
  int calculateResidualsEquilibrium(std::vector<Value>& residuals, uint32_t offset) override;

  static constexpr std::string_view typeName = "StreamIapwsLiquidVapor";
  static const std::string type_;

  Phase::MassMolarProperties* TphaseProperties = nullptr;
  Phase::Generic* Vphase = nullptr;
  Phase::Generic* Lphase = nullptr;

  const std::vector<Value>& kvalues() const { return kVL_; }
  Value& flashAlfa() { return alfa_; }

private:
  // kVL_ from the phases' fugacities at the flash's P and T, each phase's pressure formed
  // first when pressures is set.
  void kvaluesFromPhases_(bool pressures);
  // The index of "H2O" in the component list, and its K-value.
  int waterIndex_() const;
  double waterK_() const;
  // alfa_ as the solver left it before updateFlash took the bound.
  Value alfaSolved_{0.5};
  // The density nearest P on the branch of Vphase [0] and Lphase [1] at (P, T), and whether
  // it is the root there.
  struct BranchEnd {
    double P = 0.0, T = 0.0, delta = 0.0;
    bool reaches = true;
    // d delta / dT of the end along the temperature, 1/K, where the branch does not reach P.
    double slope = 0.0;
  };
  BranchEnd branchEnds_[2];
  // Whether the branch of Vphase (i = 0) or Lphase (1) reaches P at T below the critical
  // temperature, and where it does not, its end; residual is the phase's pressure residual.
  const BranchEnd& branchEnd_(uint32_t i, double P, double T, double residual);
  // Water's saturation at a pressure by the model itself (equal Gibbs energies of the two
  // branch roots): its temperature and the saturated phases' molar enthalpies and
  // entropies; exists is false where the pressure has no saturation (near and above the
  // critical pressure).
  struct Saturation {
    double P = -1.0, T = 0.0, hL = 0.0, hV = 0.0, sL = 0.0, sV = 0.0;
    bool exists = false;
  };
  Saturation saturation_;
  const Saturation& saturationAt_(double P);
  // SA: of the saturations followed from the triple point up to 1e-5 below the critical
  // temperature, those whose split at the specified vapour fraction has the specified
  // entropy (T and P of each); the least and the greatest entropy of that split along them;
  // the first and the last saturation followed.
  struct EntropyStates {
    std::vector<double> T, P;
    double lowest = 0.0, highest = 0.0;
    double Tbottom = 0.0, Pbottom = 0.0, Ttop = 0.0, Ptop = 0.0;
  };
  EntropyStates entropyStates_() const;
  // The refusal of an SA whose entropy no single saturation meets; empty where one does.
  std::string entropyMissed_(const EntropyStates& found) const;
  // Which state the specification asks for against that saturation, in PT, PH and PS:
  // 0 liquid alone, 1 vapour alone, 2 both phases at the saturation temperature; -1 where
  // it does not decide (other modes, no saturation, T exactly on the line in PT). In RH, 0
  // or 1 where densityStart_ finds one phase alone, else -1.
  int decidedPhase_();
  // Why the flash's end is no saturation where PA or SA names one: at or above the critical
  // temperature, or with a phase off its own branch (both on one root); empty where it is.
  std::string saturationMissed_() const;
  // The start temperature of PH and PS: the saturation temperature for a two-phase state,
  // else the temperature where the phase alone (above the critical pressure, the one
  // fluid) meets the specification; T where neither applies.
  double startTemperature_(int decided, double T);
  // PH and PS of the liquid below the triple point's value: true, with T the subcooled
  // liquid's temperature for the value; false, with T its branch's lowest temperature (NaN
  // where the branch has no state at the triple point), where the branch holds no such value.
  bool subcooled_(double& T);
  // RH: at the specified density the formulation gives H and P explicitly in T, so one
  // phase alone is at the T where H meets its specification (H rises with T at a fixed
  // density; bracketed from T) and at the pressure of that density there; RT: at its T.
  // True, with P and T set, where that state is one phase (off the saturation dome at its
  // pressure).
  bool densityStart_(double& P, double& T);
  // Whether the reduced density d at t is one phase alone, and in RH the T of one phase
  // alone at d with the molar enthalpy H, bracketed from T (NaN where there is none).
  bool alone_(double d, double t);
  double densityTemperature_(double d, double H, double T);
  // The specification it was asked for (the density and H, or in RT T), and its answer
  // with the vapour's start density dV.
  struct DensityState {
    double rho = -1.0, second = 0.0;
    bool rt = false;
    double P = 0.0, T = 0.0, dV = 0.0;
    bool one = false;
    // Both phases: in RT the density at T lies inside the saturation dome; in RH no one
    // phase alone meets the density and H.
    bool dome = false;
  };
  DensityState densityState_;
  // RH or RT of the liquid alone: the vapour's hold, set by calculateResidualsEos for the pressure
  // row that follows it, and that row's pressure.
  std::optional<Value> vapourHold_;
  mutable Value heldP_;
  // The phase held at its branch's end at the flash's P and T (0 Vphase, 1 Lphase), as the
  // last pressure residuals found it; -1 for none.
  int heldPhase_() const;
  // The pressure the phases meet: the set one, or in RH and RT the unknown P_.
  double flashPressure_() const;
};
