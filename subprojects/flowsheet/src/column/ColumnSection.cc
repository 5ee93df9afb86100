/*
 * Models a column section as a cascade of adiabatic equilibrium stages and condenses its end
 * streams into gas and liquid flows, densities, surface tensions and viscosities at top and
 * bottom. The stage specification is fixed in setup, the pressures are spread by
 * setPressureProfile, and post checks the duties once the cascade has done its own post. The end
 * properties are read from the streams as they stand, so calculateProperties belongs after a
 * solve. The sieve tray rating then averages the top and bottom values left in these outputs.
 */
#include "orvan/flowsheet/ColumnSection.h"

#include <cmath>
#include <sstream>

#include "orvan/persistency/MyCast.h"
#include "orvan/phases/MassMolarProperties.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"

const std::string ColumnSection::type_{ColumnSection::typeName};

namespace {

// The cascade's options: the creator's, with the section's shape where the creator is silent.
Orvan::Persistency::Defaults sectionOptions(const Orvan::Persistency::Defaults& defaults) {
  Orvan::Persistency::Defaults options = defaults.relay("", "");
  options("nStreams", 2)("option[0]", "bottomtop")("referenceStream", 1);
  return options;
}

// The liquid phase of a stream: "Lphase", else "Xphase" (a stream with solids), else the
// total phase.
const Phase::MassMolarProperties* liquidOf(const Object& stream, const char* function) {
  const char* tag = stream.existsChild("Lphase")   ? "Lphase"
                    : stream.existsChild("Xphase") ? "Xphase"
                                                   : "Tphase";
  return my_cast_const<const Phase::MassMolarProperties*>(&stream.at(tag), function);
}

const Phase::MassMolarProperties* totalOf(const Object& stream, const char* function) {
  return my_cast_const<const Phase::MassMolarProperties*>(&stream.at("Tphase"), function);
}

}  // namespace

// The options completed by sectionOptions go to MultiStage alone; Model and VertexBase get the
// creator's defaults unchanged.
ColumnSection::ColumnSection(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                             Persistent* parent, Persistent* root)
    : Model(defaults, id, store, parent, root),
      VertexBase(defaults, id, store, parent, root),
      MultiStage(sectionOptions(defaults), id, store, parent, root),
      Gtop("Gtop", "Gas flow, top", 0.0, "kg/s", nullptr),
      Gbtm("Gbtm", "Gas flow, bottom", 0.0, "kg/s", nullptr),
      Ltop("Ltop", "Liquid flow, top", 0.0, "kg/s", nullptr),
      Lbtm("Lbtm", "Liquid flow, bottom", 0.0, "kg/s", nullptr),
      rhoGtop("rhoGtop", "Gas density, top", 0.0, "kg/m3", nullptr),
      rhoGbtm("rhoGbtm", "Gas density, bottom", 0.0, "kg/m3", nullptr),
      rhoLtop("rhoLtop", "Liquid density, top", 0.0, "kg/m3", nullptr),
      rhoLbtm("rhoLbtm", "Liquid density, bottom", 0.0, "kg/m3", nullptr),
      sigmaTop("sigmaTop", "Surface tension, top", 0.0, "N/m", nullptr),
      sigmaBtm("sigmaBtm", "Surface tension, bottom", 0.0, "N/m", nullptr),
      etaGtop("etaGtop", "Gas viscosity, top", 0.0, "Pa*s", nullptr),
      etaGbtm("etaGbtm", "Gas viscosity, bottom", 0.0, "Pa*s", nullptr),
      etaLtop("etaLtop", "Liquid viscosity, top", 0.0, "Pa*s", nullptr),
      etaLbtm("etaLbtm", "Liquid viscosity, bottom", 0.0, "Pa*s", nullptr) {
  ORVAN_LOG(
      3, "Entered with " << id << " and options = " << [&] {
        std::ostringstream out;
        defaults.print_(out);
        return out.str();
      }());
  // These are results written by calculateProperties, so each is registered and marked as output.
  // A new end property has to join this list as well as the initialisers.
  for (Quantity* q : {&Gtop, &Gbtm, &Ltop, &Lbtm, &rhoGtop, &rhoGbtm, &rhoLtop, &rhoLbtm, &sigmaTop,
                      &sigmaBtm, &etaGtop, &etaGbtm, &etaLtop, &etaLbtm}) {
    addVariable(*q);
    q->setOutput();
  }
  ORVAN_LOG(4, "Done");
}

ColumnSection::~ColumnSection() = default;

void ColumnSection::setup() {
  ORVAN_LOG(3, "Entered for " << tag());
  // The base goes first so that the stage specification below has the last word.
  MultiStage::setup();
  for (int i = 0; i < nStage.value; ++i) {
    Object& stage = at(stagename(i));
    // Pressure and duty are the specification, and a zero duty makes the stage adiabatic. The
    // pressure itself is not set here but by setPressureProfile.
    stage.S("option") = "PH";
    stage.Q("duty").set(0.0, "W");
  }
  ORVAN_LOG(4, "Done");
}

void ColumnSection::post(Calculatable::SolutionMode mode, int level) {
  try {
    ORVAN_LOG(3, "Entered for " << fullTag());
    MultiStage::post(mode, level);
    // The stages were specified with zero duty, so a large one means that a stage did not close
    // its heat balance. The sign does not matter: -1500 fails as 1500 does, while exactly 1000
    // passes.
    for (int i = 0; i < nStage.value; ++i)
      if (std::fabs(at(stagename(i)).Q("duty").toDouble()) > 1000.0)
        setError("non-adiabatic equilibrium stage");
  } catch (Error& e) {
    e.append(__PRETTY_FUNCTION__);
    throw;
  }
}

// The step is the rise from one stage to the next, not the drop over the section. With top 100000
// Pa and step 500 Pa, three stages get 100000, 100500 and 101000 Pa, stage 0 being the top.
void ColumnSection::setPressureProfile(Value top, Value step) {
  try {
    ORVAN_LOG(3, "Entered for " << fullTag());
    for (int i = 0; i < nStage.value; ++i)
      at(stagename(i)).Q("P") = top + step * static_cast<double>(i);
    ORVAN_LOG(4, "Done");
  } catch (Error& e) {
    e.append(__PRETTY_FUNCTION__);
    throw;
  }
}

void ColumnSection::calculateProperties() {
  static const char* const function = "void ColumnSection::calculateProperties()";
  try {
    ORVAN_LOG(3, "Entered for " << fullTag());
    const Object& top = at(streamname(0, 0));
    // Needs at least one stage, or the index becomes -1.
    const Object& bottom = at(streamname(1, nStage.value - 1));
    const Object& feedGas = at("FA");
    const Object& feedLiquid = at("FB");
    Gtop = top.Q("Tphase.mdot");
    // Gas rises and liquid falls, so the gas at the bottom is the feed FA and the liquid at the
    // top is the feed FB. Only the other two ends come from the stages.
    Gbtm = feedGas.Q("Tphase.mdot");
    Ltop = feedLiquid.Q("Tphase.mdot");
    Lbtm = bottom.Q("Tphase.mdot");
    rhoGtop = top.Q("Tphase.rho");
    rhoGbtm = feedGas.Q("Tphase.rho");
    // Liquid flow and density are those of the whole stream, solids included, whereas surface
    // tension and viscosity below come from the phase that liquidOf picks.
    rhoLtop = feedLiquid.Q("Tphase.rho");
    rhoLbtm = bottom.Q("Tphase.rho");
    const Phase::MassMolarProperties* lt = liquidOf(feedLiquid, function);
    sigmaTop = lt->sigma(feedLiquid.Q("P"), feedLiquid.Q("T"));
    etaLtop = lt->mu(feedLiquid.Q("P"), feedLiquid.Q("T"));
    const Phase::MassMolarProperties* lb = liquidOf(bottom, function);
    sigmaBtm = lb->sigma(bottom.Q("P"), bottom.Q("T"));
    etaLbtm = lb->mu(bottom.Q("P"), bottom.Q("T"));
    etaGtop = totalOf(top, function)->mu(top.Q("P"), top.Q("T"));
    etaGbtm = totalOf(feedGas, function)->mu(feedGas.Q("P"), feedGas.Q("T"));
    ORVAN_LOG(4, "Done");
  } catch (Error& e) {
    e.append(function);
    throw;
  }
}
