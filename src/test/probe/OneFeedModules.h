#pragma once
// The one-feed membrane modules by name for the tests, as long as the membrane registry of
// the kernel does not register them itself.

#include "membranes/Membrane12Cstr.h"
#include "membranes/Membrane12Rtsc.h"
#include "orvan/persistency/NodeFactory.h"

inline void registerOneFeedModules() {
  if (!NodeFactory::registered("Membrane12Rtsc"))
    NodeFactory::registerClass<Membrane12Rtsc>(
        {.description = "Free flow, concentrated parameters RTSC membrane model",
         .category = "unit"});
  if (!NodeFactory::registered("Membrane12Cstr"))
    NodeFactory::registerClass<Membrane12Cstr>(
        {.description = "Free flow, concentrated parameters CSTR membrane model",
         .category = "unit"});
}
