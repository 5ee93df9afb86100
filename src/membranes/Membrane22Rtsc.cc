/*
 * Gives each component's permeate share explicitly from the two inlet states, so this law needs no
 * stage-cut estimate.
 */
#include "membranes/Membrane22Rtsc.h"

#include "orvan/utility/Error.h"

const std::string Membrane22Rtsc::type_{Membrane22Rtsc::typeName};

Membrane22Rtsc::Membrane22Rtsc(Orvan::Persistency::Defaults defaults, uint32_t id,
                               Persistency* store, Persistent* parent, Persistent* root) try
    : Model(withOptions(defaults), id, store, parent, root),
      VertexBase(withOptions(defaults), id, store, parent, root),
      Membrane22(typeName, defaults, id, store, parent, root) {
  complete_(nullptr);
} catch (Error& e) {
  e.append(constructorSignature(typeName).c_str());
}

Membrane22Rtsc::~Membrane22Rtsc() = default;

Value Membrane22Rtsc::theta_(const Feeds& f) const {
  // Not clamped here: nRi = xRi = 0.8, nPi = xPi = 0, N = 1, delta = 5 give 0.5 at phi = 0.1 but
  // 1.5 at phi = 0.3, more than the feeds hold.
  return (f.nPi + N * f.phi * (delta * f.xRi - f.xPi)) / (f.nRi + f.nPi);
}
