#pragma once
// What the two-fluid streams with and without an inert solid (StreamTwo, StreamTwoSolid) are
// alike: the total phase "Tphase", the fluid phases "Vphase" and "Lphase" of the types that
// "embeddedTypePhase[0]" and "[1]" name, the flash layer F, and every member whose work is
// the same for both. Own is the concrete stream: its constructors build the phases, and it
// says how its fluid is read (see twophase/FluidRoad.h). The log lines and error trails of
// these members carry Own's name, as a member of Own writes them (named_). Definitions in
// twophase/FluidStream.cc.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "orvan/persistency/String.h"
#include "orvan/streams/Stream.h"

namespace Phase {
class Generic;
class MassMolarProperties;
}  // namespace Phase

template <class F>
class StreamTwo;

namespace twofluid {
template <class S, class F>
class SplitJudge;
template <class S, class F>
struct FluidSteps;
struct AbsentEnd;

template <class Own, class F>
class FluidStream : public Stream, public F {
public:
  Stream& operator=(const Stream& other) override;
  Stream& operator=(Stream&& other) override;
  // Detached (id 0, no parent), same options and variable values.
  std::unique_ptr<Node> clone() const override;
  Orvan::Utility::MassBalanceMode representation() const override;
  const std::string& type() const override { return Own::type_; }
  ObjectiveNleAd* objectiveFunction() override;

  // Stream::go, then in PA and SA, at a vapour fraction of 0 or 1, a fluid phase the stream
  // does not hold is the one about to form: it gets the properties of its saturated state,
  // which the flash solved for (the model's refusal an error).
  void go(Calculatable::SolutionMode mode, int level) override;
  // Also starts the density unknown of a phase stored absent (zero density) on its branch
  // at the stream's P and T, and the flash from the phases as they are stored.
  void initializeNonPersistents() override;
  // Realigns the flash with the phases as they are stored: their compositions, the K-values
  // estimated from them and the split from their fractions (Own::splitFromPhases_).
  void estimateFlash() override;
  // For the fugacity-solved vapour-liquid flash only: solves the ideal flash once as the
  // start of the real one.
  void precompute_isIdeal() override;
  // PA and SA take the vapour fraction (of the whole stream) from Vphase's "fraction"; a
  // mode the flash class cannot solve is refused before "flashoption" or the flash change:
  // the liquid-liquid flash knows PT alone, and only the flashes of K-values from T and P
  // know PA and SA.
  void setFlash(Orvan::Utility::FlashMode fm) override;
  // Compositions and fractions into the phases, then T and P as the mode fixes them. The
  // properties of a phase the state does not hold (fraction 0) are cleared to zero, the
  // zero density its mark: it has no state at the stream's P and T, and keeps neither
  // placeholders nor an earlier state's numbers.
  void updateFlash() override;
  // The split's estimate at P and T (in PA and SA from the stored fractions) and the residuals'
  // preparation: the split of Own::splitFeed_ and the phases' models at it.
  void estimateEquilibrium(const Value& P, const Value& T) override;
  void prepare_residuals() override;
  // The flash's rows; the absent end that its pressure rows find serves its split row.
  int calculateResiduals(std::vector<Value>& residuals, uint32_t offset) override;
  // The phases' pressure rows; an absent phase with no root of its kind (see absentEnd_)
  // has its density held at the end of its branch as its row instead.
  int calculateResidualsEos(std::vector<Value>& residuals, uint32_t offset) override;
  // The split's row (Rachford-Rice; with a solid, of the fluid, and free without fluid; held
  // on its bound where a phase is held absent) and, where the K-values are unknowns, one row
  // per component; a vanished liquid of the liquid-liquid flash is corrected for.
  int calculateResidualsEquilibrium(std::vector<Value>& residuals, uint32_t offset) override;
  // The steps of the flash in their one order (twophase/FluidRoad.h), then, solved alone,
  // its one verdict (FlashBase::outcome), read by every caller; none of its own inside an
  // enclosing solve.
  int solveFlash(bool simultaneous, bool skip) override;

  Phase::MassMolarProperties* TphaseProperties = nullptr;
  Phase::Generic* VphaseGeneric = nullptr;
  Phase::Generic* LphaseGeneric = nullptr;
  std::vector<String> embeddedTypePhase;
  Phase::Mass* Vphase = nullptr;
  Phase::Mass* Lphase = nullptr;

  // The flash's own view, for callers and tests.
  const std::vector<Value>& kvalues() const { return this->kVL_; }
  Value& flashAlfa() { return this->alfa_; }

protected:
  // The concrete stream is the one with an inert solid.
  static constexpr bool withSolid_ = !std::is_same_v<Own, StreamTwo<F>>;

  FluidStream(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
              Persistent* parent, Persistent* root);
  ~FluidStream() override = default;
  // The signature text of Own's member (Own::className_) that heads its log lines and trails.
  static std::string named_(std::string_view member);
  // The absent phase of the state evaluated that has no root of its kind, held at the end
  // of its branch (see twophase/AbsentEnd.h): decided at every evaluation, by the rows and
  // the judge alike.
  AbsentEnd absentEnd_() const;
  // The absent end of the evaluation under way, once its pressure rows found it; null outside
  // calculateResiduals.
  std::optional<AbsentEnd>* evaluatedEnd_ = nullptr;
  // The fluid's vapour fraction at which the stream's is set: beside an inert solid the set
  // point is the whole stream's.
  Value fluidFractionSet_(const Value& set) const;
  // The flash's vapour (y) and liquid (x) compositions from the phases', with their sums.
  void compositionsFromPhases_();
  // Whether the feed holds a solid.
  bool holdsSolid_() const;
  // The index of the feed's only fluid component, -1 for a mixture or no fluid; with a solid
  // beside it, the stream with an inert solid takes the fluid alone, the other none.
  int oneFluid_() const;

private:
  // The judge of the equation-of-state forms reads and moves the flash's state.
  template <class T, class G>
  friend class SplitJudge;
  // The steps both streams share read and move the flash's state too.
  template <class T, class G>
  friend struct FluidSteps;
};

}  // namespace twofluid
