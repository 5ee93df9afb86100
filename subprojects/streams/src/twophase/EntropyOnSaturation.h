#pragma once
// One component at a specified entropy and vapour fraction (SA) on the stream S whose flash
// layer is F. Its state is a point of the equation's saturation curve, where the entropy of
// the split at the specified fraction is the one specified. With both phases on one root
// (every K-value 1) the flash's equations hold at any temperature and pressure on the
// entropy's line as well: a Newton end there is no state. Defined in StreamTwo.cc.
namespace twofluid {

template <class S, class F>
struct EntropyOnSaturation {
  // The flash's code where its end lies on the saturation's two roots; otherwise the
  // saturation whose entropy at the fraction is Sset, found along the pressure from the
  // end's and polished by the Newton solve; a refusal where none is found.
  static int solve(S& s, int only, int code);
};

}  // namespace twofluid
