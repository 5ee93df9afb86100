#include "membranes/Membrane12Cstr.h"

#include "orvan/utility/Error.h"

const std::string Membrane12Cstr::type_{Membrane12Cstr::typeName};

Membrane12Cstr::Membrane12Cstr(Orvan::Persistency::Defaults defaults, uint32_t id,
                               Persistency* store, Persistent* parent, Persistent* root) try
    : Model(withOutlets(defaults), id, store, parent, root),
      VertexBase(withOutlets(defaults), id, store, parent, root),
      Membrane12(typeName, defaults, id, store, parent, root) {
} catch (Error& e) {
  e.append(constructorSignature(typeName).c_str());
}

Membrane12Cstr::~Membrane12Cstr() = default;

// In this grouping: the two reciprocals and their sum, then (1 - theta)/delta, the
// product, one plus the product, and its reciprocal.
Value Membrane12Cstr::permeateSplit_(const Value& phi) const {
  const Value sum = One / phi + One / stageCutEst;
  const Value ratio = (One - stageCutEst) / delta;
  return One / (One + ratio * sum);
}
