#pragma once
// The packed absorption column "HtuNtu": a gas feed on "in1" and a liquid feed on "in2"
// flow countercurrently through a bed of dumped packing; the vapour product leaves on
// "out1", the liquid product on "out2". The unit rates (or sizes) the column for dilute
// components by heights and numbers of transfer units, and checks its hydraulics against
// the loading and flooding points of the Billet-Schultes correlations.
//
// Only the vapour phase of the gas feed and the liquid phase of the liquid feed pass
// through the packing; the column's temperature, pressure and properties come from an
// adiabatic flash of their mixture at the lower of the two feed pressures. The components
// from "startID" on are the dilute ones: their distribution follows the countercurrent
// transfer-unit solution for constant molar flows; the components below it distribute as
// a flash at the liquid feed's state gives them.
//
// Settings are stored variables read at calculation time: "packing" (one of the eight
// names of the catalogue, HtuNtuPackings.cc), "hydraulics_calc" ("Design": size "D" for
// the flooding fraction "fractfloodV"; anything else rates the given "D"),
// "masstransfer_calc" ("Design": find "H" for the required vapour splits "outSplit[0]" of
// the products, the feeds' phases that bypass the packing counted; anything else rates the
// given "H").
//
// A mode word other than "Design" and "Rating" rates with a warning naming it. A design's
// required split that is not finite is an error naming it; one for which no height follows
// names the split as given. A required split stays as given: the achieved one shows in the
// products. A diameter or height rated with, or a flooding fraction designed for, that is
// not a positive finite number (a height may be 0) is an error naming it, recorded before
// anything changes.
//
// Refusals: an unknown packing (ErrorBrowsing, the seven packing constants unchanged) and a
// "startID" outside 0 ... NCOMPONENTS (ErrorRunTime, before anything changes) throw. An
// unconnected port or a feed phase without molar flow through the packing is recorded as
// an error on the unit, which then changes nothing else and is not marked calculated. A
// gas feed that is mostly liquid or a liquid feed that is mostly vapour gives a warning and
// products made by flashing the mixed feeds, without computing the column.
//
// In a sheet's Newton evaluation the products carry the derivatives of the feeds: the
// column's own flashes and hydraulic solves work on plain numbers and their answers take
// the implicit function's derivatives afterwards (column/ImplicitSolution.h).
//
// Sources: HtuNtu.cc (construction, ports, the loading and flooding points and the
// transfer coefficient), HtuNtuGo.cc (the calculation), HtuNtuPackings.cc (the catalogue),
// ObjectiveLoad.cc and ObjectiveFlood.cc (the two hydraulic equation systems),
// FlashDerivatives.cc and ImplicitSolution.cc (the derivatives of those solves).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "orvan/core/Connectivity.h"
#include "orvan/core/ObjectiveNleInterface.h"
#include "orvan/core/Scaler.h"
#include "orvan/core/SolverNleRecipesNumeric.h"
#include "orvan/persistency/Integer.h"
#include "orvan/persistency/Quantity.h"
#include "orvan/persistency/String.h"

class HtuNtu;
class Stream;

// The loading point: one unknown, the gas superficial velocity at the loading point
// (m/s), kept strictly inside (0, 100) m/s by a rational scaling.
class ObjectiveLoad : public ObjectiveNleInterface {
public:
  explicit ObjectiveLoad(HtuNtu* unit);
  ~ObjectiveLoad() override;
  // y[0] = uVScalc(v) - v; J must be null (the solver differentiates numerically).
  void operator()(double* x, double* y, Jacobian* J) override;
  void scalex(double* x) override;
  void unscalex(double* x) override;
  // The loading velocity that the correlation gives for the gas velocity v (m/s), from
  // the unit's present flows, properties and packing, on plain SI numbers.
  double uVScalc(double v);
  const Scaler& scaler() const { return scaler_; }

private:
  HtuNtu* unit_;
  Scaler scaler_;
};

// The flooding point: the gas velocity at flooding (m/s, scaled by 10) and the liquid
// hold-up at flooding (unscaled).
class ObjectiveFlood : public ObjectiveNleInterface {
public:
  explicit ObjectiveFlood(HtuNtu* unit);
  ~ObjectiveFlood() override;
  void operator()(double* x, double* y, Jacobian* J) override;
  void scalex(double* x) override;
  void unscalex(double* x) override;

private:
  HtuNtu* unit_;
};

class HtuNtu : public Connectivity {
public:
  static constexpr std::string_view typeName = "HtuNtu";
  static const std::string type_;

  // The seven constants of one dumped packing.
  struct Packing {
    std::string_view name;
    double ap;  // specific surface, 1/m
    double epsilon;
    double CS;
    double CFl;
    double CP0;
    double CL;
    double CG;
  };
  // The catalogue in lookup order.
  static const std::vector<Packing>& packings();

  // Throws ErrorRunTime "no components defined" when the component list is empty.
  HtuNtu(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store, Persistent* parent,
         Persistent* root);
  ~HtuNtu() override;

  ObjectiveNleAd* objectiveFunction() override { return nullptr; }
  void initializeNonPersistents() override {}
  void calculate(int level) override;
  void setup() override {}
  void go(Calculatable::SolutionMode mode, int level) override;
  const std::string& type() const override { return type_; }
  // The vapour leaves at the top, the liquid at the bottom, both feeds enter from the left.
  PortLocation locationFromPort(std::string port) const override;
  // Both hydraulic solutions converged.
  bool converged() const;

  // The loading point: psiS, uVS, NITER_load (errors recorded, never thrown).
  void calculateLoad_();
  // The flooding point from the present uVFl and hLFl: psiFl, uVFl, hLFl, NITER_flood.
  void calculateFlood_();
  // Overall gas-side transfer coefficient (kmol/(m2 s)) of component i, for the gas and
  // liquid mean molar masses, the diffusion volume of the gas and the equilibrium ratio m.
  Value calculateKog_(int i, Value& VMW, Value& LMW, Value& diffusionVolume, Value& m);

  // The required vapour and liquid splits of a design: negative values count as 0; a
  // vapour split above 1 scales both by their sum, otherwise the liquid split is its
  // complement.
  static void requiredSplits(Value& s0, Value& s1);
  // Diffusion volume of the gas: moist (water fraction above 0.3) or dry air.
  static double diffusionVolume(double waterFraction);

  SolverNleRecipesNumeric& solverLoad() { return solverLoad_; }
  SolverNleRecipesNumeric& solverFlood() { return solverFlood_; }
  ObjectiveLoad& objectiveLoad() { return objectiveLoad_; }

private:
  ObjectiveLoad objectiveLoad_;
  ObjectiveFlood objectiveFlood_;
  mutable SolverNleRecipesNumeric solverLoad_;
  mutable SolverNleRecipesNumeric solverFlood_;
  std::vector<Stream*> inletstreams_;
  std::vector<Stream*> outletstreams_;

public:
  Stream* vapin = nullptr;
  Stream* liqin = nullptr;

  Quantity duty;
  Quantity deltaP;
  Quantity D;
  Quantity H;
  Quantity ap;
  Quantity epsilon;
  Quantity CL;
  Quantity CG;
  Quantity CS;
  Quantity CFl;
  Quantity CP0;
  Quantity V;
  Quantity L;
  Quantity T;
  Quantity P;
  Quantity rhov;
  Quantity rhol;
  Quantity muv;
  Quantity mul;
  Quantity psiS;
  Quantity psiFl;
  Quantity Ac;
  Quantity uV;
  Quantity uVS;
  Quantity uVFl;
  Quantity uVzero;
  Quantity uL;
  Quantity uLS;
  Quantity uLFl;
  Quantity fractloadL;
  Quantity fractloadV;
  Quantity fractfloodL;
  Quantity fractfloodV;
  Quantity hL;
  Quantity hLFl;
  Quantity dh;
  Quantity ReG;
  Quantity ReL;
  Quantity FrL;
  Quantity WeL;
  Quantity ae;
  Quantity K;
  Quantity ReGdp;
  Quantity psi0;
  Quantity Fv2;
  Quantity dp;
  Quantity deltaP0;
  Quantity FrLdp;
  Quantity psiL;
  Quantity hLS;
  Integer NITER_load;
  Integer NITER_flood;
  std::vector<Quantity> KVL;
  std::vector<Quantity> Hcomps;
  std::vector<Quantity> outSplit[2];
  Integer startID;
  String packing;
  String hydraulics_calc;
  String masstransfer_calc;

private:
  // The catalogue's constants of "packing" into the seven variables.
  void applyPacking_(const char* function);
};
