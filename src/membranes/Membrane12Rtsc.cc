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

// stageCut / stageCutEst = delta sum_i z_i phi_i / (phi_i + theta) falls from delta > 1 at
// theta = 0 towards 0: relative to the stage cut, stageCutEst / stageCut - 1, the zero root
// where nothing permeates is gone, and the residual grows with the estimate beyond the
// module's own root instead of flattening out, so that a solver that moves the estimate on
// its logarithm from far below or above comes back to it.
Membrane12::Closure Membrane12Rtsc::permeatingClosure_() const {
  return {stageCut, One / stageCut};
}
