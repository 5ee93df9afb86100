#pragma once
// The isentropic compressor "Compressor": any number of inlets mixed into the one outlet
// "out1", brought to the outlet pressure ("option" "P": "P" given, "deltaP" computed; "D":
// "deltaP" given, negative for compression). A PS flash on an owned copy of the outlet
// stream (tag "ISENTROPIC", never in the tree or the store) gives the isentropic state
// "Tis" and power "Wfis"; the isentropic efficiency "theta" gives the fluid power "Wf",
// then the shaft and electrical powers and the current; the outlet is flashed at the
// inlet enthalpy plus "Wf". In the modes simultaneous and one-pass both flashes write
// their residuals instead, the outlet's first.
//
// Without material flowing in there is the warning "Empty inlet stream", every power, the
// current, the duty and "deltas" are 0 and "flowcoefficient" is NaN; a calculation puts the
// outlet and the isentropic stream at the inlets' mixture (holdInletsMixture), the mixing's
// "Tavg" and the outlet pressure, flashed there without flow ("T" and "Tis" that
// temperature); in the modes simultaneous and one-pass both write their rows unflashed. An "option" other than "P" or
// "D" is refused after the gather with ErrorBrowsing. Before the gather, "theta", "etaM" and
// "etaE" outside (0, 1] (above one the work would fall below the isentropic one), an outlet
// "P" (or, with "D", a resulting pressure) that is not positive, a "deltaP" or an inlet that
// is not finite are errors on the unit naming the input; nothing changes. Unconnected ports with
// the ErrorConnectivity of the port look-up.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "orvan/core/Connectivity.h"
#include "orvan/core/ObjectiveNleAdVertex.h"
#include "orvan/persistency/Quantity.h"
#include "orvan/units/ElectricalConsumption.h"
#include "orvan/units/HeldStreams.h"

class Stream;
namespace Phase {
class MassMolarProperties;
}

class Compressor : public Connectivity,
                   public ElectricalConsumption,
                   public ObjectiveNleAdVertex,
                   public HeldStreams {
public:
  static constexpr std::string_view typeName = "Compressor";
  static const std::string type_;

  Compressor(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* persistency,
             Persistent* parent, Persistent* root);
  ~Compressor() override;

  ObjectiveNleAd* objectiveFunction() override { return this; }
  void initializeNonPersistents() override;
  // The outlet's flash residuals from 0, the isentropic stream's after them; their count.
  int calculateResidualsLocal() override;
  void setup_of() override;
  void setup() override;
  void calculate(int level) override;
  void go(Calculatable::SolutionMode mode, int level) override;
  const std::string& type() const override { return type_; }
  // "duty", W.
  Value energyBalance() const override;
  // The outlet leaves at the bottom, the inlets enter from the top.
  PortLocation locationFromPort(std::string port) const override;

  // The isentropic stream, null before the first binding.
  const Stream* isentropicStream() const { return isentropic_.get(); }
  // The isentropic stream, whose PS flash the unit's system holds after the outlet's.
  std::vector<Stream*> heldStreams() override;

  Quantity T;
  Quantity P;
  Quantity duty;
  Quantity alfa;
  Quantity deltas;
  Quantity deltaP;
  Quantity flowcoefficient;
  Quantity deltaPMax;
  Quantity beta;
  Quantity Tavg;
  Integer NITER;
  String option;
  Quantity cr;
  Quantity theta;
  Quantity Wfis;
  Quantity Wf;
  Quantity Wm;
  Quantity etaM;
  Quantity etaE;
  Quantity Tis;

private:
  // Binds myout_ to the stream on "out1" and makes the isentropic copy once.
  void bind_(const char* function);
  // Both flash systems write their residuals; returns their total size.
  int writeResiduals_();

  Stream* myout_ = nullptr;                                // not owned
  Phase::MassMolarProperties* myout_Tphase_MNP = nullptr;  // not owned
  std::unique_ptr<Stream> isentropic_;
  Phase::MassMolarProperties* isentropic_Tphase_MNP = nullptr;  // not owned
};
