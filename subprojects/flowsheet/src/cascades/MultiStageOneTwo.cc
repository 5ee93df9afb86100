#include "orvan/flowsheet/MultiStageOneTwo.h"

#include <iostream>
#include <sstream>

#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"
#include "orvan/utility/TextUtilities.h"

const std::string MultiStageOneTwo::type_{MultiStageOneTwo::typeName};

MultiStageOneTwo::MultiStageOneTwo(Orvan::Persistency::Defaults defaults, uint32_t id,
                                   Persistency* store, Persistent* parent, Persistent* root)
    : Model(defaults, id, store, parent, root),
      VertexBase(defaults, id, store, parent, root),
      FlowSheet(defaults, id, store, parent, root),
      nStage("nStage", "Number of stages", 0, nullptr),
      pressureoption("pressureoption", "Mechanical equilibrium setting equilibrium or separate",
                     "equilibrium", nullptr),
      typeT("typeT", "the type of the model which sits on the Vertexes", "", nullptr),
      typeU("typeU", "the type of the model which sits on the inflow outflow Edges", "", nullptr),
      typeV("typeV", "the type of the model which sits on the outflow only Edges", "", nullptr) {
  ORVAN_LOG(
      3, "Entered for " << tag() << " with options = " << [&] {
        std::ostringstream out;
        defaults.print_(out);
        return out.str();
      }());
  setIcon("MultiStage", 80, 20);
  nStage = retrieveInteger(defaults, id, store, "nStage", 0, 2147483647, 1);
  typeT = retrieveString(defaults, id, store, "typeT", "CompressionStage");
  typeU = retrieveString(defaults, id, store, "typeU", "StreamVapor");
  typeV = retrieveString(defaults, id, store, "typeV", "StreamLiquid");
  addVariable(nStage);
  addVectorVariable(deltaP, "deltaP", "Pressure difference", 2, Value(0.0, "Pa"));
  addVariable(pressureoption);
  addVariable(typeT);
  addVariable(typeU);
  addVariable(typeV);
  if (!store) build_(defaults);
  // Set after the streams: every external stream added raises the flowsheet's limits.
  maxNIn = 1;
  maxNOut = 2;
  inletRequired(0);
}

void MultiStageOneTwo::build_(const Orvan::Persistency::Defaults& defaults) {
  const int n = nStage.value;
  ORVAN_LOG(3, "Define unit operations");
  for (int i = 0; i < n; ++i) {
    ORVAN_LOG(4, "Defining stage " << stagename(i));
    addUnit(typeT.value, defaults.relay(stagename(i), "Stage " + std::to_string(i)));
  }
  addUnit("Mixer", defaults.relay("MIX", "Mix crossflow streams"));
  ORVAN_LOG(3, "Define stream objects and connect");
  for (int i = 0; i < n; ++i) {
    if (i < n - 1) {
      ORVAN_LOG(4, "Connecting stream " << streamname(0, i) << " from " << stagename(i) << " to "
                                        << stagename(i + 1));
      addStream(typeU.value,
                defaults.relay(streamname(0, i), "stream from stage " + std::to_string(i) +
                                                     " to stage " + std::to_string(i + 1)),
                stagename(i), "out1", stagename(i + 1), "in1");
    }
    ORVAN_LOG(4, "Connecting crossflow stream " << streamname(1, i) << " from " << stagename(i)
                                                << " to MIX");
    addStream(typeV.value,
              defaults.relay(streamname(1, i), "crossflow stream from stage " + std::to_string(i)),
              stagename(i), "out2", "MIX", "in");
  }
  ORVAN_LOG(4, "Setting input stream");
  addStream(typeU.value, defaults.relay("FEED", "feed to stage 0"), "source", "out", stagename(0),
            "in1");
  ORVAN_LOG(4, "Setting output streams");
  addStream(typeU.value, defaults.relay("OUT1", "product from stage " + std::to_string(n - 1)),
            stagename(n - 1), "out1", "sink", "in");
  addStream(typeV.value, defaults.relay("OUT2", "crossflow product"), "MIX", "out", "sink", "in");
}

MultiStageOneTwo::~MultiStageOneTwo() { ORVAN_LOG(3, "Entered"); }

std::string MultiStageOneTwo::stagename(int i) const { return "S[" + std::to_string(i) + "]"; }

std::string MultiStageOneTwo::streamname(int k, int i) const {
  return itoalpha(k) + "[" + std::to_string(i) + "]";
}

void MultiStageOneTwo::makeUserEquations(std::list<Assignment*>::iterator&) {}

int MultiStageOneTwo::sequential() {
  std::cout << "MultiStageOneTwo::sequential = " << 3 << std::endl;
  return 3;
}

void MultiStageOneTwo::setup() {
  try {
    ORVAN_LOG(3, "Entered for " << fullTag());
    ORVAN_LOG(2, "Output graph in AT&T DOT format");
    const std::string file = tag() + "_Q1.dot";
    try {
      printDot(file.c_str(), static_cast<int>(parentId()));
    } catch (ErrorRunTime& e) {
      // The drawing is a diagnostic: the set-up goes on without it.
      ORVAN_LOG(1, "can not write " << file << ": " << e.what());
    }
    ORVAN_LOG(4, "Calling flowsheet::setup to initialize any subflowsheet");
    FlowSheet::setup();
  } catch (Error& e) {
    e.append(__PRETTY_FUNCTION__);
    throw;
  }
}
