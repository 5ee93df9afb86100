#pragma once
// The kernel's component list (CO2, methane, water, N2, O2 from the catalogue) and a feed
// gas over it: 6.5 bar, 333.15 K, 0.001 kmol/s of CH4 0.6, CO2 0.34, H2O 0.058, N2 0.001,
// O2 0.001.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestStreams.h"
#include "orvan/components/ComponentGeneric.h"
#include "orvan/components/ListComponents.h"
#include "orvan/components/purecomps/CO2.h"
#include "orvan/components/purecomps/N2.h"
#include "orvan/components/purecomps/O2.h"
#include "orvan/components/purecomps/methane.h"
#include "orvan/components/purecomps/water.h"
#include "orvan/components/testing/ScopedComponents.h"
#include "orvan/phases/MassMolarProperties.h"

namespace teststreams {

inline const std::vector<double> kernelFeed = {0.34, 0.6, 0.058, 0.001, 0.001};

inline void setKernelComponents() {
  orvantesting::ScopedComponents::install(
      {new purecomps::CO2("CO2", true), new purecomps::methane("CH4"), new purecomps::water("H2O"),
       new purecomps::N2("N2", true), new purecomps::O2("O2", true)});
}

inline Phase::MassMolarProperties& total(Stream& s) {
  return dynamic_cast<Phase::MassMolarProperties&>(*s.Tphase);
}

// Sets "P", "T", the molar flow and the molar fractions of the total phase.
inline void setFeed(Stream& s, double P, double T, double ndot,
                    const std::vector<double>& x = kernelFeed) {
  s.P = Value(P, "Pa");
  s.T = Value(T, "K");
  Phase::MassMolarProperties& t = total(s);
  t.ndot = Value(ndot, "kmol/s");
  for (std::size_t i = 0; i < x.size(); ++i) t.x[i] = Value(x[i]);
}

// True when one of the errors the stream recorded contains text.
inline bool recordedError(const Stream& s, const std::string& text) {
  for (const std::string& e : s.errors.value)
    if (e.find(text) != std::string::npos) return true;
  return false;
}

// True when one of the warnings the stream recorded contains text.
inline bool recordedWarning(const Stream& s, const std::string& text) {
  for (const std::string& w : s.warnings.value)
    if (w.find(text) != std::string::npos) return true;
  return false;
}

// Ideal-gas values of the feed mixture from the component data alone.
inline double molarMass(const std::vector<double>& x = kernelFeed) {
  double m = 0.0;
  for (std::size_t i = 0; i < x.size(); ++i)
    m += x[i] * components[static_cast<int>(i)]->MW().toDouble();
  return m;
}

inline double vaporEnthalpy(double P, double T, const std::vector<double>& x = kernelFeed) {
  double h = 0.0;
  for (std::size_t i = 0; i < x.size(); ++i)
    h += x[i] * components[static_cast<int>(i)]->hv(Value(T, "K"), Value(P, "Pa")).toDouble();
  return h;
}

class WithKernelComponents : public testing::Test {
protected:
  void SetUp() override { setKernelComponents(); }
  // Empties the component list before the test and after it.
  orvantesting::ScopedComponents scoped_;
};

}  // namespace teststreams
