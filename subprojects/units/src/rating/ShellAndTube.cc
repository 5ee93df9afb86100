/*
 * Supplies what shell-and-tube ratings have in common: tube and shell dimensions, access to the
 * four streams of the host exchanger, and the overall heat transfer coefficient. A concrete rating
 * first calls calculateGeometry, then its side models, then preCalculate, which needs di from the
 * first step and U1 and U2 as they stand after the second. The host is the parent object and must
 * have been calculated before the streams are asked for. Areas and resistances both refer to the
 * mean of the inner and outer tube diameters.
 */
#include "orvan/units/ShellAndTube.h"

#include <cmath>
#include <string>

#include "orvan/persistency/MyCast.h"
#include "orvan/phases/PhaseTotal.h"
#include "orvan/streams/Stream.h"
#include "orvan/units/HeatTransfer.h"
#include "orvan/units/InputCheck.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"
#include "orvan/value/Printed.h"

const std::string ShellAndTube::type_{ShellAndTube::typeName};

namespace {
constexpr double pi = 3.141592653589793;
}  // namespace

ShellAndTube::ShellAndTube(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                           Persistent* parent, Persistent* root)
    : RatingHeat(defaults, id, store, parent, root),
      N("N", "Number of tubes", 1.0, "", nullptr),
      m("m", "Number of passes", 1.0, "", nullptr),
      L("L", "Length of tubes", 1.0, "m", nullptr),
      de("de", "Tube external diameter", 25.0, "mm", nullptr),
      s("s", "Tube thickness", 2.0, "mm", nullptr),
      R1f("R1f", "Process side fouling thermal resistance", 0.0, "m2*K/W", nullptr),
      R2f("R2f", "Utility side fouling thermal resistance", 0.0, "m2*K/W", nullptr),
      U1("U1", "Process side heat transfer coefficient", 300.0, "W/(m2*K)", nullptr),
      U2("U2", "Utility side heat transfer coefficient", 1000.0, "W/(m2*K)", nullptr),
      h("h", "Elevation positive for ascending", 0.0, "m", nullptr),
      eps("eps", "Rugosity", 0.0457, "mm", nullptr),
      D("D", "Shell inner diameter", 1.0, "m", nullptr),
      b("b", "Number of segmental baffles", 0.0, "", nullptr),
      c("c", "Fractional baffle cut", 0.0, "", nullptr),
      ns("ns", "Number of sealing strips pairs", 0.0, "", nullptr),
      d1("d1", "Inner diameter of inlet nozzle", 0.1, "m", nullptr),
      d2("d2", "Inner diameter of outlet nozzle", 0.1, "m", nullptr),
      di("di", "Tube internal diameter", 21.0, "mm", nullptr),
      At("At", "Tubes total cross-section available for fluid flow", 1.0, "m2", nullptr),
      km("km", "Thermal conductivity of the exchanger material", 1.0, "W/(m*K)", nullptr),
      Rm("Rm", "Heat transfer resistance of the exchanger material", 1.0, "m2*K/W", nullptr),
      theta("theta", "Angle positive for ascending", 0.0, "", nullptr),
      ed("ed", "Adimensional rugosity", 0.000001, "", nullptr) {
  try {
    ORVAN_LOG(3, "Entered with " << id);
    for (Quantity* q : {&N, &m, &L,  &de, &s,  &R1f, &R2f, &U1, &U2, &h,     &eps, &D,
                        &b, &c, &ns, &d1, &d2, &di,  &At,  &km, &Rm, &theta, &ed})
      addVariable(*q);
    ORVAN_LOG(4, "Done");
  } catch (Error& e) {
    e.append(
        "ShellAndTube::ShellAndTube(Orvan::Persistency::Defaults, uint32_t, Persistency*, "
        "Persistent*, Persistent*)");
    throw;
  }
}

ShellAndTube::~ShellAndTube() = default;

void ShellAndTube::setup() {
  RatingHeat::setup();
  // The base setup has just marked A and U as inputs. Here both follow from the tubes and the film
  // coefficients, so the marks are withdrawn before the two are listed as outputs.
  A.unSetInput();
  U.unSetInput();
  for (Quantity* q : {&N, &m, &L, &de, &s, &U2, &U1, &D, &b, &c, &ns, &d1, &d2}) q->setInput();
  for (Quantity* q : {&A, &U, &At, &km, &Rm, &di, &theta, &ed}) q->setOutput();
}

// The host is looked up through the parent at each call; no pointer to it is kept here.
const HeatTransfer* ShellAndTube::host(const char* function) const {
  return my_cast_const<const HeatTransfer*>(dynamic_cast<const Node*>(parent()), function);
}

// Turns a missing stream into an error that names the host. Thanks to this, in1, out1, in2 and
// out2 never return null and their callers use the result without a test.
const Stream* ShellAndTube::cached(const Stream* stream, const char* function) const {
  if (stream == nullptr)
    throw ErrorRunTime(function, "host " + dynamic_cast<const Node*>(parent())->fullTag() +
                                     " has not been calculated: its streams are not known yet");
  return stream;
}

const Phase::MassMolarProperties* ShellAndTube::totalPhase(const Stream* stream,
                                                           const char* function) {
  return my_cast<const Phase::MassMolarProperties*>(stream->Tphase, function);
}

// Records a message but does not throw, so the calculation goes on with the placeholder
// properties. The return value tells the caller whether the phase was such a total.
bool ShellAndTube::notePlaceholderPhase(const Phase::MassMolarProperties* phase,
                                        const Stream* stream) {
  if (dynamic_cast<const PhaseTotal*>(phase) == nullptr) return false;
  setError("total phase of stream " + stream->fullTag() +
           " is a multi-phase total: its viscosity and conductivity are placeholders");
  return true;
}

const Stream* ShellAndTube::in1() const {
  const char* function = "const Stream* ShellAndTube::in1() const";
  return cached(host(function)->processInlet, function);
}

const Stream* ShellAndTube::out1() const {
  const char* function = "const Stream* ShellAndTube::out1() const";
  return cached(host(function)->processOutlet, function);
}

const Stream* ShellAndTube::in2() const {
  const char* function = "const Stream* ShellAndTube::in2() const";
  return cached(host(function)->utilityInlet, function);
}

const Stream* ShellAndTube::out2() const {
  const char* function = "const Stream* ShellAndTube::out2() const";
  return cached(host(function)->utilityOutlet, function);
}

void ShellAndTube::checkInputs(InputCheck& check) const {
  RatingHeat::checkInputs(check);
  for (const Quantity* q : {&R1f, &R2f}) check(tag() + "." + q->tag(), *q, inputcheck::nonNegative);
}

void ShellAndTube::calculateGeometry() try {
  ORVAN_LOG(3, "Entered with " << id());
  const char* function = "void ShellAndTube::calculateGeometry()";
  // Checked before anything is written: each of these would otherwise reach the side
  // models as a zero division, a negative root or an acos outside its domain, and come out
  // as NaN coefficients without a message.
  auto refuse = [&](const Quantity& q, const char* condition) {
    throw ErrorRunTime(function, fullTag() + ": " + q.tag() + " = " + printed(q) + " " + condition);
  };
  // Written as a negated comparison so that NaN, which compares false with everything, is refused
  // too.
  for (const Quantity* q : {&N, &m, &L, &de, &D, &d1})
    if (!(q->toDouble() > 0.0)) refuse(*q, "must be positive");
  // Keeps the bore above zero, since ed and the wall logarithm divide by it: a 25 mm tube with a
  // 12.5 mm wall would have none. A zero wall is accepted and gives Rm = 0.
  if (!(s.toDouble() >= 0.0 && s.toDouble() < de.toDouble() / 2.0))
    refuse(s, "must lie in [0, de/2)");
  // At a cut of one half the height between the baffle edges, D (1 - 2 c), would vanish, and the
  // condensing model divides by the tube rows it holds.
  if (!(c.toDouble() >= 0.0 && c.toDouble() < 0.5)) refuse(c, "must lie in [0, 0.5)");
  for (const Quantity* q : {&b, &ns})
    if (!(q->toDouble() >= 0.0)) refuse(*q, "must not be negative");

  di = de - 2.0 * s;
  // Flow area of a single pass, N / m tubes: 100 tubes of 21 mm bore in 2 passes give 50 x 3.46e-4
  // = 0.0173 m2.
  At = N * di * di * pi / 4.0 / m;
  // Surface at the mean diameter: 100 tubes of 1 m, 25 mm outside and 21 mm inside, give 100 x pi
  // x 0.023 = 7.23 m2.
  A = N * (di + de) * pi * L / 2.0;
  theta = atan(h / L);
  ed = eps / di;
  ORVAN_LOG(4, "Done");
} catch (Error& e) {
  e.append("void ShellAndTube::calculateGeometry()");
  throw;
}

void ShellAndTube::preCalculate() try {
  ORVAN_LOG(3, "Entered with " << id());
  const HeatTransfer* heatTransfer = host("virtual void ShellAndTube::preCalculate()");
  // Each side's outlet moved by half its change away from the inlet (1.5 outlet - 0.5
  // inlet), not the mean of inlet and outlet: the published ratings were fitted this way.
  const Value wall = ((heatTransfer->T1 - heatTransfer->deltaT1 / 2.0) + heatTransfer->T2 -
                      heatTransfer->deltaT2 / 2.0) /
                     2.0;
  // The tube material's built-in linear conductivity; it replaces whatever the user typed.
  static const Value kelvin(1.0, "K");  // built once
  static const Value conductivity(1.0, "W/(m*K)");
  // Dividing by one kelvin strips the unit so that the constant can be added; a wall at 400 K
  // gives 8 + 7.54 = 15.54 W/(m*K).
  km = (wall / kelvin / 50.0 + 7.54) * conductivity;
  // Cylindrical wall resistance per unit of mean-diameter area, which matches A. For 25 and 21 mm
  // at 15.54 W/(m*K) it is about 1.29e-4 m2*K/W.
  Rm = (de + di) * log(de / di) / (4.0 * km);
  // Resistances in series. With that wall, no fouling, U1 = 300 and U2 = 1000 the sum is 0.00446,
  // so U is about 224 W/(m2*K), governed by the weaker film.
  U = One / ((((Rm + R1f) + R2f) + One / U2) + One / U1);
  RatingHeat::preCalculate();
  ORVAN_LOG(4, "Done");
} catch (Error& e) {
  e.append("virtual void ShellAndTube::preCalculate()");
  throw;
}
