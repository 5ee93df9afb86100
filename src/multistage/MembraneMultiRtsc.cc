/*
 * Defines the co-current and counter-current modules with RTSC stages. They carry no calculation
 * of their own: the constructors pick stage type and direction, and MembraneMulti22 does the rest.
 */
#include "multistage/MembraneMultiRtsc.h"

// The type names are set after the derivative contexts exist.
#include "orvan/value/ActiveInitializer.h"

const std::string MembraneMulti22RtscCoflow::type_{MembraneMulti22RtscCoflow::typeName};
const std::string MembraneMulti22RtscCounterflow::type_{MembraneMulti22RtscCounterflow::typeName};

// Model and VertexBase are virtual bases, which C++ lets the most derived class initialize; the
// same initializers inside MembraneMulti22 are ignored when this class is built.
MembraneMulti22RtscCoflow::MembraneMulti22RtscCoflow(Orvan::Persistency::Defaults defaults,
                                                     uint32_t id, Persistency* store,
                                                     Persistent* parent, Persistent* root)
    : Model(defaults, id, store, parent, root),
      VertexBase(defaults, id, store, parent, root),
      MembraneMulti22(typeName, "Membrane22Rtsc", Flow::cocurrent, false, defaults, id, store,
                      parent, root) {}

MembraneMulti22RtscCoflow::~MembraneMulti22RtscCoflow() = default;

// With false for estimates, restart leaves stageCutEst alone and restartEstimates returns false,
// while the torn permeates are still seeded from the sweep.
MembraneMulti22RtscCounterflow::MembraneMulti22RtscCounterflow(
    Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store, Persistent* parent,
    Persistent* root)
    : Model(defaults, id, store, parent, root),
      VertexBase(defaults, id, store, parent, root),
      MembraneMulti22(typeName, "Membrane22Rtsc", Flow::countercurrent, false, defaults, id, store,
                      parent, root) {}

MembraneMulti22RtscCounterflow::~MembraneMulti22RtscCounterflow() = default;
