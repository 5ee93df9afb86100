/*
 * Defines the two concrete modules with linear-average stages, which differ just in the flow
 * direction they hand to MembraneMulti22. The base does all the wiring and calculation from the
 * four values passed to it: name, stage type, direction and the estimate switch.
 */
#include "multistage/MembraneMultiLinear.h"

// The type names are set after the derivative contexts exist.
#include "orvan/value/ActiveInitializer.h"

// The constructors pass typeName, a compile-time constant, and so do not depend on this string
// being initialized first.
const std::string MembraneMulti22LinearCoflow::type_{MembraneMulti22LinearCoflow::typeName};
const std::string MembraneMulti22LinearCounterflow::type_{
    MembraneMulti22LinearCounterflow::typeName};

MembraneMulti22LinearCoflow::MembraneMulti22LinearCoflow(Orvan::Persistency::Defaults defaults,
                                                         uint32_t id, Persistency* store,
                                                         Persistent* parent, Persistent* root)
    : Model(defaults, id, store, parent, root),
      VertexBase(defaults, id, store, parent, root),
      MembraneMulti22(typeName, "Membrane22Linear", Flow::cocurrent, true, defaults, id, store,
                      parent, root) {}

MembraneMulti22LinearCoflow::~MembraneMulti22LinearCoflow() = default;

// With true for estimates, the base writes stageCutEst into the stages, so the stage type named
// here must have that variable.
MembraneMulti22LinearCounterflow::MembraneMulti22LinearCounterflow(
    Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store, Persistent* parent,
    Persistent* root)
    : Model(defaults, id, store, parent, root),
      VertexBase(defaults, id, store, parent, root),
      MembraneMulti22(typeName, "Membrane22Linear", Flow::countercurrent, true, defaults, id, store,
                      parent, root) {}

MembraneMulti22LinearCounterflow::~MembraneMulti22LinearCounterflow() = default;
