#pragma once
// The routing units' outlets carry a copied, already calculated state: they are left ready
// for their own enthalpy flash at that pressure and enthalpy, not flashed here.
#include "orvan/streams/Stream.h"
#include "orvan/utility/Enumerations.h"

namespace routing {

inline void prepareOutletFlash(Stream& outlet) {
  outlet.setFlash(Orvan::Utility::FlashMode::PH);
  outlet.estimate(outlet.P, outlet.T);
  outlet.prepare_residuals();
  outlet.estimateFlash();
}

}  // namespace routing
