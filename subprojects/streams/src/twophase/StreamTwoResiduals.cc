// The equilibrium rows of the two-fluid stream and its phases' pressure rows.
#include "orvan/streams/StreamTwo.h"

#include <cstdint>
#include <limits>
#include <type_traits>
#include <vector>

#include "FluidSteps.h"
#include "TwoFluidSteps.h"
#include "orvan/components/ComponentGeneric.h"
#include "orvan/components/ListComponents.h"
#include "orvan/phases/Generic.h"
#include "orvan/phases/PhaseEosInterface.h"
#include "orvan/streams/StreamTwoSolid.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"
#include "orvan/utility/SmartEnumerator.h"
#include "orvan/value/Printed.h"

using Orvan::Utility::FlashMode;
using twofluid::idx;

template <class F>
int StreamTwo<F>::calculateResidualsEquilibrium(std::vector<Value>& residuals,
                                                uint32_t offset) try {
  ORVAN_LOG(3, "Entered with isIdeal = " << (this->isIdeal() ? "true" : "false"));
  // One component takes the exact split residual: the mixtures' corrections leave (K - 1)^2
  // (1 - alfa) / K, below the tolerance within a few percent of the vapour pressure.
  residuals[offset] = this->calculateResidualsRrg(true);
  twofluid::FluidSteps<StreamTwo, F>::heldSplitRow(*this, residuals, offset);
  if constexpr (!solvesKvalues) {
    return 1;
  } else {
    twofluid::FluidSteps<StreamTwo, F>::kValueRows(*this, residuals, offset, __PRETTY_FUNCTION__);
    if constexpr (isLiquidLiquid) {
      // A vanished phase: the pseudo vapour pressure 1/zk (1/kz) keeps it at the edge of appearing.
      auto correct = [&](const Value& sum, const std::vector<Value>& fractions, double sign,
                         const char* what) {
        const Value pstar = One / sum;
        ORVAN_LOG(4, what << " phase has disappeared, pseudoVaporPressure = " << printed(pstar));
        for (int n = 1; n <= NCOMPONENTS; ++n) {
          const std::size_t k = idx(n - 1);
          Value c = sign * log(pstar) * fractions[k];
          if (1.0 - fractions[k].toDouble() < std::numeric_limits<double>::epsilon()) {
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

// Held one phase: the vapour fraction on its bound is the split's row. With the density
// specified, the absent vapour's density is held by the flash's pressure row (3 rows before).
template <class S, class F>
void twofluid::FluidSteps<S, F>::heldSplitRow(S& s, std::vector<Value>& residuals,
                                              uint32_t offset) {
  const AbsentEnd held = s.evaluatedEnd_ && *s.evaluatedEnd_ ? **s.evaluatedEnd_ : s.absentEnd_();
  if (held.phase < 0) return;
  residuals[offset] = s.alfa_ - (held.phase == 0 ? Zero : One);
  const FlashMode fm = s.flashMode_;
  if (held.phase == 0 && (fm == FlashMode::RH || fm == FlashMode::RT) && offset >= 3) {
    auto& eos = dynamic_cast<Phase::EosInterface&>(s.VphaseGeneric->model());
    residuals[offset - 3] = eos.beta_ / held.beta - 1.0;
  }
}

// ln K_i + ln phi1_i - ln phi2_i = 0 (ideal: ln kvli_i); a solid's row is K, which may reach 0.
template <class S, class F>
void twofluid::FluidSteps<S, F>::kValueRows(S& s, std::vector<Value>& residuals, uint32_t offset,
                                            const char* function) {
  // The lines each stream class logs at verbosity 4, in its own function's name.
  const bool logs = s.logs(4);
  constexpr bool withSolid = !std::is_same_v<S, StreamTwo<F>>;
  const Value& P = s.P_;
  const Value& T = s.T_;
  Phase::Generic& vapour = *s.VphaseGeneric;
  Phase::Generic& liquid = *s.LphaseGeneric;
  vapour.model().preparefugacity(P, T, s.X(s.vphaseIndex_), s.Sumx(s.vphaseIndex_));
  liquid.model().preparefugacity(P, T, s.X(s.lphaseIndex_), s.Sumx(s.lphaseIndex_));
  for (int i = 0; i < NCOMPONENTS; ++i) {
    const Value& K = s.kVL_[idx(i)];
    Value& r = residuals[offset + 1 + static_cast<uint32_t>(i)];
    if (components[i]->isSolid()) {
      ORVAN_LOG_IF_AS(function, logs, 4, "kvl_solid(" << i << ") = " << printed(K));
      r = K;
    } else if (s.isIdeal()) {
      const Value kvli = components[i]->kvli(T, P);
      ORVAN_LOG_IF_AS(function, logs, 4, "kvl(" << i << ") = " << printed(K));
      ORVAN_LOG_IF_AS(function, logs, 4, "kvl ideal (" << i << ") = " << printed(kvli));
      r = log(K) - log(kvli);
    } else {
      const Value& lnphiV = vapour.model().fugacity(i);
      const Value& lnphiL = liquid.model().fugacity(i);
      ORVAN_LOG_IF_AS(function, logs && !withSolid, 4, "kvl(" << i << ") = " << printed(K));
      ORVAN_LOG_IF_AS(function, logs, 4, "log(kvl(" << i << ")) = " << printed(log(K)));
      ORVAN_LOG_IF_AS(function, logs, 4, "log(phiv) = " << printed(lnphiV));
      ORVAN_LOG_IF_AS(function, logs, 4, "log(phil) = " << printed(lnphiL));
      r = (log(K) + lnphiV) - lnphiL;
      ORVAN_LOG_IF_AS(function, logs && !withSolid, 4, "residual = " << printed(r));
      ORVAN_LOG_IF_AS(function, logs && withSolid, 4, "numerator = " << printed(r));
      // A diagnostic only: no residual uses it.
      ORVAN_LOG_IF_AS(function, logs && withSolid, 4,
                      "denominator = " << printed(One + K + exp(lnphiL - lnphiV)));
    }
  }
}

template int StreamTwo<FlashVl>::calculateResidualsEquilibrium(std::vector<Value>&, uint32_t);
template int StreamTwo<FlashVlT>::calculateResidualsEquilibrium(std::vector<Value>&, uint32_t);
template int StreamTwo<FlashVlTx>::calculateResidualsEquilibrium(std::vector<Value>&, uint32_t);
template int StreamTwo<FlashLlTx>::calculateResidualsEquilibrium(std::vector<Value>&, uint32_t);
template void twofluid::FluidSteps<StreamTwoSolid<FlashVlT>, FlashVlT>::heldSplitRow(
    StreamTwoSolid<FlashVlT>&, std::vector<Value>&, uint32_t);
template void twofluid::FluidSteps<StreamTwoSolid<FlashVlTx>, FlashVlTx>::heldSplitRow(
    StreamTwoSolid<FlashVlTx>&, std::vector<Value>&, uint32_t);
template void twofluid::FluidSteps<StreamTwoSolid<FlashVlTx>, FlashVlTx>::kValueRows(
    StreamTwoSolid<FlashVlTx>&, std::vector<Value>&, uint32_t, const char*);
