#include "membranes/Membrane12Rtsc.h"

#include "orvan/utility/Error.h"

const std::string Membrane12Rtsc::type_{Membrane12Rtsc::typeName};

Membrane12Rtsc::Membrane12Rtsc(Orvan::Persistency::Defaults defaults, uint32_t id,
                               Persistency* store, Persistent* parent, Persistent* root) try
    : Model(withOutlets(defaults), id, store, parent, root),
      VertexBase(withOutlets(defaults), id, store, parent, root),
      Membrane12(typeName, defaults, id, store, parent, root) {
} catch (Error& e) {
  e.append(constructorSignature(typeName).c_str());
}

Membrane12Rtsc::~Membrane12Rtsc() = default;

Value Membrane12Rtsc::permeateSplit_(const Value& phi) const {
  return delta / (One / stageCutEst + One / phi);
}
