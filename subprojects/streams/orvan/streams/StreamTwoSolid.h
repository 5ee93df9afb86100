#pragma once
// A stream with two fluid phases in equilibrium beside an inert ideal solid phase:
// "Tphase", "Vphase" and "Lphase" (types from "embeddedTypePhase[0]" and "[1]") and
// "Sphase" ("PhaseIdeal<solid>"). Every solid component goes whole to "Sphase"; only the
// fluid rest is split by the flash F, so the flash's alfa_ is the vapour fraction of the
// fluid while the fractions reported and written back are fractions of the whole stream:
//   vapour = alfa_ fluid, liquid = (1 - alfa_) fluid, solid = 1 - fluid.
//   StreamTwoSolid<FlashVlT>  "StreamSolidVlT"  - ideal K-values kvli(T, P);
//   StreamTwoSolid<FlashVlTx> "StreamSolidVlTx" - K-values solved from the fugacities.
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

namespace Phase {
class Generic;
}  // namespace Phase

namespace streamtwosolid {
template <class F>
struct Names;
template <>
struct Names<FlashVlT> {
  static constexpr std::string_view typeName = "StreamSolidVlT";
};
template <>
struct Names<FlashVlTx> {
  static constexpr std::string_view typeName = "StreamSolidVlTx";
};
}  // namespace streamtwosolid

template <class F>
class StreamTwoSolid : public twofluid::FluidStream<StreamTwoSolid<F>, F> {
  using Base = twofluid::FluidStream<StreamTwoSolid<F>, F>;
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

  static constexpr bool solvesKvalues = std::is_base_of_v<FlashVlTx, F>;

  // Fluid phase types without a thermodynamic model are refused with an Error naming them.
  StreamTwoSolid(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                 Persistent* parent, Persistent* root);
  StreamTwoSolid(const std::string& tag, const std::string& description);
  StreamTwoSolid(uint32_t id, Persistency* store);
  // A move copies too (none is declared): the source is left unchanged.
  StreamTwoSolid(const StreamTwoSolid& other);

  using Base::operator=;
  StreamTwoSolid& operator=(const StreamTwoSolid& other);

  // Fractions of the whole stream; Zero for a phase the stream does not have.
  const Value& Fraction(Orvan::Utility::PhaseIndex index, bool clipped) const override;
  // ErrorBrowsing for a phase the stream does not have.
  Vector X(Orvan::Utility::PhaseIndex index) const override;

  // Its flash (FluidStream::solveFlash) ends on the verdict of judgeEnd_: a single fluid
  // component whose split residual put it on one side of its vapour pressure holds exactly
  // that one phase, and a fluid phase present on a density that is no root of its own
  // equation is no state.

  static constexpr std::string_view typeName = streamtwosolid::Names<F>::typeName;
  static constexpr std::string_view className_ = "StreamTwoSolid";
  static const std::string type_;

  Value fluidFraction_{Zero};
  Value vaporFraction_{Zero};
  Value vaporFractionClipped_{Zero};
  Value liquidFraction_{Zero};
  Value liquidFractionClipped_{Zero};
  std::vector<Value> xFluid_;
  Phase::Generic* SphaseGeneric = nullptr;
  Phase::Mass* Sphase = nullptr;

private:
  friend Base;
  // The judge of the equation-of-state forms reads and moves the flash's state.
  template <class S, class G>
  friend class twofluid::SplitJudge;
  // The steps shared with the other two-fluid stream read and move the flash's state too.
  template <class S, class G>
  friend struct twofluid::FluidSteps;
  using Steps = twofluid::FluidSteps<StreamTwoSolid, F>;
  // The verdict on the flash's end (FluidRoad.h): the split judge of the equation-of-state
  // forms (see SplitJudge: the end stands where it is the fluid's split at its state, else
  // the flash starts again from the split, and an end refuted with nothing found fails with
  // why), one fluid component on a root, a split a trace off its bound in RT.
  std::optional<FlashOutcome> judgeEnd_(const FlashOutcome& sofar);
  // What the shared steps read of the fluid (see FluidRoad.h).
  bool holdsFluid_() const { return fluidFraction_.toDouble() > 0.0; }
  std::vector<double> feed_() const { return fluidComposition_(); }
  std::vector<double> scannedFeed_() const;
  // The split and the fractions of the whole stream from the phases as they are stored.
  void initializeNonPersistentsCommon();
  // alfa_ from the stored phase fractions; with noVapour, a stored vapour fraction of 0 is
  // the split 0 whatever the other fractions hold.
  void alfaFromPhases(bool noVapour = false);
  // The fractions of the whole stream and the split from the phases' stored fractions
  // (FluidStream::estimateFlash).
  void splitFromPhases_();
  // The fractions of the whole stream from the fluid's split (see the .cc).
  void fractionsFromSplit_();
  // The composition the flash splits (FluidStream::prepare_residuals): the solid's
  // composition and fraction from the feed, the fluid's normalised composition returned, and
  // the fluid's fraction the rest of the stream.
  Vector splitFeed_();
  // Empty where every fluid phase present sits on a root of its equation of state; else why
  // not, in the equation's words.
  std::string substituteDensity_();
  // A single fluid component on a single stable root: whether a restart with the fluid
  // whole on that root meets the tolerance; where not, the earlier state is put back.
  bool restartOnTheRoot_();
  // The fluid's composition (solids aside), normalised; empty where there is no fluid.
  std::vector<double> fluidComposition_() const;
};

using StreamSolidVlT = StreamTwoSolid<FlashVlT>;
using StreamSolidVlTx = StreamTwoSolid<FlashVlTx>;

extern template class StreamTwoSolid<FlashVlT>;
extern template class StreamTwoSolid<FlashVlTx>;
extern template class twofluid::FluidStream<StreamTwoSolid<FlashVlT>, FlashVlT>;
extern template class twofluid::FluidStream<StreamTwoSolid<FlashVlTx>, FlashVlTx>;
