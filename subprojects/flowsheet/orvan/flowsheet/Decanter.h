#pragma once
// A vapour-liquid-liquid decanter: the flash drum "DRUM" flashes the feed "F" ("in1")
// adiabatically at its pressure; its vapour "V" leaves ("out1"), its liquid "L12" is split by
// the separator "SEP" into the light liquid "L1" ("out2") and the heavy liquid "L2" ("out3") by
// fixed fractions per component, set up for the first nine components. The fraction of water
// to the light liquid follows one equation that drives the water fraction of L1 to "xH2O".
// A light liquid without water (nothing to scale by) sends all the water to L1, the upper
// bound of the fraction, with a warning. Every option reaches both units and the five streams.
#include <cstdint>
#include <list>
#include <string>
#include <string_view>

#include "orvan/flowsheet/FlowSheet.h"
#include "orvan/persistency/Quantity.h"

class InputCheck;

class Decanter : public FlowSheet {
public:
  static constexpr std::string_view typeName = "Decanter";
  static const std::string type_;

  Decanter(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
           Persistent* parent, Persistent* root);
  ~Decanter() override;

  // Refuses a bad input of its own before any pass: an error on the unit naming it, and
  // nothing calculated; otherwise the flowsheet's solution.
  void go(Calculatable::SolutionMode mode, int level) override;
  // xH2O is checked before a pass: it must lie in [0, 1].
  void pre(Calculatable::SolutionMode mode, int level) override;
  void post(Calculatable::SolutionMode, int) override {}
  // The water split of SEP's first outlet := split * xH2O / x(L1, H2O); SEP's temperature
  // := that of the drum's liquid L12.
  void makeUserEquations(std::list<Assignment*>::iterator& it) override;
  // DRUM adiabatic at the feed pressure, SEP without drop and the nine split fractions; then
  // every child. Refused before any change with fewer than nine components.
  void setup() override;
  const std::string& type() const override { return type_; }
  // Vapour north, light liquid east, heavy liquid south, everything else west.
  PortLocation locationFromPort(std::string port) const override;

  Quantity xH2O;

private:
  // The checks of the unit's own inputs, run by go and again by pre.
  void checkInputs_(InputCheck& check);
  void build_(const Orvan::Persistency::Defaults& defaults);
};
