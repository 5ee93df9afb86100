#include "FactoryTolvek.h"

// The start-up guards first, in this order: the registry tables, the derivative
// contexts, then the library initialiser, so that the registry tables and the
// banner's product list exist before the registry object below registers,
// whatever the link order.
// clang-format off
#include "orvan/persistency/NodeFactory.h"
#include "orvan/value/ActiveInitializer.h"
#include "orvan/core/OrvanInitializer.h"
// clang-format on

#include <string>

#include "membranes/Membrane12Cstr.h"
#include "membranes/Membrane12Rtsc.h"
#include "membranes/Membrane22Linear.h"
#include "membranes/Membrane22Rtsc.h"
#include "multistage/MembraneMulti12.h"
#include "multistage/MembraneMultiLinear.h"
#include "multistage/MembraneMultiRtsc.h"
#include "orvan/core/Registrar.h"
#include "orvan/persistency/Defaults.h"
#include "orvan/persistency/IntegerOption.h"
#include "orvan/persistency/StringOption.h"

std::int32_t FactoryTolvek::count_ = 0;

const char* const tolvekProduct = "Tolvek 00.01.0118 [2016/01/07 16:59:01]";

namespace {

using Orvan::Persistency::Defaults;
using Orvan::Persistency::IntegerOption;
using Orvan::Persistency::StringOption;

// The published defaults and bounds are those with which the multi-stage
// constructors read the options themselves.
IntegerOption stagesOption() {
  return IntegerOption("stages", "total number of stages", 10, 1, 2147483647);
}

// A preset of the one-feed multi-stage module fixing its stage type.
void registerStageType(const std::string& name, const std::string& description,
                       const std::string& typeV) {
  NodeFactory::registerPreset<MembraneMulti12>(name, {.description = description,
                                                      .fixed = Defaults("", "")("typeV", typeV),
                                                      .icon = "Membrane12",
                                                      .width = 80,
                                                      .height = 80});
}

// A two-feed multi-stage module: its only option is the number of stages.
template <class T>
void registerTwoFeeds(const std::string& description) {
  NodeFactory::registerClass<T>({.description = description,
                                 .category = "flowsheet",
                                 .integerOptions = {stagesOption()},
                                 .icon = "Membrane22",
                                 .width = 80,
                                 .height = 40});
}

}  // namespace

// One row per type in the published order; the presets follow the type they
// preset.
FactoryTolvek::FactoryTolvek() {
  if (count_++ != 0) return;
  // None of the membrane types is instantiable as a case of its own in the type
  // list, and none has quantity options.
  NodeFactory::registerClass<Membrane12Rtsc>(
      {.description = "Free flow, concentrated parameters RTSC membrane model",
       .category = "unit",
       .icon = "Membrane12",
       .width = 80,
       .height = 80});
  NodeFactory::registerClass<Membrane12Cstr>(
      {.description = "Free flow, concentrated parameters CSTR membrane model",
       .category = "unit",
       .icon = "Membrane12",
       .width = 80,
       .height = 80});
  NodeFactory::registerClass<MembraneMulti12>(
      {.description = "Free flow, multi-stage membrane model",
       .category = "flowsheet",
       .integerOptions = {stagesOption()},
       .stringOptions = {StringOption("typeV", "the type of the membrane model", "Membrane12Rtsc",
                                      "MembraneType1")},
       .icon = "Membrane12",
       .width = 80,
       .height = 80});
  registerStageType("MembraneMulti12<Membrane12Rtsc>", "Free flow, multi-stage RTSC membrane model",
                    "Membrane12Rtsc");
  registerStageType("MembraneMulti12<Membrane12Cstr>", "Free flow, multi-stage CSTR membrane model",
                    "Membrane12Cstr");
  NodeFactory::registerClass<Membrane22Rtsc>(
      {.description = "Two-feeds, two-products, RTSC, concentrated parameters "
                      "membrane model",
       .category = "unit",
       .icon = "Membrane22",
       .width = 80,
       .height = 40});
  NodeFactory::registerClass<Membrane22Linear>(
      {.description = "Two-feeds, two-products, linear average, concentrated "
                      "parameters membrane model",
       .category = "unit",
       .icon = "Membrane22",
       .width = 80,
       .height = 40});
  registerTwoFeeds<MembraneMulti22RtscCoflow>(
      "Two-feeds, two-products, RTSC, co-current, multi-stage membrane model");
  registerTwoFeeds<MembraneMulti22RtscCounterflow>(
      "Two-feeds, two-products, RTSC, counter-current, multi-stage membrane "
      "model");
  registerTwoFeeds<MembraneMulti22LinearCoflow>(
      "Two-feeds, two-products, linear average, co-current, multi-stage "
      "membrane model");
  registerTwoFeeds<MembraneMulti22LinearCounterflow>(
      "Two-feeds, two-products, linear average, counter-current, multi-stage "
      "membrane model");
  Registrar::addProduct(tolvekProduct,
                        "Copyright (C) the Tolvek and ORVAN authors; all rights reserved", 10);
}

FactoryTolvek::~FactoryTolvek() { --count_; }

namespace {
// The registry's own instance; the kernel's start-up builds the first, this one
// only counts.
FactoryTolvek factoryTolvek;
}  // namespace
