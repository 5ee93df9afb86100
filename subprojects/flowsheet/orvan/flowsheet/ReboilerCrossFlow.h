#pragma once
// A vertical shell-and-tube reboiler heated by condensing steam, built of "zones" zones
// ("HX[j]", each a Zone) in cross flow: the process liquid "SL" ("in1", "liquid") runs through
// the zones in series ("A[j]" leaves zone j; "A[zones-1]" is "out1", "mixture"), the steam
// "STMIN" ("in2", "steam") is divided over the zones by "SPLIT" ("B[j]") and the condensates
// ("C[j]") are collected by "MIX" into "WATOU" ("out2", "water").
//
// The reboiler holds the bundle ("N", "L", "de", "s", "R1f", "R2f") and the cold-side exit
// ("coldP", "coldAlfa"); before every pass it writes into each zone the pressure profile (the
// drop SL.P - coldP shared by "deltaPfraction"), a linear vapour-fraction profile (0 at the
// first zone, coldAlfa at the last; a single zone gets coldAlfa), the bundle with the tube
// length share "Lfraction", and the condensing temperature of the steam after the zone's
// steam-side drop. Its equations move, pass after pass, the steam split to equal heat-balance
// factors, the length shares to the shares of required area and the pressure-drop shares to
// the shares of the zones' tube-side drops. A total of zero (no area, drop or factor rated
// yet) or one not finite (a failed rating) leaves the share it would divide as it is, and
// "excessArea" and "U" keep their values.
//
// Options: "zones" (1 to Connectivity::maxPortNumber, no default). A new reboiler needs the
// zones' hot-side rating, "nRatings" (at least 1) and "embeddedTypeRatings[0]"; both are
// refused before anything is built. Every option reaches every zone, unit and stream.
#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <vector>

#include "orvan/flowsheet/FlowSheet.h"
#include "orvan/persistency/Integer.h"
#include "orvan/persistency/Quantity.h"

class Zone;

class InputCheck;

class ReboilerCrossFlow : public FlowSheet {
public:
  static constexpr std::string_view typeName = "ReboilerCrossFlow";
  static const std::string type_;

  ReboilerCrossFlow(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                    Persistent* parent, Persistent* root);
  ~ReboilerCrossFlow() override;

  // Refuses a bad input of its own before any pass: an error on the unit naming it, and
  // nothing calculated; otherwise the flowsheet's solution.
  void go(Calculatable::SolutionMode mode, int level) override;
  // The zones' specifications from the current shares, after the checks of N, L, de (positive),
  // s, R1f, R2f, coldP (not negative) and coldAlfa ([0, 1]): a bad one is recorded on the
  // reboiler by name and no zone is written.
  void pre(Calculatable::SolutionMode mode, int level) override;
  void post(Calculatable::SolutionMode, int) override {}
  // Totals over the zones, then the 3 * zones - 1 balancing assignments.
  void makeUserEquations(std::list<Assignment*>::iterator& it) override;
  int sequential() override { return FlowSheet::sequential(); }
  // The hot side of every zone ("DT", 200 hPa), the first pressure-drop shares, the children.
  void setup() override;
  const std::string& type() const override { return type_; }

  // s + "[" + j + "]"; j in [0, zones).
  std::string name_(int j, const std::string& s) const;
  std::string zoneName(int j) const { return name_(j, "HX"); }
  std::string coldStreamName(int j) const { return name_(j, "A"); }
  std::string hotStreamInName(int j) const { return name_(j, "B"); }
  std::string hotStreamOutName(int j) const { return name_(j, "C"); }
  Zone* zone(int j);

  int zones_ = 0;
  double zonesReal_ = 0.0;

  Quantity coldP;
  Quantity coldAlfa;
  Quantity N;
  Quantity L;
  Quantity de;
  Quantity s;
  Quantity R1f;
  Quantity R2f;
  Quantity A;
  Quantity Areq;
  Quantity excessArea;
  Quantity factor;
  Quantity deltaP_1;
  std::vector<Quantity> deltaPfraction;
  std::vector<Quantity> Lfraction;
  Quantity duty;
  Quantity MTD;
  Quantity U;
  Integer zones;

private:
  // The checks of the unit's own inputs, run by go and again by pre.
  void checkInputs_(InputCheck& check);
  void build_(const Orvan::Persistency::Defaults& defaults);
  // "COLD.P" of every zone from SL.P, coldP and deltaPfraction.
  void pressureProfile_();
};
