#include "startup/KernelTypes.h"

#include <string>

#include "orvan/persistency/Defaults.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/persistency/StringOption.h"
#include "testbeds/Test.h"
#include "testbeds/Test2.h"

namespace Orvan::Kernel {

namespace {

using Orvan::Persistency::Defaults;
using Orvan::Persistency::StringOption;

StringOption typeT(const char* value, const char* enumerator) {
  return StringOption("typeT", "the type of the model to test", value, enumerator);
}

// A testbed preset fixing the membrane type; it shows the testbed's icon at 100 by 100.
template <class T>
void preset(const char* type, const char* description) {
  NodeFactory::registerPreset<T>(std::string(T::typeName) + "<" + type + ">",
                                 {.description = description, .fixed = Defaults()("typeT", type)});
}

}  // namespace

// The testbeds with their ten presets first; the case studies and the engine unit follow
// them here as their models become part of the kernel.
void registerKernelTypes() {
  NodeFactory::registerClass<Test>(
      {.description = "Testing flowsheet for membrane models with one inlet and two outlets",
       .category = "flowsheet",
       .instantiable = true,
       .stringOptions = {typeT("Membrane12Rtsc", "MembraneType1")}});
  preset<Test>("Membrane12Rtsc",
               "Testbed for one inlet and two outlets, free flow, concentrated parameters RTSC "
               "membrane model");
  preset<Test>("Membrane12Cstr",
               "Testbed for one inlet and two outlets, free flow, concentrated parameters CSTR "
               "membrane model");
  preset<Test>("MembraneMulti12<Membrane12Rtsc>",
               "Testbed for one inlet and two outlets, free flow, multi-stage RTSC membrane model");
  preset<Test>("MembraneMulti12<Membrane12Cstr>",
               "Testbed for one inlet and two outlets, free flow, multi-stage CSTR membrane model");

  NodeFactory::registerClass<Test2>(
      {.description = "Testing flowsheet for membrane models with two inlets and two outlets",
       .category = "flowsheet",
       .instantiable = true,
       .stringOptions = {typeT("Membrane22Rtsc", "MembraneType2")}});
  preset<Test2>("Membrane22Rtsc",
                "Testbed for two-feeds, two-products, RTSC, concentrated parameters membrane "
                "model");
  preset<Test2>("Membrane22Linear",
                "Testbed for two-feeds, two-products, linear average, concentrated parameters "
                "membrane model");
  preset<Test2>("MembraneMulti22RtscCoflow",
                "Testbed for two-feeds, two-products, RTSC, co-current, multi-stage membrane "
                "model");
  preset<Test2>("MembraneMulti22RtscCounterflow",
                "Testbed for two-feeds, two-products, RTSC, counter-current, multi-stage membrane "
                "model");
  preset<Test2>("MembraneMulti22LinearCoflow",
                "Testbed for two-feeds, two-products, linear average, co-current, multi-stage "
                "membrane model");
  preset<Test2>("MembraneMulti22LinearCounterflow",
                "Testbed for two-feeds, two-products, linear average, counter-current, "
                "multi-stage membrane model");
}

}  // namespace Orvan::Kernel
