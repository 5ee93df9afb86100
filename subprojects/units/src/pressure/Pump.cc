#include "orvan/units/Pump.h"

#include "orvan/phases/MassMolarProperties.h"
#include "orvan/streams/Stream.h"
#include "orvan/units/InputCheck.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"

const std::string Pump::type_{Pump::typeName};

Pump::Pump(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
           Persistent* parent, Persistent* root)
    : Model(defaults, id, store, parent, root),
      VertexBase(defaults, id, store, parent, root),
      ElectricalConsumption(defaults, id, store, parent, root),
      FlashDrum(defaults, id, store, parent, root),
      etaM("etaM", "Mechanical efficiency", 0.9, "", nullptr),
      etaE("etaE", "Electrical efficiency", 0.9, "", nullptr),
      rho("rho", "Fluid density", 0.0, "kg/m3", nullptr),
      Wf("Wf", "Fluid power", 0.0, "W", nullptr),
      Wm("Wm", "Shaft power", 0.0, "W", nullptr),
      cr("cr", "Compression ratio", 1.0, "", nullptr) {
  try {
    for (Quantity* q : {&etaM, &etaE, &rho, &Wf, &Wm, &cr}) addVariable(*q);
    // Replaces the icon the flash-drum part set.
    setIcon("Pump", 80, 85);
  } catch (Error& e) {
    e.append(
        "Pump::Pump(Orvan::Persistency::Defaults, uint32_t, Persistency*, Persistent*, "
        "Persistent*)");
    throw;
  }
}

Pump::~Pump() = default;

void Pump::calculate(int level) { go(Calculatable::sequential, level); }

// The outlet is bound by setup_of and initializeNonPersistents, not here.
void Pump::setup() {
  ElectricalConsumption::setup();
  etaE.setInput();
  etaM.setInput();
  rho.setOutput();
  We.unSetInput();
  We.setOutput();
  Wm.setOutput();
  Wf.setOutput();
}

void Pump::go(Calculatable::SolutionMode mode, int level) {
  const char* function = "virtual void Pump::go(Calculatable::SolutionMode, int)";
  try {
    ORVAN_LOG(3, "Entered for " << fullTag());
    FlashDrum::go(mode, level);
    // A refused input changed nothing: there is no new state to power.
    if (refused_) return;
    // No inlet: the drum recorded why, and there is no mixed feed to power.
    if (nIn.value <= 0 || myout_ == nullptr || myout_Tphase_MNP == nullptr) {
      setCalculated();
      return;
    }
    const Phase::MassMolarProperties& out = *myout_Tphase_MNP;
    rho = out.rho;
    // The mixed inlet's own flow: the balance variable would lag one calculation.
    if (pin.mdot.toDouble() > 0.0 && myout_->Tphase->totalFlow().toDouble() > 0.0) {
      Wf = deltaP * pin.mdot / rho;
      Wm = Wf / etaM;
      We = Wm / etaE;
    } else {
      static const Value noPower(0.0, "W");  // built once
      Wf = noPower;
      Wm = noPower;
      We = noPower;
    }
    cr = myout_->P / deltaPMax;
    calculateElectricalConsumption(0);
    setCalculated();
    ORVAN_LOG(4, "Done");
  } catch (Error& e) {
    e.append(function);
    throw;
  }
}

Value Pump::energyBalance() const { return heatTaken(); }

void Pump::checkInputs_(InputCheck& check) const {
  FlashDrum::checkInputs_(check);
  // Above one the pump would give the fluid more than its shaft.
  check(etaM, inputcheck::efficiency);
  check(etaE, inputcheck::efficiency);
}
