#pragma once
// What every case-study plant of the kernel shares, written once as free functions that
// the plants call from their own constructors and hooks (a plant derives from Model
// (virtual) and FlowSheet only; nothing derives from a plant).
//
// A plant's life, and where each function belongs:
//   constructor  ORVAN_LOG(3, "Entered"); addTypeOption (plants with a configurable
//                module); addComponentVectors; addQuantities; flagOutputs; return when
//                restored from a store (its children come back from there);
//                requireMembraneOption on the type option; ORVAN_LOG(3, "Define unit
//                operations"); addUnits; ORVAN_LOG(3, "Define stream objects and connect");
//                addStreams.
//   setup()      setInputs, setFeed, completeFlows, FlowSheet::addCut and FlowSheet::setup,
//                in the plant's own order, with its level-4 lines.
//   putOwnStarts()  (a plant with torn recycles or equations) putOwnStarts, or putStarts
//                alone, from the same guesses and constants its setup gives.
//   post()       ORVAN_LOG(3, "Entered for " << fullTag()); reportComponents (recovery and
//                purity of every component, the purity checked); reportPower;
//                ORVAN_LOG(4, "Done").
//   makeUserEquations()  ORVAN_LOG_ADJ(3, -1, "Entered for " << tag()) (three asterisks,
//                written from a verbosity sum of 4); one equate per equation.
//   sequential() ORVAN_LOG(3, "Entered for " << fullTag()); return sequentialPasses(*this).
// Every one of these runs inside the plant's error trail (a function-try-block appending
// the plant's function text). The log lines stay in the plant so that they carry its
// function's name.
#include <cstdint>
#include <initializer_list>
#include <list>
#include <string>
#include <utility>
#include <vector>

#include "orvan/persistency/Defaults.h"
#include "orvan/persistency/Quantity.h"
#include "orvan/persistency/String.h"
#include "orvan/value/Value.h"

class Assignment;
class FlowSheet;
class Model;
class Persistency;

namespace Orvan::Kernel::casestudy {

// ---- construction ----

// Registers the option variable and then reads it: the stored value, else the option of
// that name in defaults; an empty text gives fallback.
void addTypeOption(Model& sheet, String& option, const Orvan::Persistency::Defaults& defaults,
                   uint32_t id, ::Persistency* store, const std::string& fallback);

// Fills and registers per-component vectors, in the order given: element i tagged
// "<tag>[i]", described "<description> of <component i>", dimensionless 1.
struct ComponentVector {
  std::vector<Quantity>* vector;
  const char* tag;
  const char* description = nullptr;  // null: the tag
};
void addComponentVectors(Model& sheet, std::initializer_list<ComponentVector> vectors);

// Registers scalar variables in the order given.
void addQuantities(Model& sheet, std::initializer_list<Quantity*> quantities);

// Marks the report as outputs: for each component index i, element i of every vector in
// the order given; then the scalars in their order.
void flagOutputs(std::initializer_list<std::vector<Quantity>*> vectors,
                 std::initializer_list<Quantity*> scalars);

// A unit of the plant: added as addUnit(type, defaults.relay(tag, description)) with the
// integer options added to the relayed options. An option the plant's own options already
// carry wins, since the first value given for a name is kept.
struct UnitRow {
  const char* tag;
  const char* description;
  std::string type;
  std::vector<std::pair<const char*, int>> integers{};
};
void addUnits(FlowSheet& sheet, const Orvan::Persistency::Defaults& defaults,
              std::initializer_list<UnitRow> units);

// A stream of the plant, created and attached in the order given: a port "in" or "out"
// without a number is the next free one of that vertex, so the order is part of the
// wiring. Feeds leave "source" at "out", products enter "sink" at "in".
struct StreamRow {
  const char* tag;
  const char* description;
  const char* type;
  const char* from;
  const char* fromPort;
  const char* to;
  const char* toPort;
};
void addStreams(FlowSheet& sheet, const Orvan::Persistency::Defaults& defaults,
                std::initializer_list<StreamRow> streams);

// ---- set-up ----

// An input: the quantity at path (element index of a vector when index >= 0) set to value
// in unit ("" dimensionless), which marks it as an input.
struct Input {
  const char* path;
  double value;
  const char* unit = "";
  int index = -1;
};
void setInputs(FlowSheet& sheet, const std::vector<Input>& inputs);

// A stream's state given as total flow and mole fractions ("Nx"): pressure, temperature,
// molar flow, then the composition cleared and the named fractions set; the fractions not
// named stay 0. function names the caller in the error of a child that is not a stream.
struct FeedState {
  double P;     // bar
  double T;     // K
  double ndot;  // kmol/s
  std::vector<std::pair<const char*, double>> x;
};
void setFeed(FlowSheet& sheet, const std::string& tag, const FeedState& state,
             const char* function);

// Calculates the stream's total phase once, filling its component flows from flow and
// fractions: the estimate a torn or sweep stream starts from.
void completeFlows(FlowSheet& sheet, const std::string& tag, const char* function);

// ---- starts ----
// What a plant starts each calculation from that is neither an input nor calculated before it
// is read: constants of the plant's type, which its setup gives as well and its
// Orvan::Multistage::OwnStarts puts back.

// The starts of values the plant's equations set: the quantity at each path takes value in
// unit as its start, as its setup gives it; its flags are kept, and a value the user set
// stays the user's.
void putStarts(FlowSheet& sheet, const std::vector<Input>& starts);

// A torn recycle and its first guess: guess gives the stream it names the plant's first guess
// (the plant's setup calls it for tag before tearing it).
struct TornGuess {
  const char* tag;
  void (*guess)(FlowSheet& sheet, const std::string& stream);
};

// A plant's own starts (Orvan::Multistage::OwnStarts): each torn recycle's copy tag + "bis"
// at its first guess as a new plant's tear leaves it (flashed there, none of its values an
// input), then putStarts. function names the caller in the error of a child that is not a
// stream.
void putOwnStarts(FlowSheet& sheet, const std::vector<TornGuess>& recycles,
                  const std::vector<Input>& starts, const char* function);

// ---- report ----

// For each component i: recovery[i] = product flow of i / feed flow of i (a Value
// quotient; NaN where the feed carries none of i, nothing recorded), or one minus it when
// complement; purity[i] = the product's mole fraction of i (NaN where the product has no
// flow), then checkPurity. ErrorRunTime, nothing written, when either vector has fewer
// elements than the component list.
struct ProductStreams {
  std::string feed;
  std::string product;
  bool complement = false;
};
void reportComponents(FlowSheet& sheet, const ProductStreams& streams,
                      std::vector<Quantity>& recovery, std::vector<Quantity>& purity);

// Records (Model::setError) "negative purity for component <name>" when purity < -2^-52
// and "purity larger than one for component <name>" when purity > 1 + 2^-52. Strict
// tests: the bounds themselves and NaN record nothing.
void checkPurity(Model& sheet, int i, double purity);

// Each term takes "<unit>.We"; total is their sum (the single term for one unit).
struct PowerTerm {
  Quantity* variable;
  const char* unit;
};
void reportPower(FlowSheet& sheet, std::initializer_list<PowerTerm> terms, Quantity& total);

// ---- hooks ----

// The passes a plant asks of the container: 5, or more when a child flowsheet (children
// visited in tag order) asks for more.
int sequentialPasses(FlowSheet& sheet);

// One user equation lhs := rhs, tagged, described by its formula, index 0, bounds 0 and 1,
// its residual (lhs - rhs) divided by the size typical of its sides (a number the plant
// takes from its inputs; 1 where that is 0 or not finite), so that the solver's tolerance
// means the same share of it at every value: an equation between permeances of 1e-12
// kmol/(m2 s Pa) would otherwise start within tolerance whatever its sides. Only from
// makeUserEquations: the container keeps the list it refreshes (and which assignments are
// active) in step with its passes.
void equate(FlowSheet& sheet, std::list<Assignment*>::iterator& it, Value& lhs, Value rhs,
            const std::string& tag, const std::string& formula, double typical);

}  // namespace Orvan::Kernel::casestudy
