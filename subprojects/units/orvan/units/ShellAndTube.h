#pragma once
// The shared part of every shell-and-tube rating: the exchanger's geometry (tubes, passes,
// shell, baffles, sealing strips, nozzles, roughness, elevation), the fouling resistances
// and film coefficients of both sides, the tube wall, and the host's four streams.
//
// Sides are numbered after the host HeatTransfer: side 1 is the process side (the flash
// drum the host names by path; in1() its inlet, out1() its outlet state; "U1", "R1f"),
// side 2 the host itself (in2(), out2(); "U2", "R2f"). A shell-side model writes "U2", a
// tube-side model "U1"; both derive virtually from this class so that a combination of one
// of each holds exactly one geometry and one variable registry.
//
// One calculation of a combination: calculateGeometry(), the shell side, the tube side,
// then preCalculate() here, which forms "U" from "U1", "U2", the fouling and the wall.
//
// Refusals (ErrorRunTime naming the variable or the host, nothing written):
//   - calculateGeometry() with "N", "m", "L", "de", "D" or "d1" not positive, "s" negative
//     or at least de/2, "c" outside [0, 0.5), "b" or "ns" negative, or any of them NaN:
//     the side models would turn such a shell into NaN coefficients without a word;
//   - a stream accessor before the host has calculated (its cached pointers are null).
// A parent that is not a HeatTransfer is ErrorDynamicCast naming the parent.
//
// Sources: ShellAndTube.cc.
#include <cstdint>
#include <string>
#include <string_view>

#include "orvan/persistency/Quantity.h"
#include "orvan/units/RatingHeat.h"

class HeatTransfer;
class Stream;
namespace Phase {
class MassMolarProperties;
}

class ShellAndTube : public RatingHeat {
public:
  static constexpr std::string_view typeName = "ShellAndTube";
  static const std::string type_;

  ShellAndTube(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
               Persistent* parent, Persistent* root);
  ~ShellAndTube() override;

  const std::string& type() const override { return type_; }
  // The base's flags, then: "U" and "A" outputs, the geometry inputs and the two side
  // coefficients inputs (a side model turns its own into an output), the derived geometry
  // outputs. "R1f", "R2f", "h", "eps" and "Ft" keep their flags.
  void setup() override;
  // "km", "Rm" and "U" from the host's temperatures, the wall and both side coefficients.
  void preCalculate() override;
  // The base's checks and the fouling resistances "R1f" and "R2f", which are not negative:
  // a negative one would lift "U" above the clean coefficient, or make it negative.
  void checkInputs(InputCheck& check) const override;
  // "di", "At", "A", "theta" and "ed" from the inputs, after checking them.
  void calculateGeometry();

  // The host's process inlet, process outlet, own inlet and own outlet.
  const Stream* in1() const;
  const Stream* out1() const;
  const Stream* in2() const;
  const Stream* out2() const;

  Quantity N;
  Quantity m;
  Quantity L;
  Quantity de;
  Quantity s;
  Quantity R1f;
  Quantity R2f;
  Quantity U1;
  Quantity U2;
  Quantity h;
  Quantity eps;
  Quantity D;
  Quantity b;
  Quantity c;
  Quantity ns;
  Quantity d1;
  Quantity d2;
  Quantity di;
  Quantity At;
  Quantity km;
  Quantity Rm;
  Quantity theta;
  Quantity ed;

protected:
  // The parent as the host, or ErrorDynamicCast in the name of the function.
  const HeatTransfer* host(const char* function) const;
  // One of the host's cached streams, or ErrorRunTime naming the host when it is still null.
  const Stream* cached(const Stream* stream, const char* function) const;
  // The stream's total phase as a phase with properties, or ErrorDynamicCast in the name
  // of the function.
  static const Phase::MassMolarProperties* totalPhase(const Stream* stream, const char* function);
  // Records on the rating that the stream's total phase is the multi-phase placeholder
  // (PhaseTotal), whose viscosity and conductivity mean nothing; true when it is.
  bool notePlaceholderPhase(const Phase::MassMolarProperties* phase, const Stream* stream);
};
