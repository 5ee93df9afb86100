#pragma once
// What the one-feed (Membrane12) and two-feed (Membrane22) module families share apart
// from their base unit: call trails and log lines that name the derived class rather
// than the shared one, the message form of a value, and the warnings of pre_calculate
// kept across the base calculation, which starts by clearing the messages.
#include <cstddef>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "orvan/core/ComponentListInterface.h"
#include "orvan/utility/Log.h"
#include "orvan/value/Value.h"

class EdgeBase;
class InputCheck;
class Model;

// The log lines name the derived class's function, not this shared one.
#define MEMBRANE_LOG(signature, level, expression) \
  ORVAN_LOG_AS((signature).c_str(), level, expression)

class MembraneShared {
public:
  // A value with its unit for a message (the plants' messages too).
  static std::string shown(const Value& value);

protected:
  // name: the derived class's type name.
  explicit MembraneShared(std::string_view name) : name_(name) {}

  static std::string constructorSignature(std::string_view name);
  // A value with all its digits for a log line.
  static std::string full(const Value& value) { return value.value().printFull(); }
  static std::size_t components() {
    return static_cast<std::size_t>(NCOMPONENTS > 0 ? NCOMPONENTS : 0);
  }

  // prefix + the derived class's name + "::" + function.
  std::string signature_(const char* prefix, const char* function) const;
  // Sets again on unit each warning of pre_calculate that it no longer holds.
  void restoreWarnings_(Model& unit) const;
  // The connected inlet streams of a module as inputs: each total flow not negative (a
  // negative total within the rounding of the unit's throughput, which a cascade's stage
  // that permeated its whole feed passes on, counts as none), every component flow finite,
  // T and P positive; each fault recorded through check, named by the stream's tag.
  static void checkFeeds_(InputCheck& check, const std::vector<EdgeBase*>& inlets,
                          const std::string& function);
  // The second law over a module's own streams: the entropy flow its outlets carry less
  // what its inlets bring, against the heat heatOut (W) that the module gives off at T (K).
  // Returns by how much (W/K) the streams' entropy falls beyond heatOut / T and the
  // rounding of the entropy flows (1e-6 of their sum); 0 where it does not.
  static double entropyLoss_(const std::vector<EdgeBase*>& inlets,
                             const std::vector<EdgeBase*>& outlets, double heatOut, double T,
                             const std::string& function);
  // The message of a stage whose streams lose entropy, loss W/K: no permeation gives its
  // outlets.
  static std::string entropyLossMessage_(double loss);

  // Warnings of pre_calculate, recorded again after the base calculation.
  std::vector<std::string> preWarnings_;
  const std::string name_;
};
