#include "membranes/Membrane12Cstr.h"

#include <cmath>
#include <limits>

#include "orvan/phases/Mass.h"
#include "orvan/streams/Stream.h"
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

// theta - S(theta) = theta (1 - theta) g(theta), with S the stage cut over the feed
// fractions z_i and
//   g(theta) = sum_i z_i (theta - (delta - 1) phi_i) / D_i,
//   D_i = theta delta phi_i + (1 - theta)(phi_i + theta)  (the split's denominator),
// so stageCutEst = stageCut also holds where nothing (theta = 0) or everything (theta = 1)
// permeates, at any area. g alone keeps the module's own root: it starts at
// g(0) = 1 - delta < 0 and ends at g(1) = sum_i z_i / (delta phi_i) - (delta - 1) / delta.
// Where g(1) > 0 the root lies inside (0, 1) and the closure's residual is h = theta g / S,
// relative to the stage cut as for Membrane12Rtsc (it grows with the estimate instead of
// flattening out, for a solver that moves the estimate on its logarithm): the target
// theta - c h with the scale 1/c, c = S (1 - theta), so that a substitution step (the
// sequential passes) is the step to S(theta); near theta = 1, where S would bring
// back the root at 1, c stays at S / 1000. Otherwise the membrane takes more than the feed
// brings (takesAllOf_): every split is 1, and the closure is stageCutEst := 1.
Membrane12::Closure Membrane12Cstr::permeatingClosure_() const {
  const Stream* feed = inletstreams_.front();
  const Value& th = stageCutEst;
  const bool below = th.toDouble() < 1.0;
  Value g(0.0);
  double atOne = 0.0;
  for (std::size_t i = 0; i < components(); ++i) {
    const Value& z = feed->Tphase->frac(static_cast<int>(i));
    if (z.toDouble() == 0.0) continue;
    const Value& phi = permeationFactor[i];
    if (phi.toDouble() == 0.0) {
      // Never permeates: the retentate cannot empty, g grows without bound towards 1.
      if (below) g += z / (One - th);
      atOne = std::numeric_limits<double>::infinity();
      continue;
    }
    if (below) g += z * (th - (delta - One) * phi) / (th * delta * phi + (One - th) * (phi + th));
    atOne += z.toDouble() / phi.toDouble();
  }
  const double d = delta.toDouble();
  if (takesAll_) return {One, One};
  // Beyond 1 the split law means nothing (g and the stage cut fall back towards 0 at
  // infinity): the residual goes on as theta g(1), g(1) > 0 (1 where g has no bound), so
  // no root lies there and a step on the estimate's logarithm comes back by a factor e.
  static const double margin = 1e-3;
  if (!below) {
    const Value c = th * margin;
    const Value h = th * (std::isfinite(atOne) ? (atOne - (d - 1.0)) / d : 1.0);
    return {th - c * h, One / c};
  }
  const Value h = g * th / stageCut;
  const Value c = stageCut * (th.toDouble() < 1.0 - margin ? One - th : Value(margin));
  return {th - c * h, One / c};
}

// g(1) <= 0: sum_i z_i / phi_i <= delta - 1, a component that never permeates counting as
// infinite.
bool Membrane12Cstr::takesAllOf_(const Stream& feed) const {
  double atOne = 0.0;
  for (std::size_t i = 0; i < components(); ++i) {
    const double z = feed.Tphase->frac(static_cast<int>(i)).toDouble();
    if (z == 0.0) continue;
    const double phi = permeationFactor[i].toDouble();
    if (phi == 0.0) return false;
    atOne += z / phi;
  }
  return !(atOne > delta.toDouble() - 1.0);
}
