/*
 * Raises the mixture of the inlets to an outlet pressure and derives the powers needed for it. The
 * work is found with a second stream, cloned from the outlet, which is brought to the outlet
 * pressure at the entropy of the inlet mixture; the enthalpy difference, corrected by the
 * efficiencies, then fixes the enthalpy of the real outlet. One routine serves both a direct
 * calculation, which flashes the two streams, and an equation solve, which fills their residual
 * rows instead. The stream pointers have to be bound before either stream is touched.
 */
#include "orvan/units/Compressor.h"

#include <limits>

#include "orvan/core/NumericFunctions.h"
#include "orvan/persistency/MyCast.h"
#include "orvan/phases/MassMolarProperties.h"
#include "orvan/streams/Stream.h"
#include "orvan/units/InputCheck.h"
#include "orvan/utility/Enumerations.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"

using Orvan::Utility::FlashMode;
using Orvan::Utility::MassBalanceMode;
using Orvan::Utility::PhaseIndex;

const std::string Compressor::type_{Compressor::typeName};

Compressor::Compressor(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* persistency,
                       Persistent* parent, Persistent* root)
    : Model(defaults, id, persistency, parent, root),
      VertexBase(defaults, id, persistency, parent, root),
      Connectivity(defaults, id, persistency, parent, root),
      ElectricalConsumption(defaults, id, persistency, parent, root),
      ObjectiveNleAdVertex("Compressor"),
      T("T", "Temperature", 298.15, "K", nullptr),
      P("P", "Pressure", 101325.0, "Pa", nullptr),
      duty("duty", "Duty inlet - outlet", 0.0, "W", nullptr),
      alfa("alfa", "Molar vapor fraction", 0.5, "", nullptr),
      deltas("deltas", "Entropy power", 0.0, "W/K", nullptr),
      deltaP("deltaP", "Pressure drop", 0.0, "Pa", nullptr),
      flowcoefficient("flowcoefficient", "Flow coefficient", 1000.0, "kg/m7", nullptr),
      deltaPMax("deltaPMax", "Maximum allowable pressure drop", 0.0, "Pa", nullptr),
      beta("beta",
           "Fraction of deltaPmax when the pressure drop limitation logic will start acting", 0.9,
           "", nullptr),
      Tavg("Tavg", "Mass-weighted average inlet temperature", 298.15, "K", nullptr),
      NITER("NITER", "Number of iterations", -1, nullptr),
      option("option", "pressure option", "P", nullptr),
      cr("cr", "Compression ratio", 1.0, "", nullptr),
      theta("theta", "Isentropic yield", 1.0, "", nullptr),
      Wfis("Wfis", "Isentropic fluid power", 0.0, "W", nullptr),
      Wf("Wf", "Fluid power", 0.0, "W", nullptr),
      Wm("Wm", "Shaft power", 0.0, "W", nullptr),
      etaM("etaM", "Mechanical efficiency", 0.9, "", nullptr),
      etaE("etaE", "Electrical efficiency", 0.9, "", nullptr),
      Tis("Tis", "Isentropic outlet temperature", 298.15, "K", nullptr) {
  try {
    setupDone_ = false;
    maxNIn = -1;
    maxNOut = 1;
    inletRequired(0);
    for (Quantity* q :
         {&T, &P, &deltaP, &alfa, &duty, &deltas, &flowcoefficient, &deltaPMax, &beta, &Tavg})
      addVariable(*q);
    addVariable(NITER);
    addVariable(option);
    for (Quantity* q : {&cr, &theta, &Wfis, &Wf, &Wm, &etaM, &etaE, &Tis}) addVariable(*q);
    for (Quantity* q : {&T, &P, &duty, &deltaP, &cr, &Wfis, &Wf, &Wm, &Tis}) q->setOutput();
    for (Quantity* q : {&theta, &etaM, &etaE}) q->setInput();
    // The ElectricalConsumption constructor marks We as an input. Here it follows from the shaft
    // power, so the flag is turned round, while V and cosphi stay inputs.
    We.unSetInput();
    We.setOutput();
    appendtagof(fullTag());
  } catch (Error& e) {
    e.append(
        "Compressor::Compressor(Orvan::Persistency::Defaults, uint32_t, Persistency*, "
        "Persistent*, Persistent*)");
    throw;
  }
}

Compressor::~Compressor() = default;

// The list is empty until bind_ has made the clone. The pointer handed out is borrowed:
// isentropic_ keeps the ownership.
std::vector<Stream*> Compressor::heldStreams() {
  if (!isentropic_) return {};
  return {isentropic_.get()};
}

void Compressor::setup() { ElectricalConsumption::setup(); }

void Compressor::calculate(int level) { go(Calculatable::sequential, level); }

// Equals -Wf, so it is negative while compressing: a fluid power of 1000 W gives -1000 W. The
// losses covered by etaM and etaE are not part of it.
Value Compressor::energyBalance() const { return duty; }

VertexBase::PortLocation Compressor::locationFromPort(std::string port) const {
  return port == "out1" ? VertexBase::south : VertexBase::north;
}

// Looks up the outlet afresh at each call but clones it only once. Both setup_of and
// initializeNonPersistents call this, so either of them may run first.
void Compressor::bind_(const char* function) {
  // An unconnected "out1" is refused by the port look-up itself.
  myout_ = my_cast<Stream*>(&outlet(0), function);
  myout_Tphase_MNP = dynamic_cast<Phase::MassMolarProperties*>(myout_->Tphase);
  if (myout_Tphase_MNP == nullptr)
    throw ErrorRunTime(function, "outlet " + myout_->fullTag() + " has no total phase properties");
  if (!isentropic_) {
    std::unique_ptr<Node> copy = myout_->clone();
    Stream* s = dynamic_cast<Stream*>(copy.get());
    if (s == nullptr)
      throw ErrorRunTime(function, "the copy of " + myout_->fullTag() + " is not a stream");
    // Released only after the cast has succeeded: on the throw above, the unique_ptr still owns
    // the copy and frees it.
    copy.release();
    isentropic_.reset(s);
    isentropic_->setTag("ISENTROPIC");
    isentropic_Tphase_MNP = dynamic_cast<Phase::MassMolarProperties*>(isentropic_->Tphase);
  }
}

// Runs its body once, since a second pass would add both objective functions again. When bind_
// throws, setupDone_ stays false and the next call tries anew.
void Compressor::setup_of() {
  ORVAN_LOG(3, "Entered with " << id());
  if (setupDone_) return;
  bind_("virtual void Compressor::setup_of()");
  // Outlet first, isentropic stream second: the same order in which writeResiduals_ lays out the
  // rows.
  addObjectiveFunction(*myout_->objectiveFunction());
  addObjectiveFunction(*isentropic_->objectiveFunction());
  setupDone_ = true;
}

// Fills the outlet rows from index 0 and the isentropic rows right behind them, and returns the
// total. If the outlet writes 5 rows, the isentropic ones start at index 5. The vector only grows
// here, never shrinks.
int Compressor::writeResiduals_() {
  if (residuals.size() < size()) residuals.resize(size());
  const int nout = myout_->objectiveFunction()->calculateResiduals(residuals, 0);
  const int nis =
      isentropic_->objectiveFunction()->calculateResiduals(residuals, static_cast<uint32_t>(nout));
  return nout + nis;
}

int Compressor::calculateResidualsLocal() {
  ORVAN_LOG(3, "Entered with " << id());
  return writeResiduals_();
}

// Rebuilds the starting state of the clone from the stored Tis and the outlet. The entropy set
// here is only a start value, as go overwrites it with that of the inlet mixture whenever there is
// flow.
void Compressor::initializeNonPersistents() {
  const char* function = "virtual void Compressor::initializeNonPersistents()";
  try {
    ORVAN_LOG(3, "Entered for " << tag());
    bind_(function);
    Phase::MassMolarProperties& out = *myout_Tphase_MNP;
    Phase::MassMolarProperties& is = *isentropic_Tphase_MNP;
    isentropic_->T = Tis;
    isentropic_->P = myout_->P;
    is.v = out.v;
    // Both lists are tested because front() on an empty container is undefined.
    if (isentropic_->findPhase(PhaseIndex::vapor) != nullptr && !myout_->phases().empty() &&
        !isentropic_->phases().empty())
      isentropic_->phases().front()->fraction = myout_->phases().front()->fraction;
    is.S = out.S;
    isentropic_->setFlash(FlashMode::PS);
    ORVAN_LOG(4, "Initializing T = " << myout_->T.toDouble() << " P = " << myout_->P.toDouble());
    isentropic_->estimate(myout_->P, myout_->T);
    isentropic_->initializeNonPersistents();
    myout_->setFlash(FlashMode::PH);
    myout_->estimate(myout_->P, myout_->T);
  } catch (Error& e) {
    e.append(function);
    throw;
  }
}

// Runs in a fixed order: check the inputs, mix the inlets, settle the pressure, do the isentropic
// step, derive the powers, then the real outlet. A refused input returns before setCalculated, and
// an unknown option throws.
void Compressor::go(Calculatable::SolutionMode mode, int level) {
  const char* function = "virtual void Compressor::go(Calculatable::SolutionMode, int)";
  try {
    ORVAN_LOG(3, "Entered for " << fullTag());
    const bool flashing = mode == Calculatable::automatic || mode == Calculatable::sequential;
    // The required inlet first: its absence is refused by the port look-up.
    (void)inlet(0);
    resetErrors();
    setup_of();
    // An efficiency above one would give less than the isentropic work and an entropy that
    // falls; none at all an infinite power. A pressure that is not one would reach the
    // property routes as their precondition.
    InputCheck check(*this);
    check.inlets(inlets);
    for (const Quantity* q : {&theta, &etaM, &etaE}) check(*q, inputcheck::efficiency);
    // Only the specification in use is checked here. With option "D" the outlet pressure is not
    // known yet and gets its own check after pressureDrop.
    if (option.value == "P") check(P, inputcheck::positive);
    if (option.value == "D") check(deltaP, inputcheck::finite);
    if (!check.ok()) return;
    // From here on deltaPMax serves as the inlet pressure: it goes into pressureDrop and divides
    // the outlet pressure in cr.
    gather(verbosity(), myout_, inlets, deltaPMax, Tavg);
    const bool empty = myout_Tphase_MNP->totalFlow().toDouble() <= 0.0;
    if (empty && flashing) holdInletsMixture(*myout_, inlets);
    // Refused before the outlet's specification changes.
    if (option.value != "P" && option.value != "D")
      throw ErrorBrowsing(function, tag(), type(), option.description(), option.value);
    myout_->flowoption = std::string("Nx");
    Phase::MassMolarProperties& out = *myout_Tphase_MNP;
    Phase::MassMolarProperties& is = *isentropic_Tphase_MNP;
    pressureDrop(this, option.value, deltaP, deltaPMax, beta, deltaPMax, P, flowcoefficient,
                 out.vdot, function);
    // Catches a drop larger than the inlet pressure: 5e5 Pa less 6e5 Pa gives -1e5 Pa. The test
    // comes before P is copied to the outlet.
    if (!check("P (inlet P - deltaP)", P, inputcheck::positive)) return;
    myout_->P = P;
    ORVAN_LOG(4, "Setting myout_->P = " << myout_->P.toDouble());
    // With 1e5 Pa at the inlet and 3e5 Pa at the outlet the ratio is 3.
    cr = myout_->P / deltaPMax;

    // The isentropic stream carries the inlet mixture at the outlet pressure.
    isentropic_->flowoption = std::string("Nx");
    is.ndot = out.ndot;
    for (std::size_t k = 0; k < is.x.size() && k < out.x.size(); ++k) is.x[k] = out.x[k];
    isentropic_->P = myout_->P;

    if (empty) {
      // Nothing to compress: the powers per kmol would be 0/0. Nothing is compressed either:
      // a calculation puts both streams at the mixing's state at the outlet pressure, decided
      // here and not by whatever the outlet held last. Inside a Newton solve their rows keep
      // their specifications, which hold at any state without flow: rows that switched as
      // the flows cross none would break the solve's steps. A flow coefficient has no value
      // without flow.
      for (Stream* s : {myout_, isentropic_.get()}) {
        if (flashing) {
          s->T = Tavg;
          s->setFlash(FlashMode::PT);
          flashWithoutFlow(*s);
        } else {
          s->calculateXnoFlash(MassBalanceMode::Nx);
        }
      }
      setWarning("Empty inlet stream");
      static const Value noPower(0.0, "W");  // built once
      static const Value noCurrent(0.0, "A");
      static const Value noEntropy(0.0, "W/K");
      for (Quantity* q : {&Wfis, &Wf, &Wm, &We, &duty}) *q = noPower;
      i = noCurrent;
      deltas = noEntropy;
      T = myout_->T;
      Tis = isentropic_->T;
      Phase::Mass* vapour = myout_->findPhase(PhaseIndex::vapor);
      alfa = vapour ? Value(vapour->fraction) : Value(0.0);
      flowcoefficient = Value(std::numeric_limits<double>::quiet_NaN(), "kg/m7");
      // The solver still needs its rows without flow. This branch returns before the residual
      // calls further down, so it fills them itself.
      if (!flashing) writeResiduals_();
      setCalculated();
      return;
    }

    // Hin and Sin have to be taken now, while the outlet still holds the inlet mixture; its
    // enthalpy is overwritten further down.
    const Value Hin = out.mdot * out.h;
    const Value Sin = out.mdot * out.s;
    ORVAN_LOG(4, "Setting myout_->Tphase->s = " << out.s.toDouble());
    ORVAN_LOG(4, "Performing PS Flash");
    is.S = out.S;
    isentropic_->setFlash(FlashMode::PS);
    ORVAN_LOG(4, "Calculating isentropic");
    if (residuals.size() < size()) residuals.resize(size());
    // The isentropic rows are written before the outlet rows here, because the outlet enthalpy
    // depends on the isentropic work. This offset keeps the layout of writeResiduals_.
    const uint32_t nout = myout_->objectiveFunction()->size();
    if (flashing) {
      isentropic_->estimate(myout_->P, myout_->T);
      isentropic_->calculate(0);
    } else {
      isentropic_->objectiveFunction()->calculateResiduals(residuals, nout);
      isentropic_->calculateX(MassBalanceMode::Nx);
    }
    Tis = isentropic_->T;
    Wfis = is.mdot * is.h - Hin;
    // Losses raise the power needed for compression and lower the power gained from expansion, so
    // the efficiencies divide in one case and multiply in the other. With theta 0.8, etaM 0.8 and
    // etaE 0.5, Wfis = 800 W gives 1000, 1250 and 2500 W, while -1000 W gives -800, -640 and -320
    // W.
    if (Wfis.toDouble() > 0.0) {
      Wf = Wfis / theta;
      Wm = Wf / etaM;
      We = Wm / etaE;
    } else {
      Wf = theta * Wfis;
      Wm = etaM * Wf;
      We = etaE * Wm;
    }
    // Has to follow the assignment of We, from which the current is computed.
    calculateElectricalConsumption(level);
    duty = -Wf;
    ORVAN_LOG(4, "Setting duty = " << duty.toDouble() << " based on isentropic efficiency");
    // H is per mole and h per mass, hence the division by ndot. A duty of -2000 W at 0.5 kmol/s
    // raises H by 4000 J/kmol.
    out.H = out.H - duty / out.ndot;
    myout_->setFlash(FlashMode::PH);
    ORVAN_LOG(4, "Calculating myout_");
    if (flashing) {
      // The isentropic temperature is the starting point for this flash, as the two states share a
      // pressure and differ only by the losses.
      myout_->T = isentropic_->T;
      myout_->estimate(myout_->P, myout_->T);
      myout_->calculate(0);
    } else {
      myout_->objectiveFunction()->calculateResiduals(residuals, 0);
      myout_->calculateX(MassBalanceMode::Nx);
    }
    Phase::Mass* vapour = myout_->findPhase(PhaseIndex::vapor);
    alfa = vapour ? Value(vapour->fraction) : Value(0.0);
    T = myout_->T;
    // Inlet minus outlet, like duty: entropy flows of 100 W/K in and 104 W/K out give -4 W/K.
    deltas = Sin - out.mdot * out.s;
    setCalculated();
  } catch (Error& e) {
    e.append(function);
    throw;
  }
}
