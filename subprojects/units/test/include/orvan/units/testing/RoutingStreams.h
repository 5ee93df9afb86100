#pragma once
// The kernel's component list (CO2, CH4, H2O, N2, O2 from the catalogue) and ideal vapour
// streams ("StreamVapor") for the tests of the routing units, with the helpers that set a
// stream's state and attach it to a unit by port name or synonym.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "orvan/components/ListComponents.h"
#include "orvan/components/purecomps/CO.h"
#include "orvan/components/purecomps/CO2.h"
#include "orvan/components/purecomps/H2.h"
#include "orvan/components/purecomps/N2.h"
#include "orvan/components/purecomps/O2.h"
#include "orvan/components/purecomps/methane.h"
#include "orvan/components/purecomps/water.h"
#include "orvan/core/Connectivity.h"
#include "orvan/persistency/Defaults.h"
#include "orvan/persistency/MyCast.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/phases/MassMolarProperties.h"
#include "orvan/streams/Stream.h"

namespace testrouting {

// Molar fractions of the kernel's feed gas: CO2, CH4, H2O, N2, O2.
inline const std::vector<double> kernelFeed = {0.34, 0.6, 0.058, 0.001, 0.001};

inline void setKernelComponents() {
  components.clear();
  components.addcomp(new purecomps::CO2("CO2", true));
  components.addcomp(new purecomps::methane("CH4"));
  components.addcomp(new purecomps::water("H2O"));
  components.addcomp(new purecomps::N2("N2", true));
  components.addcomp(new purecomps::O2("O2", true));
}

// The kernel's five and CO, H2: what the combustion and shift reactions need.
inline void setReactiveComponents() {
  setKernelComponents();
  components.addcomp(new purecomps::CO("CO", true));
  components.addcomp(new purecomps::H2("H2", true));
}

class WithKernelComponents : public testing::Test {
protected:
  void SetUp() override { setKernelComponents(); }
  void TearDown() override { components.clear(); }
};

// A new stream of a registered type, by default an ideal vapour.
inline std::unique_ptr<Stream> stream(const std::string& tag,
                                      const std::string& type = "StreamVapor") {
  Node* node = NodeFactory().create(type, Orvan::Persistency::Defaults(tag, "test stream"),
                                    0xffffffffu, nullptr, nullptr, nullptr);
  return std::unique_ptr<Stream>(my_cast<Stream*>(node, "testrouting::stream"));
}

inline Phase::MassMolarProperties& total(Stream& s) {
  return dynamic_cast<Phase::MassMolarProperties&>(*s.Tphase);
}

// "P" (Pa), "T" (K), total molar flow (kmol/s) and molar fractions, then a PT flash, so
// that flows, enthalpy and volume are those of the state.
inline void setState(Stream& s, double P, double T, double ndot,
                     const std::vector<double>& x = kernelFeed) {
  s.P = Value(P, "Pa");
  s.T = Value(T, "K");
  Phase::MassMolarProperties& t = total(s);
  t.ndot = Value(ndot, "kmol/s");
  for (std::size_t i = 0; i < x.size(); ++i) t.x[i] = Value(x[i]);
  s.flowoption = std::string("Nx");
  s.setFlash(Orvan::Utility::FlashMode::PT);
  s.go(Calculatable::sequential, 0);
}

// Attaches the stream to the unit's port, given by name or synonym.
inline void connect(Connectivity& unit, Stream& s, std::string port) {
  unit.translate(port);
  unit.attach(s, port);
}

// Enthalpy flow of a stream, W.
inline double enthalpyFlow(Stream& s) {
  const Phase::MassMolarProperties& t = total(s);
  return t.ndot.toDouble() * t.H.toDouble();
}

inline double componentFlow(Stream& s, int i) {
  return total(s).ndotcomps[static_cast<std::size_t>(i)].toDouble();
}

}  // namespace testrouting
