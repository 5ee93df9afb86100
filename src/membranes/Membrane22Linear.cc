#include "membranes/Membrane22Linear.h"

#include <cmath>
#include <string>

#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"

const std::string Membrane22Linear::type_{Membrane22Linear::typeName};

Membrane22Linear::Membrane22Linear(Orvan::Persistency::Defaults defaults, uint32_t id,
                                   Persistency* store, Persistent* parent, Persistent* root) try
    : Model(withOptions(defaults), id, store, parent, root),
      VertexBase(withOptions(defaults), id, store, parent, root),
      Membrane22(typeName, defaults, id, store, parent, root),
      stageCutEst("stageCutEst", "Estimated stage cut", 0.5, "", nullptr) {
  complete_(&stageCutEst);
} catch (Error& e) {
  e.append(constructorSignature(typeName).c_str());
}

Membrane22Linear::~Membrane22Linear() = default;

void Membrane22Linear::checkInputs_(const std::string& function, const Value& ratio) const {
  if (!(stageCutEst.toDouble() > 0.0))
    throw ErrorRunTime(function.c_str(), fullTag() + ": the estimated stage cut stageCutEst = " +
                                             shown(stageCutEst) + " must be positive");
  if (!(ratio.toDouble() > 0.0))
    throw ErrorRunTime(function.c_str(), fullTag() + ": the pressure ratio delta = " +
                                             shown(ratio) + " must be positive");
}

Value Membrane22Linear::theta_(const Feeds& f) const {
  if (f.phi.toDouble() == 0.0) return f.nPi / (f.nRi + f.nPi);
  const Value& th = stageCutEst;
  const Value rest = One - th;
  const Value a = One + (rest / delta) * (2.0 / f.phi + One / th);
  const Value b = f.lambda + rest * f.xRi - rest * f.xPi / delta +
                  2.0 * f.nP * f.xPi * rest / (N * f.phi * delta);
  return b / (f.lambda * a);
}

Value Membrane22Linear::closureScale() const {
  // Without the law the stage cut is the no-flux one, 0 or 1 included, and no estimate's
  // root is to be divided out.
  if (!lawActs_) return One;
  const Value rest = One - stageCutEst;
  if (rest.toDouble() == 0.0 || !std::isfinite(rest.toDouble())) return One;
  return One / rest;
}

bool Membrane22Linear::restartEstimate(double start) {
  const double estimate = stageCutEst.toDouble();
  if (estimate > 0.0 && estimate < 1.0) return false;
  stageCutEst = Value(start);
  return true;
}

int Membrane22Linear::calculateResidualsLocal() {
  const char* function = "virtual int Membrane22Linear::calculateResidualsLocal()";
  try {
    ORVAN_LOG(3, "Entered for " << fullTag());
    return MultiExchanger::calculateResidualsLocal();
  } catch (Error& e) {
    e.append(function);
    throw;
  }
}

void Membrane22Linear::setup_of() {
  if (setupDone_) return;
  MultiExchanger::setup_of();
  setupDone_ = true;
}
