#include "membranes/Membrane12Rtsc.h"

const std::string Membrane12Rtsc::type_{Membrane12Rtsc::typeName};

Membrane12Rtsc::Membrane12Rtsc(Orvan::Persistency::Defaults defaults, uint32_t id,
                               Persistency* store, Persistent* parent, Persistent* root)
    : Model(withOutlets(defaults), id, store, parent, root),
      VertexBase(withOutlets(defaults), id, store, parent, root),
      Membrane12(typeName, defaults, id, store, parent, root) {}

Membrane12Rtsc::~Membrane12Rtsc() = default;

Value Membrane12Rtsc::permeateSplit_(const Value& phi) const {
  return delta / (One / stageCutEst + One / phi);
}
