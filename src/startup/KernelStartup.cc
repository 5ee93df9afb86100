// The kernel's start-up unit: brings the library up at load time, in both deliverables,
// before any other unit's static initialisation, and builds the one kernel descriptor.
//
// Every object below carries an init_priority, so it is constructed before the objects
// of default priority of every unit, whatever the link order: these guards are the
// first instances in the process (they create the derivative contexts, the registry
// tables and the banner's product list) and these factories are the ones that register,
// in the order flowsheets, units, streams, phases, reactions, membranes. The library's
// own units build the same guards and factories later, which only count. Destruction
// runs in reverse, after every other unit's, so the last guards free what the first
// created.

#include <iostream>

#include "FactoryTolvek.h"
#include "orvan/core/OrvanInitializer.h"
#include "orvan/flowsheet/FactoryFlowsheets.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/phases/FactoryPhases.h"
#include "orvan/streams/FactoryStreams.h"
#include "orvan/units/FactoryReactions.h"
#include "orvan/units/FactoryUnits.h"
#include "orvan/user/KernelImplementation.h"
#include "orvan/value/ActiveInitializer.h"

#define ORVAN_STARTUP(n) __attribute__((init_priority(1000 + n)))

namespace {

// The standard streams are set up by the default-priority initialisers of the units that
// include <iostream>; a diagnostic written while registering must not come before them.
ORVAN_STARTUP(0) std::ios_base::Init startupStreams;

ORVAN_STARTUP(1) ActiveInitializer startupDerivatives;
ORVAN_STARTUP(2) NodeFactoryInitializer startupRegistry;
ORVAN_STARTUP(3) OrvanInitializer startupLibrary;
ORVAN_STARTUP(4) FactoryFlowsheets startupFlowsheets;
ORVAN_STARTUP(5) FactoryUnits startupUnits;
ORVAN_STARTUP(6) FactoryStreams startupStreamTypes;
ORVAN_STARTUP(7) FactoryPhases startupPhases;
ORVAN_STARTUP(8) FactoryReactions startupReactions;
ORVAN_STARTUP(9) FactoryTolvek startupMembranes;

}  // namespace

ORVAN_STARTUP(10)
Orvan::User::KernelImplementation
    kernelImplementation("Tolvek", "Process modeling demo for Gas Membrane separation",
                         "Copyright (C) the Tolvek and ORVAN authors; all rights reserved",
                         "00.01.00 [2015/04/10 16:00:00]", "Test2<Membrane22Rtsc>",
                         "7f4c2a19-5e03-4d6b-8a27-c1f09b5e3d48");
