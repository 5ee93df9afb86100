#pragma once
// Phases with fixed properties for the tests of the shell-and-tube ratings, and a host
// HeatTransfer whose four cached streams carry them. A rating reads a stream's total phase
// through the stream's Tphase pointer: the fixture points the pointer of real (ideal
// vapour) streams at the fixed phases for the test and back before the streams go.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "orvan/persistency/Defaults.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/phases/MassMolarProperties.h"
#include "orvan/streams/Stream.h"
#include "orvan/units/HeatTransfer.h"
#include "orvan/units/RatingHeat.h"
#include "orvan/units/testing/RoutingStreams.h"
#include "orvan/utility/Enumerations.h"
#include "orvan/value/Value.h"

namespace testrating {

// A phase whose model answers the numbers held here; the stored variables (vdot, rho, cp,
// mdot, AMW) are set by the test.
class FixedPhase : public Phase::MassMolarProperties {
public:
  explicit FixedPhase(const std::string& tag = "Tphase")
      : MassMolarProperties(Orvan::Persistency::Defaults(tag, "fixed phase"), 0, nullptr, nullptr,
                            nullptr) {}
  std::unique_ptr<Node> clone() const override { return nullptr; }
  void initializeNonPersistents() override {}
  Phase::Mass& operator=(const Phase::Mass&) override { return *this; }
  Phase::Mass& operator=(Phase::Mass&&) override { return *this; }
  const Value& calculate_P(const Value&, const Value&) const override { return pressure; }
  const Value& calculate_rho(const Value&, const Value&) const override { return rhoMolar; }
  const Value& calculate_H(const Value&, const Value&) const override { return Hmolar; }
  const Value& calculate_Cp(const Value&, const Value&) const override { return Cpmolar; }
  const Value& calculate_S(const Value&, const Value&) const override { return Smolar; }
  Value mu(const Value&, const Value&) const override { return viscosity; }
  Value kappa(const Value&, const Value&) const override { return conductivity; }
  Value sigma(const Value&, const Value&) const override { return tension; }
  const Value& fugacity(int) const override { return Zero; }

  // Mass flow (kg/s), volume flow (m3/s), density (kg/m3), heat capacity (J/(kg K)),
  // viscosity (Pa s), conductivity (W/(m K)), and the phase type.
  FixedPhase& set(double mdot_, double vdot_, double rho_, double cp_, double mu_, double kappa_,
                  Orvan::Utility::PhaseType type) {
    mdot = Value(mdot_, mdot.unit());
    vdot = Value(vdot_, vdot.unit());
    rho = Value(rho_, rho.unit());
    cp = Value(cp_, cp.unit());
    viscosity = Value(mu_, "Pa*s");
    conductivity = Value(kappa_, "W/(m*K)");
    setPhaseType(type);
    return *this;
  }
  // The Prandtl number prandtl(P, T) answers: the molar heat capacity that gives it with a
  // molar mass of 1 kg/kmol.
  FixedPhase& setPrandtl(double Pr) {
    AMW = Value(1.0, AMW.unit());
    Cpmolar = Value(Pr * conductivity.toDouble() / viscosity.toDouble(), Cpmolar.unit());
    return *this;
  }

  Value pressure{1e5, "Pa"};
  Value rhoMolar{50.0, "kmol/m3"};
  Value Hmolar{0.0, "J/kmol"};
  Value Smolar{0.0, "J/kmol/K"};
  Value Cpmolar{75000.0, "J/kmol/K"};
  Value viscosity{0.001, "Pa*s"};
  Value conductivity{0.6, "W/(m*K)"};
  Value tension{0.07, "N/m"};
};

// A HeatTransfer host (alone, never calculated) with one rating of the given registered
// type, and the four streams it caches: 0 process inlet, 1 process outlet, 2 utility
// inlet, 3 utility outlet. Each stream's own total phase is taken out and a fixed one put
// in its place ("Tphase", also behind the stream's Tphase pointer); phase(k, tag) adds
// further fixed phases ("Lphase", "Vphase", "Xphase") as the stream's children.
class Host : public testrouting::WithKernelComponents {
protected:
  void make(const std::string& ratingType) {
    host.reset(dynamic_cast<HeatTransfer*>(NodeFactory().create(
        "HeatTransfer",
        Orvan::Persistency::Defaults("HT", "host")("processSide", "P")("nRatings", 1)(
            "embeddedTypeRatings[0]", ratingType),
        0, nullptr, nullptr, nullptr)));
    ASSERT_NE(host, nullptr);
    for (std::size_t k = 0; k < 4; ++k) {
      streams[k] = testrouting::stream("S" + std::to_string(k + 1));
      original[k] = streams[k]->prune("Tphase");
      phase(k);
    }
  }
  // Points the host's cache at the streams.
  void bind() {
    host->processInlet = streams[0].get();
    host->processOutlet = streams[1].get();
    host->utilityInlet = streams[2].get();
    host->utilityOutlet = streams[3].get();
  }
  void TearDown() override {
    host.reset();
    for (std::size_t k = 0; k < 4; ++k) {
      original[k].reset();
      streams[k].reset();
    }
    WithKernelComponents::TearDown();
  }
  RatingHeat& rating() { return *host->ratings.at(0); }
  // The stream's fixed phase of that tag, made on first use.
  FixedPhase& phase(std::size_t k, const std::string& tag = "Tphase") {
    Stream& s = *streams[k];
    if (s.existsChild(tag)) return dynamic_cast<FixedPhase&>(*s.child(tag));
    auto* p = dynamic_cast<FixedPhase*>(s.addChild(std::make_unique<FixedPhase>(tag)));
    if (tag == "Tphase") s.Tphase = p;
    return *p;
  }
  Stream& stream(std::size_t k) { return *streams[k]; }

  std::unique_ptr<HeatTransfer> host;
  std::array<std::unique_ptr<Stream>, 4> streams;
  std::array<std::unique_ptr<Node>, 4> original;
};

}  // namespace testrating
