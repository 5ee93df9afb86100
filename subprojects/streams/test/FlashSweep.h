#pragma once
// What the sweeps over every registered stream type share: the component sets they install
// (with the model parameters each set needs), a flash run that turns a throw into its
// message, and the flash's own tolerance.
#include <exception>
#include <memory>
#include <string>

#include "KernelGas.h"
#include "TwoFluidTesting.h"
#include "WaterAlcohols.h"
#include "orvan/components/purecomps/water.h"
#include "orvan/components/testing/ScopedComponents.h"
#include "orvan/core/SolverNleRecipes.h"
#include "orvan/phases/ActivityParameters.h"
#include "orvan/phases/PcsaftParameters.h"
#include "orvan/phases/testing/GergComponents.h"
#include "orvan/phases/testing/KernelPcsaft.h"
#include "orvan/streams/Stream.h"
#include "orvan/utility/Error.h"

namespace teststreams {

// The component sets of the sweeps.
enum class Set {
  kernel,    // CO2, CH4, H2O, N2, O2
  pcsaft,    // the kernel's, with PC-SAFT parameters
  gerg,      // the 18 GERG-2004 components
  water,     // water alone
  activity,  // water, methanol, ethanol with NRTL pair parameters and UNIFAC groups
};

inline void install(Set set) {
  switch (set) {
    case Set::kernel:
    case Set::pcsaft: setKernelComponents(); break;
    case Set::gerg: orvantesting::ScopedComponents::install(testmodels::gergComponents()); break;
    case Set::water: orvantesting::ScopedComponents::install({new purecomps::water("H2O")}); break;
    case Set::activity: installWaterAlcohols(); break;
  }
}

inline void uninstall(Set set) {
  using namespace Phase::Activity;
  if (set == Set::pcsaft) Phase::PcsaftParameters::resize(0);
  if (set == Set::activity) {
    ParametersNrtl1::resize();
    ParametersNrtl2::resize();
    ParametersUnifac::clearComponents();
  }
  orvantesting::ScopedComponents::install({});
}

// Gross and Sadowski's non-associating parameters of the kernel's components; a stream built
// first sizes the store to the component list and must live while they are used.
inline std::unique_ptr<Stream> pcsaftParameters() {
  auto holder =
      createStream<Stream>("StreamPcsaftVapor", Orvan::Persistency::Defaults("H", "store"));
  orvantesting::setKernelPcsaftParameters();
  return holder;
}

// The kernel's components with the parameters of pcsaftParameters(), held for each test.
class WithPcsaftKernel : public WithKernelComponents {
protected:
  void SetUp() override {
    WithKernelComponents::SetUp();
    holder_ = pcsaftParameters();
  }
  void TearDown() override {
    holder_.reset();
    Phase::PcsaftParameters::resize(0);
  }
  std::unique_ptr<Stream> holder_;
};

// A test over parameters that each name their set: the set's components, with PC-SAFT's
// parameters held where the set needs them.
template <class Param>
class WithSetOf : public testing::TestWithParam<Param> {
protected:
  void SetUp() override {
    install(this->GetParam().set);
    if (this->GetParam().set == Set::pcsaft) holder_ = pcsaftParameters();
  }
  void TearDown() override {
    holder_.reset();
    uninstall(this->GetParam().set);
  }
  std::unique_ptr<Stream> holder_;
};

// Runs the stream's flash; false where it threw, with the message in thrown.
inline bool runFlash(Stream& s, std::string& thrown) {
  try {
    s.go(Calculatable::sequential, 0);
  } catch (Error& e) {
    thrown = e.message();
    return false;
  } catch (std::exception& e) {
    thrown = e.what();
    return false;
  }
  return true;
}

// The tolerance the stream's flash solver converges its residuals to.
inline double flashTolerance(Stream& s) {
  const auto* recipes = dynamic_cast<const SolverNleRecipes*>(s.solver());
  return recipes ? recipes->TOLF() : 1e-8;
}

inline double vapourFraction(Stream& s) {
  return dynamic_cast<Phase::Mass&>(s.at("Vphase")).fraction.toDouble();
}

}  // namespace teststreams
