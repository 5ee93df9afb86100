/*
 * Builds a cascade of identical units joined by couples of streams, each couple running either up
 * or down the stage numbers, and prepares it for calculation in sequence. The constructor checks
 * the options, then creates units, inner streams and finally feeds and products. If the graph is
 * cyclic, setup cuts the inner streams that run against the reference couple, and pre gives the
 * cut copies a first estimate from their feeds. Construction, cutting and estimating must agree on
 * stream names, which streamname defines, while cutCouples_ gives setup and pre the same
 * selection.
 */
#include "orvan/flowsheet/MultiStage.h"

#include <algorithm>
#include <sstream>
#include <string>

#include "composites/CompositeInputs.h"
#include "orvan/persistency/MyCast.h"
#include "orvan/streams/Stream.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"
#include "orvan/utility/TextUtilities.h"

const std::string MultiStage::type_{MultiStage::typeName};

namespace {
// Text kept by hand for errors raised during construction; it does not follow a change of the
// constructor's signature.
const char* const constructorName =
    "MultiStage::MultiStage(Orvan::Persistency::Defaults, uint32_t, Persistency*, Persistent*, "
    "Persistent*)";
const std::string topbottom = "topbottom";
const std::string bottomtop = "bottomtop";

// Forms the tag of an indexed item: "S" and 2 give "S[2]".
std::string indexed(const std::string& name, int i) { return name + "[" + std::to_string(i) + "]"; }
}  // namespace

MultiStage::MultiStage(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                       Persistent* parent, Persistent* root)
    : Model(defaults, id, store, parent, root),
      VertexBase(defaults, id, store, parent, root),
      FlowSheet(defaults, id, store, parent, root),
      nStage("nStage", "Number of stages", 0, nullptr),
      nStreams("nStreams", "Number of stream couples connected", 0, nullptr),
      referenceStream("referenceStream", "Reference stream will not be cut", -1, nullptr),
      pressureoption("pressureoption", "Mechanical equilibrium setting equilibrium or separate",
                     "equilibrium", nullptr),
      typeT("typeT", "the type of the model which sits on the Vertexes", "", nullptr),
      typeU("typeU", "the type of the model which sits on the top bottom Edges", "", nullptr),
      typeV("typeV", "the type of the model which sits on the bottom top Edges", "", nullptr) {
  ORVAN_LOG(
      3, "Entered for " << tag() << " with options = " << [&] {
        std::ostringstream out;
        defaults.print_(out);
        return out.str();
      }());
  // The three numbers are lowest value, highest value and default, so nStreams may run from 0 to
  // 18 and is 2 if nothing is given.
  nStage = retrieveInteger(defaults, id, store, "nStage", 0, 2147483647, 1);
  nStreams = retrieveInteger(defaults, id, store, "nStreams", 0, 18, 2);
  referenceStream = retrieveInteger(defaults, id, store, "referenceStream", -1, 2147483647, 0);
  // Set-up and the first pass compare every couple with the reference couple: one that does
  // not exist is refused before anything is built.
  if (referenceStream.value >= nStreams.value)
    throw ErrorRunTime(constructorName, "referenceStream " + std::to_string(referenceStream.value) +
                                            " must be smaller than nStreams " +
                                            std::to_string(nStreams.value));
  typeT = retrieveString(defaults, id, store, "typeT", "FlashDegasser<StreamIdealLiquidVapor>");
  typeU = retrieveString(defaults, id, store, "typeU", "StreamIdealLiquidVapor");
  typeV = retrieveString(defaults, id, store, "typeV", "StreamLiquid");

  const auto couples = static_cast<uint32_t>(nStreams.value);
  addVariable(nStage);
  addVariable(nStreams);
  addVariable(referenceStream);
  // This vector and the next hold one element per couple and share the index j used throughout. A
  // couple whose direction is not given stays "topbottom".
  addVectorVariable(deltaP, "deltaP", "Pressure difference", couples, Value(0.0, "Pa"));
  addVectorVariable(option, "option", "topbottom or bottomtop", couples, topbottom);
  addVariable(pressureoption);
  addVariable(typeT);
  addVariable(typeU);
  addVariable(typeV);
  // A restored cascade has its children already; its values are read after construction.
  if (store) return;

  for (int j = 0; j < nStreams.value; ++j) {
    const std::string key = indexed("option", j);
    ORVAN_LOG(4, "Looking for " << key);
    if (defaults.ssCheck(key)) {
      ORVAN_LOG(4, key << " = " << defaults.ss(key));
      option[static_cast<std::size_t>(j)] = defaults.ss(key);
    }
  }
  // Every direction is checked before the first child, so a refused cascade leaves nothing.
  for (int j = 0; j < nStreams.value; ++j) bottomTop_(j, constructorName);

  const int n = nStage.value;
  ORVAN_LOG(3, "Define unit operations");
  for (int i = 0; i < n; ++i)
    addUnit(typeT.value, defaults.relay(stagename(i), "Stage " + std::to_string(i)));

  ORVAN_LOG(3, "Define stream objects and connect");
  // Creates only the streams between neighbouring stages; the end stage of each direction is
  // skipped because its outlet is the product, added further down. With three stages, a topbottom
  // couple of letter X yields X[0] and X[1], and a bottomtop couple of letter Y yields Y[1] and
  // Y[2]. The index is that of the stage the stream leaves.
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < nStreams.value; ++j) {
      // Couples count from 0 but ports from 1, so couple 0 uses the first inlet and outlet.
      const std::string in = portInlet(j + 1);
      const std::string out = portOutlet(j + 1);
      const std::string from = std::to_string(i);
      if (!bottomTop_(j, constructorName)) {
        if (i == n - 1) continue;
        ORVAN_LOG(
            4, "Connecting stream " << j << " from " << stagename(i) << " to " << stagename(i + 1));
        addStream(typeU.value,
                  defaults.relay(streamname(j, i), "TB stream from stage " + from + " to stage " +
                                                       std::to_string(i + 1)),
                  stagename(i), out, stagename(i + 1), in);
      } else {
        if (i == 0) continue;
        ORVAN_LOG(
            4, "Connecting stream " << j << " from " << stagename(i) << " to " << stagename(i - 1));
        addStream(typeV.value,
                  defaults.relay(streamname(j, i), "BT stream from stage " + from + " to stage " +
                                                       std::to_string(i - 1)),
                  stagename(i), out, stagename(i - 1), in);
      }
    }
  }
  const std::string last = std::to_string(n - 1);
  // Closes both ends of each couple. A topbottom feed enters stage 0 and its product leaves the
  // last stage; bottomtop is the reverse. The product's bare letter must match what streamname
  // returns for the end stage, and pre finds the feed by its "F" prefix.
  for (int j = 0; j < nStreams.value; ++j) {
    const std::string letter = itoalpha(j);
    const std::string in = portInlet(j + 1);
    const std::string out = portOutlet(j + 1);
    if (!bottomTop_(j, constructorName)) {
      addStream(typeU.value, defaults.relay("F" + letter, "TB feed to stage 00"), "source", "out",
                stagename(0), in);
      addStream(typeU.value, defaults.relay(letter, "TB product from stage " + last),
                stagename(n - 1), out, "sink", "in");
    } else {
      addStream(typeV.value, defaults.relay(letter, "BT product from stage 00"), stagename(0), out,
                "sink", "in");
      addStream(typeV.value, defaults.relay("F" + letter, "BT feed to stage " + last), "source",
                "out", stagename(n - 1), in);
    }
  }
}

MultiStage::~MultiStage() { ORVAN_LOG(3, "Entered"); }

std::string MultiStage::stagename(int i) const { return indexed("S", i); }

// Names the stream of couple j that leaves stage i. The end stage in running direction, 0 for
// bottomtop and nStage - 1 for topbottom, gives the bare letter of the product. With three stages,
// topbottom letter X gives X[0], X[1], X and bottomtop letter Y gives Y, Y[1], Y[2].
std::string MultiStage::streamname(int j, int i) const {
  static const char* const function = "std::string MultiStage::streamname(int, int) const";
  if (j < 0 || static_cast<std::size_t>(j) >= option.size())
    throw ErrorRunTime(function, "no stream couple " + std::to_string(j));
  const bool bt = option[static_cast<std::size_t>(j)].value == bottomtop;
  const int lastStage = bt ? 0 : nStage.value - 1;
  const std::string letter = itoalpha(j);
  return i == lastStage ? letter : indexed(letter, i);
}

// pre looks up the copy of a cut stream under this name, so the suffix has to match the name the
// cut gives that copy.
std::string MultiStage::cutstreamname(int j, int i) const { return streamname(j, i) + "bis"; }

// Only the two exact spellings pass; any other text throws under the caller's function name. The
// test is repeated at each use because a restored cascade receives its options after construction,
// beyond the constructor's check.
bool MultiStage::bottomTop_(int j, const char* function) const {
  const std::string& value = option[static_cast<std::size_t>(j)].value;
  if (value == topbottom) return false;
  if (value == bottomtop) return true;
  throw ErrorBrowsing(function, tag(), indexed("option", j), value);
}

// Lists, as couple and stage, every inner stream whose couple runs against the reference couple.
// Without these, the remaining inner streams all run one way and form no loop between stages. With
// three stages, a topbottom reference and couple 1 bottomtop, the result is (1,1) and (1,2); stage
// 0 is absent because its stream is the product.
std::vector<std::pair<int, int>> MultiStage::cutCouples_(const char* function) const {
  std::vector<std::pair<int, int>> cuts;
  const std::string& reference = option[static_cast<std::size_t>(referenceStream.value)].value;
  for (int i = 0; i < nStage.value; ++i)
    for (int j = 0; j < nStreams.value; ++j) {
      if (option[static_cast<std::size_t>(j)].value == reference) continue;
      const bool bt = bottomTop_(j, function);
      if (bt ? i > 0 : i < nStage.value - 1) cuts.emplace_back(j, i);
    }
  return cuts;
}

// Only ErrorRunTime is absorbed here; other errors still reach setup and stop it.
void MultiStage::printDotLogged_(const std::string& fileName) {
  try {
    printDot(fileName.c_str(), static_cast<int>(parentId()));
  } catch (ErrorRunTime& e) {
    // The drawing is a diagnostic: the set-up goes on without it.
    ORVAN_LOG(1, "can not write " << fileName << ": " << e.what());
  }
}

void MultiStage::setup() {
  try {
    ORVAN_LOG(3, "Entered for " << fullTag());
    ORVAN_LOG(4, "Defining cut streams");
    // Cuts are made only while the graph is cyclic, so a set-up that finds them already in place
    // does not cut the same streams again.
    if (isDag()) {
      restoreCuts();
    } else {
      ORVAN_LOG(2, "Output graph in AT&T DOT format before cuts");
      printDotLogged_(tag() + "_Q1.dot");
      ORVAN_LOG(4, "Cutting cut streams with referenceStream = " << referenceStream.value);
      for (const auto& [j, i] : cutCouples_(__PRETTY_FUNCTION__)) addCut(streamname(j, i));
      ORVAN_LOG(2, "Output graph in AT&T DOT format after cuts");
      printDotLogged_(tag() + "_Q2.dot");
    }
    ORVAN_LOG(4, "Calling flowsheet::setup to initialize any subflowsheet");
    // Comes after the cuts so that the children are set up on the final topology.
    FlowSheet::setup();
  } catch (Error& e) {
    e.append(__PRETTY_FUNCTION__);
    throw;
  }
}

// A pressure difference may be zero or have either sign, so finiteness is the only demand.
void MultiStage::checkInputs_(InputCheck& check) {
  for (const Quantity& d : deltaP) check(d.tag(), d, inputcheck::finite);
}

void MultiStage::go(Calculatable::SolutionMode mode, int level) {
  if (CompositeInputs::accepted(*this, [this](InputCheck& c) { checkInputs_(c); }))
    FlowSheet::go(mode, level);
}

void MultiStage::pre(Calculatable::SolutionMode mode, int) {
  try {
    ORVAN_LOG(3, "Entered for " << fullTag());
    CompositeInputs check(*this, __PRETTY_FUNCTION__);
    checkInputs_(check);
    check.done();
    // The check above runs in every mode, but the estimates are written only for the first
    // sequential pass. Writing them again would replace the values the cut streams had reached.
    if (mode != Calculatable::sequential || !isPristine()) return;
    ORVAN_LOG(4, "Initializing cut streams");
    // Held as a double so that i / n below is not an integer division, which would give 0 for
    // every stage.
    const double n = nStage.value;
    for (const auto& [j, i] : cutCouples_(__PRETTY_FUNCTION__)) {
      Stream* feed = my_cast<Stream*>(&at("F" + itoalpha(j)), __PRETTY_FUNCTION__);
      Stream* copy = my_cast<Stream*>(&at(cutstreamname(j, i)), __PRETTY_FUNCTION__);
      *copy = *feed;
      // Must follow the assignment, which would otherwise overwrite the pressure. The shift is the
      // share i / n of the couple's deltaP: with four stages, stage 2 and -1000 Pa, it is -500 Pa.
      copy->Q("P") += deltaP[static_cast<std::size_t>(j)] * (i / n);
    }
  } catch (Error& e) {
    e.append(__PRETTY_FUNCTION__);
    throw;
  }
}

void MultiStage::post(Calculatable::SolutionMode, int) {
  try {
    ORVAN_LOG(3, "Entered for " << fullTag());
    setCalculated();
  } catch (Error& e) {
    e.append(__PRETTY_FUNCTION__);
    throw;
  }
}

// Leaves the iterator where it is: the cascade contributes no equations of its own.
void MultiStage::makeUserEquations(std::list<Assignment*>::iterator&) {}

// Grows with the cascade but does not fall below 10: 3 stages give 10, 8 stages give 16.
int MultiStage::sequential() { return std::max(2 * I("nStage"), 10); }
