#include "orvan/units/Divider.h"

#include "RoutingOutlet.h"
#include "orvan/persistency/MyCast.h"
#include "orvan/streams/Stream.h"
#include "orvan/units/InputCheck.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"

const std::string Divider::type_{Divider::typeName};

Divider::Divider(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                 Persistent* parent, Persistent* root)
    : Model(defaults, id, store, parent, root),
      VertexBase(defaults, id, store, parent, root),
      Connectivity(defaults, id, store, parent, root),
      nOutlets("nOutlets", "Number of streams connected at outlet", 0, nullptr) {
  const char* function = __PRETTY_FUNCTION__;
  try {
    ORVAN_LOG(3, "Entered with " << id << " and nOutlets = " << defaults.si("nOutlets"));
    maxNIn = 1;
    maxNOut = -1;
    inletRequired(0);
    // Ports are vector positions: more outlets than port numbers could never be connected
    // and would only allocate.
    nOutlets =
        retrieveInteger(defaults, id, store, "nOutlets", 0, Connectivity::maxPortNumber + 1, 2);
    const int n = nOutlets.value;
    addVectorVariable(outSplit, "outSplit", "Split fraction to outlets", static_cast<uint32_t>(n),
                      Value(1.0 / n));
    // A share is a fraction of the inlet: a caller that sets one from outside (a script, a
    // study) is refused a value outside [0, 1] before anything is calculated from it.
    for (Quantity& q : outSplit) {
      q.setOutput();
      q.publishRange(inputcheck::fraction);
    }
    addVariable(nOutlets);
  } catch (Error& e) {
    e.append(function);
    throw;
  }
}

Divider::~Divider() { ORVAN_LOG(3, "Entered with " << id()); }

void Divider::calculate(int level) { go(Calculatable::sequential, level); }

std::vector<Value> Divider::effectiveSplits() const {
  const std::size_t n = outSplit.size();
  std::vector<Value> f(n);
  if (n == 0) return f;
  Value total = Zero;
  Value partial = Zero;
  for (std::size_t i = 0; i < n; ++i) {
    const Value s(outSplit[i]);
    // A negative share gives no flow but keeps the derivatives of the stored share.
    f[i] = s.toDouble() < 0.0 ? s - Value(s.toDouble()) : s;
    total = total + s;
    if (i + 1 < n) partial = partial + f[i];
  }
  if (total.toDouble() == 0.0) {
    for (Value& v : f) v = Value(1.0 / static_cast<double>(n));
  } else if (partial.toDouble() > 1.0) {
    for (std::size_t i = 0; i + 1 < n; ++i) f[i] = f[i] / partial;
    f[n - 1] = Zero;
  } else {
    f[n - 1] = One - partial;
  }
  return f;
}

void Divider::go(Calculatable::SolutionMode, int) {
  const char* function = __PRETTY_FUNCTION__;
  try {
    ORVAN_LOG(3, "Entered for " << fullTag());
    resetErrors();
    if (nIn.value == 0) {
      setError("no inlet connected, nothing to do");
      return;
    }
    if (nOut.value == 0) {
      setError("no outlet connected, nothing to do");
      return;
    }
    ORVAN_LOG(4, "nOut = " << nOut.value << " nOutlets = " << nOutlets.value
                           << " outSplit.size = " << outSplit.size());
    // Every outlet port out1 .. out<nOutlets> must hold a stream, and nothing beyond.
    bool complete = nOut.value == nOutlets.value;
    for (int k = 0; complete && k < nOutlets.value; ++k)
      complete = isOutletConnected(static_cast<uint32_t>(k));
    if (!complete) {
      setError("connected outlets " + std::to_string(nOut.value) + " differ from nOutlets " +
               std::to_string(nOutlets.value) + ", nothing done");
      return;
    }
    // A share that is not a number would reach every outlet; negative and large ones have
    // their rule in effectiveSplits.
    InputCheck check(*this);
    for (const Quantity& q : outSplit) check(q, inputcheck::finite);
    if (!check.ok()) return;
    Stream* in = my_cast<Stream*>(inlets[0], function);
    std::vector<Stream*> outs;
    for (int k = 0; k < nOutlets.value; ++k)
      outs.push_back(my_cast<Stream*>(outlets[static_cast<std::size_t>(k)], function));
    if (outs.size() == 1) {
      *outs[0] = *in;
      routing::prepareOutletFlash(*outs[0]);
    } else {
      const std::vector<Value> f = effectiveSplits();
      ORVAN_LOG(4, "About to begin splitting computations");
      for (std::size_t k = 0; k < outs.size(); ++k) {
        ORVAN_LOG(4, "Splitting " << k << "-th stream");
        ORVAN_LOG(4, "Splitting " << outs[k]->fullTag());
        *outs[k] = *in;
        *outs[k] *= f[k];
        routing::prepareOutletFlash(*outs[k]);
      }
    }
    setCalculated();
  } catch (Error& e) {
    e.append(function);
    throw;
  }
}
