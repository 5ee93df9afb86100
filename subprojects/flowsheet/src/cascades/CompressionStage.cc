/*
 * Models one compression stage as a small flowsheet: gas from the source passes through compressor
 * "C" into the cooler "COOL", whose vapour and condensate go to the sink. The children are built
 * only without a store. The multi-stage compressor reaches into both units by tag, so these tags
 * are part of the interface.
 */
#include "orvan/flowsheet/CompressionStage.h"

#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"

const std::string CompressionStage::type_{CompressionStage::typeName};

CompressionStage::CompressionStage(Orvan::Persistency::Defaults defaults, uint32_t id,
                                   Persistency* store, Persistent* parent, Persistent* root)
    : Model(defaults, id, store, parent, root),
      VertexBase(defaults, id, store, parent, root),
      FlowSheet(defaults, id, store, parent, root) {
  try {
    ORVAN_LOG(3, "Entered");
    if (!store) build_(defaults);
    // Set after the streams: every external stream added raises the flowsheet's limits.
    maxNIn = 1;
    maxNOut = 2;
    inletRequired(0);
  } catch (Error& e) {
    e.append(__PRETTY_FUNCTION__);
    throw;
  }
}

void CompressionStage::build_(const Orvan::Persistency::Defaults& defaults) {
  ORVAN_LOG(3, "Define unit operations");
  // Both units have to exist before the streams, which name their end units by tag.
  addUnit("Compressor", defaults.relay("C", "Compressor"));
  addUnit("FlashDegasser<StreamIdealLiquidVapor>", defaults.relay("COOL", "Intercooler"));
  ORVAN_LOG(3, "Define stream objects and connect");
  addStream("StreamVapor", defaults.relay("S03", "Compressed mixture"), "C", "out", "COOL", "in");
  ORVAN_LOG(4, "Setting input streams");
  addStream("StreamVapor", defaults.relay("S02", "Low pressure gas inlet"), "source", "out", "C",
            "in");
  ORVAN_LOG(4, "Setting output streams");
  addStream("StreamVapor", defaults.relay("S04", "Compressed gas outlet"), "COOL", "vapor", "sink",
            "in");
  // The second stream to the sink, which accounts for the outlet limit of 2 set after building.
  addStream("StreamLiquid", defaults.relay("S05", "Condensate outlet"), "COOL", "condensate",
            "sink", "in");
}

CompressionStage::~CompressionStage() = default;
