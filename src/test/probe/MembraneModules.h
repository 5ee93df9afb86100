#pragma once
// The single membrane modules by name for the tests, as long as the membrane registry of
// the kernel does not register them itself.

#include "membranes/Membrane12Cstr.h"
#include "membranes/Membrane12Rtsc.h"
#include "membranes/Membrane22Linear.h"
#include "membranes/Membrane22Rtsc.h"
#include "orvan/persistency/NodeFactory.h"

template <class T>
void registerMembraneModule(const char* description) {
  if (!NodeFactory::registered(std::string(T::typeName)))
    NodeFactory::registerClass<T>({.description = description, .category = "unit"});
}

inline void registerMembraneModules() {
  registerMembraneModule<Membrane12Rtsc>("Free flow, concentrated parameters RTSC membrane model");
  registerMembraneModule<Membrane12Cstr>("Free flow, concentrated parameters CSTR membrane model");
  registerMembraneModule<Membrane22Rtsc>("Two-feed RTSC membrane model");
  registerMembraneModule<Membrane22Linear>("Two-feed linear-average membrane model");
}
