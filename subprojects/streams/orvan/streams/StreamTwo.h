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
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "orvan/persistency/String.h"
#include "orvan/streams/FlashVl.h"
#include "orvan/streams/Stream.h"

namespace Phase {
class Generic;
class MassMolarProperties;
}  // namespace Phase

namespace twofluid {
template <class S, class F>
class SplitJudge;
template <class S, class F>
struct FluidSteps;
struct AbsentEnd;
struct Saturation;
}  // namespace twofluid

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
class StreamTwo : public Stream, public F {
public:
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
  StreamTwo(const StreamTwo& other);
  // Copies: the source is left unchanged.
  StreamTwo(StreamTwo&& other);
  ~StreamTwo() override;

  Stream& operator=(const Stream& other) override;
  Stream& operator=(Stream&& other) override;
  StreamTwo& operator=(const StreamTwo& other);
  StreamTwo& operator=(StreamTwo&& other);
  // Detached (id 0, no parent), same options and variable values.
  std::unique_ptr<Node> clone() const override;
  Orvan::Utility::MassBalanceMode representation() const override;
  const std::string& type() const override { return type_; }
  ObjectiveNleAd* objectiveFunction() override;

  // Stream::go, then in PA and SA, at a vapour fraction of 0 or 1, the phase about to form
  // gets the properties of its saturated state, which the flash solved for.
  void go(Calculatable::SolutionMode mode, int level) override;
  // Also starts the density unknown of a phase stored absent (zero density) on its branch
  // at the stream's P and T.
  void initializeNonPersistents() override;
  // For the fugacity-solved vapour-liquid flash only: solves the ideal flash once as the
  // start of the real one.
  void precompute_isIdeal() override;
  // PA and SA take the vapour fraction from Vphase's "fraction"; a mode the flash class
  // cannot solve is refused before "flashoption" or the flash change.
  void setFlash(Orvan::Utility::FlashMode fm) override;
  // Compositions and fractions into the phases, then T and P as the mode fixes them. The
  // properties of a phase the state does not hold (fraction 0) are cleared to zero, the
  // zero density its mark: it has no state at the stream's P and T, and keeps neither
  // placeholders nor an earlier state's numbers.
  void updateFlash() override;
  // Realigns the flash with the phases as they are stored.
  void estimateFlash() override;
  void estimateEquilibrium(const Value& P, const Value& T) override;
  void prepare_residuals() override;
  // The Newton flash, judged at its end for the streams whose two phases are equations of
  // state: the state must be the phase split that a stability test and successive
  // substitution find at its P and T, each phase on its lowest-Gibbs root; a split at a
  // bound is one phase with the vapour fraction exactly 0 or 1. Where the Newton flash
  // fails or ends elsewhere, PT is started again from that split, PH, PS and PA from the
  // temperature and RT from the pressure whose split meets the specification. The ideal
  // flash of one component starts PH and PS on the side of its saturation that the
  // specification lies on, and ends a one-phase state on a split of exactly 0 or 1.
  // The ideal stream's PH and PS that fail are started again the same way, from the
  // temperature whose Rachford-Rice split meets the specification.
  int solveFlash(bool simultaneous, bool skip) override;
  // The last step of solveFlash (public for the bench): a converged one-phase PH or PS end
  // of a fluid whose phases take their heats from the ideal model of their kind (PC-SAFT)
  // whose specification a lone root of the other kind meets too is refused, both
  // temperatures named (see the .cc); the state is left as it was. Returns the flash's code.
  int refuseOtherKind(int code);
  // PC-SAFT's specification met by a split and by a lone liquid beside the feed's dew point
  // is refused, both states named (see StreamTwoMetTwice.cc); the state is left as it was.
  // Returns the flash's code.
  int refuseMetBesideSplit_(int code);
  // The ideal flash's check for several states (public for the bench): where a mixture's
  // PH, PS or RT ended on a state, the states that meet its specification if more than one
  // does (see the .cc), empty where the end is the only one; the state is left as it was.
  // With metStates, also the values of the free variable (T in K, P in Pa for RT) of those
  // states.
  std::string metMoreThanOnce(std::vector<double>* metStates = nullptr);
  int calculateResidualsEquilibrium(std::vector<Value>& residuals, uint32_t offset) override;
  // The phases' pressure rows; an absent phase with no root of its kind (see absentEnd_)
  // has its density held at the end of its branch as its row instead.
  int calculateResidualsEos(std::vector<Value>& residuals, uint32_t offset) override;

  static constexpr std::string_view typeName = streamtwo::Names<F>::typeName;
  static const std::string type_;

  Phase::MassMolarProperties* TphaseProperties = nullptr;
  Phase::Generic* VphaseGeneric = nullptr;
  Phase::Generic* LphaseGeneric = nullptr;
  std::vector<String> embeddedTypePhase;
  Phase::Mass* Vphase = nullptr;
  Phase::Mass* Lphase = nullptr;

  // The flash's own view, for callers and tests.
  const std::vector<Value>& kvalues() const { return this->kVL_; }
  const std::vector<Value>& y() const { return this->y_; }
  const std::vector<Value>& x() const { return this->x_; }
  Value& flashAlfa() { return this->alfa_; }

private:
  // The judge of the equation-of-state forms reads and moves the flash's state.
  template <class S, class G>
  friend class twofluid::SplitJudge;
  // The steps shared with the other two-fluid stream read and move the flash's state too.
  template <class S, class G>
  friend struct twofluid::FluidSteps;
  // The absent phase of the state evaluated that has no root of its kind, held at the end
  // of its branch (see twofluid::absentEnd): decided at every evaluation, by the rows and
  // the judge alike.
  twofluid::AbsentEnd absentEnd_() const;
  void initializeNonPersistentsCommon();
  // The index of the feed's only component, -1 for a mixture, a solid or no feed.
  int onlyComponent_() const;
  // What the shared steps read of the fluid (see FluidRoad.h): the feed's composition, the
  // same where the component list holds no solid (else empty), whether a solid is fed.
  std::vector<double> feed_() const;
  std::vector<double> scannedFeed_() const;
  bool holdsSolid_() const;
  bool holdsFluid_() const { return true; }
  int oneFluid_() const { return onlyComponent_(); }
  // The split judge's verdict on an end of the equation-of-state forms (FluidRoad.h); after
  // it, a converged two-phase state of three or more components whose phases split again is
  // refused: the fluid holds three phases, or, where the feed's split of least Gibbs energy
  // is another pair whose lighter phase is denser than the vapour phase can hold, that split
  // stands and the stream cannot hold it.
  int judgeEnd_(int code);
};

using StreamVl = StreamTwo<FlashVl>;
using StreamVlT = StreamTwo<FlashVlT>;
using StreamVlTx = StreamTwo<FlashVlTx>;
using StreamLlTx = StreamTwo<FlashLlTx>;

extern template class StreamTwo<FlashVl>;
extern template class StreamTwo<FlashVlT>;
extern template class StreamTwo<FlashVlTx>;
extern template class StreamTwo<FlashLlTx>;
