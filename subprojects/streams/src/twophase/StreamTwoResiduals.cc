// The equilibrium rows of the two-fluid stream and its phases' pressure rows.
#include "orvan/streams/StreamTwo.h"

#include <cstdint>
#include <vector>

#include "TwoFluidSteps.h"
#include "orvan/components/ComponentGeneric.h"
#include "orvan/components/ListComponents.h"
#include "orvan/phases/Generic.h"
#include "orvan/phases/PhaseEosInterface.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"
#include "orvan/utility/SmartEnumerator.h"
#include "orvan/value/Printed.h"

using Orvan::Utility::FlashMode;
using twofluid::idx;

namespace {

constexpr double epsilon = 2.220446049250313e-16;

}  // namespace

template <class F>
int StreamTwo<F>::calculateResidualsEquilibrium(std::vector<Value>& residuals,
                                                uint32_t offset) try {
  ORVAN_LOG(3, "Entered with isIdeal = " << (this->isIdeal() ? "true" : "false"));
  // One component takes the exact split residual whether or not the K-values are unknowns:
  // the mixtures' corrections leave (K - 1)^2 (1 - alfa) / K, below the tolerance at any
  // split within a few percent of the vapour pressure, so an RT flash of a vapour ended on
  // the liquid's side with part of it condensed.
  residuals[offset] = this->calculateResidualsRrg(true);
  // Held one phase: the vapour fraction on its bound is the split's equation. With the
  // density specified, the vapour's slot is the specification's, and the absent vapour's
  // density is held by the row that its pressure formed (the flash's pressure row, just
  // before the two phases' rows): with no vapour it has no volume to form one from.
  const twofluid::AbsentEnd held = absentEnd_();
  if (held.phase >= 0) residuals[offset] = this->alfa_ - (held.phase == 0 ? Zero : One);
  const bool densitySpecified =
      this->flashMode_ == FlashMode::RH || this->flashMode_ == FlashMode::RT;
  if (held.phase == 0 && densitySpecified && offset >= 3) {
    auto& eos = dynamic_cast<Phase::EosInterface&>(VphaseGeneric->model());
    residuals[offset - 3] = eos.beta_ / held.beta - 1.0;
  }
  if constexpr (!solvesKvalues) {
    return 1;
  } else {
    const Value& P = this->P_;
    const Value& T = this->T_;
    VphaseGeneric->model().preparefugacity(P, T, this->X(this->vphaseIndex_),
                                           this->Sumx(this->vphaseIndex_));
    LphaseGeneric->model().preparefugacity(P, T, this->X(this->lphaseIndex_),
                                           this->Sumx(this->lphaseIndex_));
    for (int i = 0; i < NCOMPONENTS; ++i) {
      const Value& K = this->kVL_[idx(i)];
      Value& r = residuals[offset + 1 + static_cast<uint32_t>(i)];
      if (components[i]->isSolid()) {
        // No logarithm: a solid's K-value may reach zero.
        ORVAN_LOG(4, "kvl_solid(" << i << ") = " << printed(K));
        r = K;
      } else if (this->isIdeal()) {
        const Value kvli = components[i]->kvli(T, P);
        ORVAN_LOG(4, "kvl(" << i << ") = " << printed(K));
        ORVAN_LOG(4, "kvl ideal (" << i << ") = " << printed(kvli));
        r = log(K) - log(kvli);
      } else {
        const Value& lnphi1 = VphaseGeneric->model().fugacity(i);
        const Value& lnphi2 = LphaseGeneric->model().fugacity(i);
        ORVAN_LOG(4, "kvl(" << i << ") = " << printed(K));
        ORVAN_LOG(4, "log(kvl(" << i << ")) = " << printed(log(K)));
        ORVAN_LOG(4, "log(phiv) = " << printed(lnphi1));
        ORVAN_LOG(4, "log(phil) = " << printed(lnphi2));
        r = (log(K) + lnphi1) - lnphi2;
        ORVAN_LOG(4, "residual = " << printed(r));
      }
    }
    if constexpr (isLiquidLiquid) {
      // A vanished phase: the pseudo vapour pressure 1/zk (or 1/kz) moves the K-values so
      // that the phase that cannot exist stays at the edge of appearing.
      auto correct = [&](const Value& sum, const std::vector<Value>& fractions, double sign,
                         const char* what) {
        const Value pstar = One / sum;
        ORVAN_LOG(4, what << " phase has disappeared, pseudoVaporPressure = " << printed(pstar));
        for (int n = 1; n <= NCOMPONENTS; ++n) {
          const std::size_t k = idx(n - 1);
          Value c = sign * log(pstar) * fractions[k];
          if (1.0 - fractions[k].toDouble() < epsilon) {
            const Value lnK = log(this->kVL_[k]);
            c += lnK - lnK.toDouble();
          }
          residuals[offset + static_cast<uint32_t>(n)] += c;
          ORVAN_LOG(4, "correction for " << n << "-th residual: " << printed(c));
        }
      };
      if (this->zk_.toDouble() < 1.0) correct(this->zk_, this->y_, -1.0, "Liquid");
      if (this->kz_.toDouble() < 1.0) correct(this->kz_, this->x_, 1.0, "Vapor");
    }
    return NCOMPONENTS + 1;
  }
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

template <class F>
int StreamTwo<F>::calculateResidualsEos(std::vector<Value>& residuals, uint32_t offset) try {
  const int n = Stream::calculateResidualsEos(residuals, offset);
  twofluid::heldAbsentRow(this->flashMode_, absentEnd_(), *VphaseGeneric, *LphaseGeneric,
                          residuals, offset);
  return n;
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

template <class F>
twofluid::AbsentEnd StreamTwo<F>::absentEnd_() const {
  return twofluid::absentEnd(this->flashMode_, this->alfa_.toDouble(), this->P_, this->T_,
                             *VphaseGeneric, *LphaseGeneric, this->X(this->vphaseIndex_),
                             this->Sumx(this->vphaseIndex_), this->X(this->lphaseIndex_),
                             this->Sumx(this->lphaseIndex_));
}

template int StreamTwo<FlashVl>::calculateResidualsEquilibrium(std::vector<Value>&, uint32_t);
template int StreamTwo<FlashVlT>::calculateResidualsEquilibrium(std::vector<Value>&, uint32_t);
template int StreamTwo<FlashVlTx>::calculateResidualsEquilibrium(std::vector<Value>&, uint32_t);
template int StreamTwo<FlashLlTx>::calculateResidualsEquilibrium(std::vector<Value>&, uint32_t);
template int StreamTwo<FlashVl>::calculateResidualsEos(std::vector<Value>&, uint32_t);
template int StreamTwo<FlashVlT>::calculateResidualsEos(std::vector<Value>&, uint32_t);
template int StreamTwo<FlashVlTx>::calculateResidualsEos(std::vector<Value>&, uint32_t);
template int StreamTwo<FlashLlTx>::calculateResidualsEos(std::vector<Value>&, uint32_t);
template twofluid::AbsentEnd StreamTwo<FlashVl>::absentEnd_() const;
template twofluid::AbsentEnd StreamTwo<FlashVlT>::absentEnd_() const;
template twofluid::AbsentEnd StreamTwo<FlashVlTx>::absentEnd_() const;
template twofluid::AbsentEnd StreamTwo<FlashLlTx>::absentEnd_() const;
