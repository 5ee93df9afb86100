/*
 * Forms one slice of a heat exchanger from two units: COLD flashes the process liquid, and HOT
 * condenses steam against it. No stream joins the two; HOT finds its partner through the option
 * "processSide". The enclosing unit supplies the pressures, vapor fraction and tube data by
 * writing to COLD and HOT directly, so those names must stay as they are.
 */
#include "orvan/flowsheet/Zone.h"

#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"

const std::string Zone::type_{Zone::typeName};

Zone::Zone(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
           Persistent* parent, Persistent* root)
    : Model(defaults, id, store, parent, root),
      VertexBase(defaults, id, store, parent, root),
      FlowSheet(defaults, id, store, parent, root) {
  if (!store) build_(defaults);
  // Set after the streams: every external stream added raises the flowsheet's limits.
  maxNIn = 2;
  maxNOut = 2;
  inletRequired(0);
  inletRequired(1);
  registerSynonym("liquid", "in1");
  registerSynonym("mixture", "out1");
  registerSynonym("steam", "in2");
  registerSynonym("water", "out2");
}

void Zone::build_(const Orvan::Persistency::Defaults& defaults) {
  ORVAN_LOG(3, "Define unit operations");
  addUnit("FlashDrum", defaults.relay("COLD", "Cold side"));
  // A "processSide" among the zone's own options wins over "COLD".
  addUnit("HeatTransfer", defaults.relay("HOT", "Hot side")("processSide", "COLD"));
  ORVAN_LOG(3, "Define stream objects and connect");
  ORVAN_LOG(4, "Setting input streams");
  // The process stream is added before the steam on the inlet side and again on the outlet side,
  // in agreement with the synonyms for ports 1 and 2.
  addStream("StreamNrtl2LiquidSolidVapor", defaults.relay("SL", "Liquid from Stripping Section"),
            "source", "out", "COLD", "in");
  addStream("StreamIapwsVapor", defaults.relay("STMIN", "Steam"), "source", "out", "HOT", "in");
  ORVAN_LOG(4, "Setting output streams");
  addStream("StreamNrtl2LiquidSolidVapor", defaults.relay("B", "Boilup Vapor and liquids"), "COLD",
            "out", "sink", "in");
  addStream("StreamIapwsLiquid", defaults.relay("WATOU", "Condenses"), "HOT", "out", "sink", "in");
}

void Zone::setup() try {
  ORVAN_LOG(3, " entered for " << tag());
  // Goes with the values ReboilerCrossFlow writes to this unit, COLD.P and COLD.alfa.
  S("COLD.option") = "PA";
  ORVAN_LOG(4, "Calling flowsheet::setup to initialize any subflowsheet");
  FlowSheet::setup();
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

Zone::~Zone() = default;
