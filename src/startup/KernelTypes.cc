/*
 * Fills the type registry with the kernel's flowsheets: testbeds, capture plants, biogas plants
 * and an engine. Types with a choice of membrane declare a string option, built by typeT or typeX,
 * and presets of such a type fix that option to one membrane. initializeKernel runs the
 * registration once per process, because the registry refuses a second one. It comes after the
 * membrane types, which FactoryTolvek registers at load time, and before the enumerators named
 * here are published.
 */
#include "startup/KernelTypes.h"

#include <string>

#include "biogas/Benchmark.h"
#include "biogas/ICE.h"
#include "biogas/Pelgo2010Fig6b.h"
#include "biogas/Upgrading.h"
#include "biogas/Yelmask2010Fig2.h"
#include "co2capture/Tovrin2010Fig11.h"
#include "co2capture/Tovrin2010Fig7a.h"
#include "co2capture/Tovrin2010Fig7aCounterflow.h"
#include "co2capture/Tovrin2010Fig7b.h"
#include "orvan/persistency/Defaults.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/persistency/StringOption.h"
#include "testbeds/Test.h"
#include "testbeds/Test2.h"

namespace Orvan::Kernel {

namespace {

using Orvan::Persistency::Defaults;
using Orvan::Persistency::StringOption;

// Shared by both testbeds, so that the option has one name and description; only the starting
// membrane and the list to choose from differ.
StringOption typeT(const char* value, const char* enumerator) {
  return StringOption("typeT", "the type of the model to test", value, enumerator);
}

// A testbed preset fixing the membrane type; it shows the testbed's icon at 100 by 100.
template <class T>
void preset(const char* type, const char* description) {
  // The name is put together from the class's own typeName, so a typeName of "Test2" with type
  // "Membrane22Rtsc" gives "Test2<Membrane22Rtsc>", the spelling the kernel descriptor in
  // KernelStartup.cc also uses. The key "typeT" has to stay equal to the option name that typeT()
  // declares, since that is the option being fixed.
  NodeFactory::registerPreset<T>(std::string(T::typeName) + "<" + type + ">",
                                 {.description = description, .fixed = Defaults()("typeT", type)});
}

// The plants' counterpart of typeT. The presets below fix this option by the literal key "typeX",
// so a new name here has to be carried into each of them.
StringOption typeX(const char* value, const char* enumerator) {
  return StringOption("typeX", "the type of the multi-stage membrane model", value, enumerator);
}

}  // namespace

// The testbeds with their ten presets first, then the CO2-capture plants with theirs, then
// the biogas plants, and last the gas engine with the two plants that burn biogas in it.
void registerKernelTypes() {
  // The category is more than a label: checkStageType reads it back from the registry and refuses
  // a type of category "flowsheet" as a membrane stage.
  NodeFactory::registerClass<Test>(
      {.description = "Testing flowsheet for membrane models with one inlet and two outlets",
       .category = "flowsheet",
       .instantiable = true,
       .stringOptions = {typeT("Membrane12Rtsc", "MembraneType1")}});
  // Fixes the same membrane that the class above starts with; the difference is that the class
  // leaves the choice open.
  preset<Test>("Membrane12Rtsc",
               "Testbed for one inlet and two outlets, free flow, concentrated parameters RTSC "
               "membrane model");
  preset<Test>("Membrane12Cstr",
               "Testbed for one inlet and two outlets, free flow, concentrated parameters CSTR "
               "membrane model");
  // The type is itself a name with brackets, so the brackets nest: with a typeName of "Test" the
  // preset is called "Test<MembraneMulti12<Membrane12Rtsc>>".
  preset<Test>("MembraneMulti12<Membrane12Rtsc>",
               "Testbed for one inlet and two outlets, free flow, multi-stage RTSC membrane model");
  preset<Test>("MembraneMulti12<Membrane12Cstr>",
               "Testbed for one inlet and two outlets, free flow, multi-stage CSTR membrane model");

  // Two-feed membranes come from a different enumerator than the one-feed ones of the first
  // testbed, which keeps each testbed's choices to units with matching ports.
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
  // The two-feed multi-stage types have flat names that include the flow direction, so only the
  // testbed's own brackets appear in the preset name.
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

  // Declares no string option, so there is no membrane type for a preset to fix; the configurable
  // counter-current variant is a class of its own.
  NodeFactory::registerClass<Tovrin2010Fig7a>(
      {.description = "Post-combustion CO2 capture for power plants Figure 7a of Tovrin2010, with "
                      "free-flow, multi-stage membrane model but without permeate sweep",
       .category = "flowsheet",
       .instantiable = true,
       .icon = "Tovrin2010Fig7a",
       .width = 123.33,
       .height = 65});
  // Designated initialisers must follow the order in which the descriptor declares its members, so
  // stringOptions has to stay ahead of icon, width and height.
  NodeFactory::registerClass<Tovrin2010Fig7aCounterflow>(
      {.description = "Post-combustion CO2 capture for power plants Figure 7a of Tovrin2010, "
                      "counter-current, configurable",
       .category = "flowsheet",
       .instantiable = true,
       .stringOptions = {typeX("MembraneMulti22RtscCounterflow", "MembraneTypeCounterFlow")},
       .icon = "Tovrin2010Fig7a",
       .width = 123.33,
       .height = 65});
  // Calls registerPreset directly because the name is free text, not the bracketed form that the
  // preset helper builds, and because the plant's icon and size are given again here.
  NodeFactory::registerPreset<Tovrin2010Fig7aCounterflow>(
      "Tovrin2010Fig7aLinearCounterflow",
      {.description = "Post-combustion CO2 capture for power plants Figure 7a of Tovrin2010 with "
                      "linear average, counter-current, multi-stage membrane model",
       .fixed = Defaults()("typeX", "MembraneMulti22LinearCounterflow"),
       .icon = "Tovrin2010Fig7a",
       .width = 123.33,
       .height = 65});
  NodeFactory::registerClass<Tovrin2010Fig7b>(
      {.description = "Post-combustion CO2 capture for power plants Figure 7b of Tovrin2010, "
                      "counter-current, configurable",
       .category = "flowsheet",
       .instantiable = true,
       .stringOptions = {typeX("MembraneMulti22RtscCounterflow", "MembraneTypeCounterFlow")},
       .icon = "Tovrin2010Fig7b",
       .width = 143.33,
       .height = 65});
  NodeFactory::registerPreset<Tovrin2010Fig7b>(
      "Tovrin2010Fig7bLinearCounterflow",
      {.description = "Post-combustion CO2 capture for power plants Figure 7b of Tovrin2010 with "
                      "linear average, counter-flow/sweep multi-stage membrane model",
       .fixed = Defaults()("typeX", "MembraneMulti22LinearCounterflow"),
       .icon = "Tovrin2010Fig7b",
       .width = 143.33,
       .height = 65});
  NodeFactory::registerClass<Tovrin2010Fig11>(
      {.description = "Post-combustion CO2 capture for power plants Figure 11 Tovrin2010 "
                      "(three-step vacuum membrane process)",
       .category = "flowsheet",
       .instantiable = true,
       .icon = "Tovrin2010Fig11",
       .width = 243.23,
       .height = 141.65});

  NodeFactory::registerClass<Pelgo2010Fig6b>(
      {.description = "Biogas upgrading Figure 6b of Pelgo2010 (two-step configuration without "
                      "recycle)",
       .category = "flowsheet",
       .instantiable = true,
       .icon = "Pelgo2010Fig6b",
       .width = 143.33,
       .height = 100});
  // Offers the one-feed enumerator that the first testbed uses, whereas the configurable capture
  // plants offer counter-current membranes.
  NodeFactory::registerClass<Yelmask2010Fig2>(
      {.description = "Biogas upgrading Figure2 of Yelmask2010 (two-step low-pressure-feed "
                      "cascade), configurable",
       .category = "flowsheet",
       .instantiable = true,
       .stringOptions = {typeX("MembraneMulti12<Membrane12Rtsc>", "MembraneType1")},
       .icon = "Yelmask2010Fig2",
       .width = 243.39,
       .height = 105.55});
  // Pins the value the class starts with, so this name keeps its RTSC membrane even if the class's
  // starting value is changed.
  NodeFactory::registerPreset<Yelmask2010Fig2>(
      "Yelmask2010Fig2FreeFlowRtsc",
      {.description = "Biogas upgrading Figure2 of Yelmask2010 (two-step low-pressure-feed "
                      "cascade), with free flow, multi-stage, RTSC membrane model",
       .fixed = Defaults()("typeX", "MembraneMulti12<Membrane12Rtsc>"),
       .icon = "Yelmask2010Fig2",
       .width = 243.39,
       .height = 105.55});
  NodeFactory::registerPreset<Yelmask2010Fig2>(
      "Yelmask2010Fig2FreeFlowCstr",
      {.description = "Biogas upgrading Figure2 of Yelmask2010 (two-step low-pressure-feed "
                      "cascade), with free flow, multi-stage, CSTR membrane model",
       .fixed = Defaults()("typeX", "MembraneMulti12<Membrane12Cstr>"),
       .icon = "Yelmask2010Fig2",
       .width = 243.39,
       .height = 105.55});

  // The gas engine and the two biogas plants that burn biogas in it, last. The engine is a
  // part of those plants only: no case holds a bare engine.
  NodeFactory::registerClass<ICE>({.description = "Internal Combustion Engine",
                                   .category = "flowsheet",
                                   .instantiable = false,
                                   .icon = "ICE"});
  // Gives no icon or size, so those descriptor members keep their defaults.
  NodeFactory::registerClass<Benchmark>(
      {.description = "Reference biogas plant with Internal Combustion Engine",
       .category = "flowsheet",
       .instantiable = true});
  NodeFactory::registerClass<Upgrading>({.description = "Biogas plant with two-step upgrading",
                                         .category = "flowsheet",
                                         .instantiable = true});
}

}  // namespace Orvan::Kernel
