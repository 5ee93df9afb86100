#pragma once
// A stream with two fluid phases in equilibrium: "Vphase" (the vapour, or the first liquid)
// and "Lphase" (the liquid, or the second liquid), of the model-bearing phase types named
// by the options "embeddedTypePhase[0]" and "[1]", beside the total phase "Tphase". One
// object is the stream and its own flash; F is the flash layer that decides how the
// K-values are found:
//   StreamTwo<FlashVl>   "StreamVl"   - constant K-values;
//   StreamTwo<FlashVlT>  "StreamVlT"  - ideal K-values kvli(T, P), modes PA and SA too;
//   StreamTwo<FlashVlTx> "StreamVlTx" - K-values solved from the phases' fugacities;
//   StreamTwo<FlashLlTx> "StreamLlTx" - liquid-liquid, mode PT only.
// The equilibrium residuals: the Rachford-Rice residual of the split and, where the K-values
// are unknowns, ln K_i + ln phi1_i - ln phi2_i = 0 per component (ln K_i = ln kvli_i when the
// flash is ideal, K_i = 0 for a solid).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "orvan/persistency/String.h"
#include "orvan/streams/FlashVl.h"
#include "orvan/streams/FluidStream.h"
#include "orvan/streams/Stream.h"

namespace streamtwo {
template <class F>
struct Names;
template <>
struct Names<FlashVl> {
  static constexpr std::string_view typeName = "StreamVl";
};
template <>
struct Names<FlashVlT> {
  static constexpr std::string_view typeName = "StreamVlT";
};
template <>
struct Names<FlashVlTx> {
  static constexpr std::string_view typeName = "StreamVlTx";
};
template <>
struct Names<FlashLlTx> {
  static constexpr std::string_view typeName = "StreamLlTx";
};
}  // namespace streamtwo

template <class F>
class StreamTwo : public twofluid::FluidStream<StreamTwo<F>, F> {
  using Base = twofluid::FluidStream<StreamTwo<F>, F>;
  using Base::holdsSolid_;

public:
  // The names of the dependent base that the members use and callers read.
  using Base::addPhase;
  using Base::addVariables;
  using Base::embeddedTypePhase;
  using Base::fullTag;
  using Base::Lphase;
  using Base::LphaseGeneric;
  using Base::P;
  using Base::postconstruct_;
  using Base::T;
  using Base::tag;
  using Base::TphaseProperties;
  using Base::type;
  using Base::Vphase;
  using Base::VphaseGeneric;

  // The K-values are unknowns (and the phases' fugacities fix them) ...
  static constexpr bool solvesKvalues = std::is_base_of_v<FlashVlTx, F>;
  // ... and a vanished liquid phase is corrected for.
  static constexpr bool isLiquidLiquid = std::is_base_of_v<FlashLlTx, F>;

  // A fluid phase type without a thermodynamic model is refused with an Error naming it;
  // so are two vapours and non-molar phases (Stream::addPhase).
  StreamTwo(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
            Persistent* parent, Persistent* root);
  StreamTwo(const std::string& tag, const std::string& description);
  StreamTwo(uint32_t id, Persistency* store);
  // A move copies too (none is declared): the source is left unchanged.
  StreamTwo(const StreamTwo& other);

  using Base::operator=;
  StreamTwo& operator=(const StreamTwo& other);

  // Its flash (FluidStream::solveFlash): the Newton flash, judged at its end for the streams
  // whose two phases are equations of state: the state must be the phase split that a
  // stability test and successive substitution find at its P and T, each phase on its
  // lowest-Gibbs root; a split at a bound is one phase with the vapour fraction exactly 0 or
  // 1. Where the Newton flash fails or ends elsewhere, PT is started again from that split,
  // PH, PS and PA from the temperature and RT from the pressure whose split meets the
  // specification. The ideal flash of one component starts PH and PS on the side of its
  // saturation that the specification lies on, and ends a one-phase state on a split of
  // exactly 0 or 1. The ideal stream's PH and PS that fail are started again the same way,
  // from the temperature whose Rachford-Rice split meets the specification.

  // One of the flash's checks for several states, run alone on its end (public for the
  // bench): PC-SAFT's PH or PS met by a lone root of the other kind too, or by a split and a
  // lone liquid beside the feed's dew point (both on the fugacity-solved flash), or the ideal
  // flash's PH, PS or RT met by several states (StreamTwoMetTwice.h). The refusal naming the
  // states, none where the end is the only one or the flash has no such check; the state is
  // left as it was and nothing is recorded.
  enum class Check { otherKind, metBesideSplit, metMoreThanOnce };
  std::optional<FlashOutcome> check(Check which);

  static constexpr std::string_view typeName = streamtwo::Names<F>::typeName;
  static constexpr std::string_view className_ = "StreamTwo";
  static const std::string type_;

  // The flash's own view, for callers and tests.
  const std::vector<Value>& y() const { return this->y_; }
  const std::vector<Value>& x() const { return this->x_; }

private:
  friend Base;
  // The judge of the equation-of-state forms reads and moves the flash's state.
  template <class S, class G>
  friend class twofluid::SplitJudge;
  // The steps shared with the other two-fluid stream read and move the flash's state too.
  template <class S, class G>
  friend struct twofluid::FluidSteps;
  using Steps = twofluid::FluidSteps<StreamTwo, F>;
  // The flash's split and compositions from the phases as they are stored.
  void initializeNonPersistentsCommon();
  // The split from the phases' stored fractions (FluidStream::estimateFlash).
  void splitFromPhases_() { this->alfa_ = Vphase->fraction; }
  // The composition the flash splits (FluidStream::prepare_residuals): the feed's.
  Vector splitFeed_() const { return Vector(TphaseProperties->x); }
  // What the shared steps read of the fluid (see FluidRoad.h): the feed's composition, the
  // same where the component list holds no solid (else empty), whether a solid is fed.
  std::vector<double> feed_() const;
  std::vector<double> scannedFeed_() const;
  bool holdsFluid_() const { return true; }
  // The split judge's verdict on an end of the equation-of-state forms (FluidRoad.h); after
  // it, a converged two-phase state of three or more components whose phases split again is
  // refused: the fluid holds three phases, or, where the feed's split of least Gibbs energy
  // is another pair whose lighter phase is denser than the vapour phase can hold, that split
  // stands and the stream cannot hold it.
  std::optional<FlashOutcome> judgeEnd_(const FlashOutcome& sofar);
};

using StreamVl = StreamTwo<FlashVl>;
using StreamVlT = StreamTwo<FlashVlT>;
using StreamVlTx = StreamTwo<FlashVlTx>;
using StreamLlTx = StreamTwo<FlashLlTx>;

extern template class StreamTwo<FlashVl>;
extern template class StreamTwo<FlashVlT>;
extern template class StreamTwo<FlashVlTx>;
extern template class StreamTwo<FlashLlTx>;
extern template class twofluid::FluidStream<StreamTwo<FlashVl>, FlashVl>;
extern template class twofluid::FluidStream<StreamTwo<FlashVlT>, FlashVlT>;
extern template class twofluid::FluidStream<StreamTwo<FlashVlTx>, FlashVlTx>;
extern template class twofluid::FluidStream<StreamTwo<FlashLlTx>, FlashLlTx>;
