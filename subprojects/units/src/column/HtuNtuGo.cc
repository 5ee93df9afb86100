// The calculation of the packed column.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "orvan/components/ComponentGeneric.h"
#include "orvan/components/ListComponents.h"
#include "orvan/core/ComponentListInterface.h"
#include "orvan/persistency/MyCast.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/phases/MassMolarProperties.h"
#include "orvan/phases/PhaseTotal.h"
#include "column/FlashDerivatives.h"
#include "orvan/streams/Stream.h"
#include "orvan/units/HtuNtu.h"
#include "orvan/units/InputCheck.h"
#include "orvan/utility/Enumerations.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"
#include "orvan/value/FixedUnit.h"
#include "orvan/value/Printed.h"

using Orvan::Utility::FlashMode;
using Orvan::Utility::PhaseIndex;

namespace {

using Properties = Phase::MassMolarProperties;

Properties& properties(Phase::Mass* phase, const char* function) {
  return *my_cast<Properties*>(phase, function);
}

Properties& phaseOf(Stream& s, const char* tag, const char* function) {
  return *my_cast<Properties*>(&s.at(tag), function);
}

// The enthalpy flow of a stream's total phase, W.
Value enthalpyFlow(Stream& s, const char* function) {
  const Properties& t = properties(s.Tphase, function);
  return t.mdot * t.h;
}

// A scratch phase that belongs to no stream.
std::unique_ptr<PhaseTotal> scratchPhase() {
  return std::make_unique<PhaseTotal>(Orvan::Persistency::Defaults("", ""), 0, nullptr, nullptr,
                                      nullptr);
}

bool finite(const Value& v) { return std::isfinite(v.toDouble()); }

}  // namespace

void HtuNtu::go(Calculatable::SolutionMode, int) {
  const char* function = "virtual void HtuNtu::go(Calculatable::SolutionMode, int)";
  try {
    ORVAN_LOG(3, "Entered for " << fullTag());
    // Settings that would index past the component vectors or divide by nothing are
    // refused before anything changes.
    if (startID.value < 0 || startID.value > NCOMPONENTS)
      throw ErrorRunTime(function, "startID " + std::to_string(startID.value) + " outside 0 ... " +
                                       std::to_string(NCOMPONENTS));
    const bool designD = hydraulics_calc.value == "Design";
    const bool designH = masstransfer_calc.value == "Design";
    resetErrors();
    // The sizes the calculation divides by or rates with: a value without meaning is the
    // unit's error, recorded before anything changes, so that a flowsheet solving it goes
    // on and the unit calculates again once the value is put right.
    bool sized = true;
    auto refuse = [&](const std::string& why) {
      setError(why);
      sized = false;
    };
    if (designD && !(fractfloodV.toDouble() > 0.0 && std::isfinite(fractfloodV.toDouble())))
      refuse("fractfloodV " + printed(fractfloodV) +
             " is no positive fraction of the flooding velocity");
    if (!designD && !(D.toDouble() > 0.0 && std::isfinite(D.toDouble())))
      refuse("D " + printed(D) + " is no positive diameter");
    if (!designH && !(H.toDouble() >= 0.0 && std::isfinite(H.toDouble())))
      refuse("H " + printed(H) + " is no packing height");
    if (!sized) return;
    // The modes are read as "Design" or rating: another word rates, and says so.
    for (const String* mode : {&hydraulics_calc, &masstransfer_calc})
      if (mode->value != "Design" && mode->value != "Rating")
        setWarning(mode->tag() + " = \"" + mode->value +
                   "\" is neither \"Design\" nor \"Rating\": rated");
    // A required split that is not a number has no height; negative and large ones have
    // their rule in requiredSplits.
    if (designH) {
      InputCheck check(*this);
      for (int i = startID.value; i < NCOMPONENTS; ++i)
        check(outSplit[0][static_cast<std::size_t>(i)], inputcheck::finite);
      if (!check.ok()) return;
    }
    applyPacking_(function);

    // Connections.
    for (int k = 0; k < 2; ++k)
      if (!isInletConnected(static_cast<uint32_t>(k))) {
        setError("inlet " + portInlet(k + 1) + " not connected");
        return;
      }
    for (int k = 0; k < 2; ++k)
      if (!isOutletConnected(static_cast<uint32_t>(k))) {
        setError("outlet " + portOutlet(k + 1) + " not connected");
        return;
      }
    inletstreams_ = {my_cast<Stream*>(inlets[0], function), my_cast<Stream*>(inlets[1], function)};
    outletstreams_ = {my_cast<Stream*>(outlets[0], function),
                      my_cast<Stream*>(outlets[1], function)};
    vapin = inletstreams_[0];
    liqin = inletstreams_[1];
    Properties& vapinV = phaseOf(*vapin, "Vphase", function);
    Properties& vapinL = phaseOf(*vapin, "Lphase", function);
    Properties& liqinL = phaseOf(*liqin, "Lphase", function);
    Stream& out0 = *outletstreams_[0];
    Stream& out1 = *outletstreams_[1];

    // The constants of every calculation, built once rather than from their unit texts.
    static const Value g(9.806, "m/s2");
    static const Value viscosityCap(10000.0, "Pa*s");
    static const Value sigmaFloor(0.03, "N/m");
    static const Value floodStart(0.01, "m/s");
    static const Value noHeight(0.0, "m");
    dh = 4.0 * epsilon / ap;
    const Value& alfaV = vapin->phases().front()->fraction;
    const Value& alfaL = liqin->phases().front()->fraction;
    ORVAN_LOG(4, "liquid feed stream = " << printed(liqin->Tphase->totalFlow()));
    ORVAN_LOG(4, "vapor feed stream = " << printed(vapin->Tphase->totalFlow()));
    ORVAN_LOG(
        4, "liquid feed stream fraction which is going to bypass the packing = " << printed(alfaL));
    ORVAN_LOG(4, "vapor feed stream fraction which is going to bypass the packing = "
                     << printed(One - alfaV));

    std::unique_ptr<Stream> dummy(my_cast<Stream*>(
        NodeFactory().create("StreamIdealLiquidVapor", Orvan::Persistency::Defaults("dummy", ""), 0,
                             nullptr, nullptr, nullptr),
        function));
    Properties& dummyL = phaseOf(*dummy, "Lphase", function);
    Properties& dummyV = phaseOf(*dummy, "Vphase", function);

    if (alfaV.toDouble() < 0.5 || alfaL.toDouble() > 0.5) {
      setWarning("Be careful, vapin->alfa or liqin->alfa inconsistent");
      // No column: the mixed feeds, brought to equilibrium at the mixing pressure, give
      // the two products.
      *dummy = *vapin;
      *dummy += *liqin;
      dummy->setFlash(FlashMode::PH);
      dummy->setPristine();
      dummy->calculate(0);
      *out1.Tphase = dummyL;
      out1.setphase(PhaseIndex::liquid1);
      *out0.Tphase = dummyV;
      out0.setphase(PhaseIndex::vapor);
      for (Stream* s : {&out0, &out1}) {
        s->T = dummy->T;
        s->P = dummy->P;
      }
      return;
    }

    // The feeds are consistent: the material that passes the packing must flow, else
    // there is no column to compute. A feed without its own phase took the fallback above.
    if (!(vapinV.ndot.toDouble() > 0.0 && std::isfinite(vapinV.ndot.toDouble()))) {
      setError("no molar flow through the packing in phase Vphase of the gas feed " + vapin->tag());
      return;
    }
    if (!(liqinL.ndot.toDouble() > 0.0 && std::isfinite(liqinL.ndot.toDouble()))) {
      setError("no molar flow through the packing in phase Lphase of the liquid feed " +
               liqin->tag());
      return;
    }

    // Mixing flash: the column's temperature, pressure and properties.
    *dummy->Tphase = vapinV;
    dummy->setphase(PhaseIndex::vapor);
    *dummy->Tphase += liqinL;
    // The lower feed pressure, as mixing two streams gives it.
    dummy->P = vapin->P < liqin->P ? Value(vapin->P) : Value(liqin->P);
    dummy->T = vapin->T;
    out1 = *dummy;
    out0 = *dummy;
    dummy->setPristine();
    htuntu::flashFollowing(*dummy, FlashMode::PH);
    ORVAN_LOG(4, std::string(80, '='));
    ORVAN_LOG(4, *dummy);
    ORVAN_LOG(4, std::string(80, '='));

    std::unique_ptr<PhaseTotal> LL = scratchPhase();
    std::unique_ptr<PhaseTotal> VV = scratchPhase();
    *LL = static_cast<const Phase::Mass&>(liqinL);
    *VV = static_cast<const Phase::Mass&>(vapinV);
    const int water = components.lookup("H2O");
    Value diffusionVolumeGas(diffusionVolume(VV->x[static_cast<std::size_t>(water)].toDouble()));

    V = VV->ndot;
    L = LL->ndot;
    T = dummy->T;
    P = dummy->P;
    rhov = VV->rho;
    rhol = LL->rho;
    muv = dummyV.mu(P, T);
    const Value muL = dummyL.mu(P, T);
    mul = muL.toDouble() < 10000.0 ? muL : viscosityCap;
    uVzero = g * rhol * rhol * V / (6.0 * ap * ap * mul * L * rhov * epsilon);

    if (designD) {
      uVFl = floodStart;
      hLFl = 0.6666666666666666 * epsilon;
      ORVAN_LOG(4, "initial estimates: uVFl = " << printed(uVFl) << " hLFl = " << printed(hLFl));
      calculateFlood_();
      uLFl = uVFl * rhov * L / V / rhol;
      ORVAN_LOG(4, "Result: uVFl = " << printed(uVFl) << " hLFl = " << printed(hLFl));
      uV = fractfloodV * uVFl;
      Ac = VV->vdot / uV;
      D = sqrt(4.0 * Ac / 3.141592653589793);
      ORVAN_LOG(4, "Design D = " << printed(D));
    }

    // Hydraulics.
    Ac = D * D * 0.7853981633974483;
    uL = LL->vdot / Ac;
    hL = pow(12.0 * mul * uL * ap * ap / (g * rhol), 0.3333333333333333);
    ORVAN_LOG(4, "VV.vdot = " << printed(VV->vdot));
    uV = VV->vdot / Ac;
    ReG = uV * rhov / ap / muv;
    ReL = uL * dh * rhol / mul;
    FrL = uL * uL / g / dh;
    Value sigma = dummyL.sigma(P, T);
    if (sigma < sigmaFloor) sigma = sigmaFloor;
    WeL = uL * uL * rhol * dh / sigma;
    ae = 1.5 * ap * pow(ReL, -0.2) * pow(FrL, -0.45) * pow(WeL, 0.75) / sqrt(ap * dh);
    const Value R = V / L;

    const int n = NCOMPONENTS;
    const int first = startID.value;
    const Properties& vapinT = properties(vapin->Tphase, function);
    const Properties& liqinT = properties(liqin->Tphase, function);
    if (designH) {
      // The splits as given, for the message of a height that cannot be had.
      std::vector<std::string> given(static_cast<std::size_t>(n > 0 ? n : 0));
      for (int i = first; i < n; ++i) {
        const auto k = static_cast<std::size_t>(i);
        given[k] = inputcheck::number(outSplit[0][k].toDouble());
        requiredSplits(outSplit[0][k], outSplit[1][k]);
      }
      H = noHeight;
      for (int i = first; i < n; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const Value s0 = outSplit[0][k];
        ORVAN_LOG(4, "required split = " << printed(s0));
        Value m = components[i]->kvli(T, P);
        Value VMW = VV->AMW, LMW = LL->AMW;
        const Value KOG = calculateKog_(i, VMW, LMW, diffusionVolumeGas, m);
        const Value Kp = KOG * Ac * ae / V;
        const Value yin = VV->x[k];
        const Value xin = liqinL.x[k];
        // The split is the products': what the feeds bring in the phases that bypass the
        // packing (the gas feed's condensate to the liquid, the liquid feed's vapour to the
        // gas) counts, so the packing takes to the liquid what the bypass leaves short.
        const Value fed = vapinT.ndotcomps[k] + liqinT.ndotcomps[k];
        const Value xout = ((One - s0) * fed - vapinL.ndotcomps[k]) / LL->ndot;
        const Value S = m * R;
        // The rating's countercurrent solution below, solved for the height that makes
        // the liquid leave with xout: exp((S - 1) K' h) = N / M. A split beyond what
        // equilibrium allows gives M <= 0 and no height.
        const Value N = xin * (One - S) + R * yin - xout;
        const Value M = R * yin - S * xout;
        const Value h = log(N / M) / (Kp * (S - One));
        ORVAN_LOG(4, "H = " << printed(h));
        // A split at the reach's very end leaves N/M a rounding error of either sign: a
        // height that is not positive is no height either.
        if (!finite(h) || !(h.toDouble() > 0.0)) {
          setError("packing height not computable for component " + components.name(i) + ": " +
                   outSplit[0][k].tag() + " = " + given[k] +
                   " must lie in (0, 1) and within the reach of equilibrium");
          continue;
        }
        Hcomps[k] = h;
        if (Hcomps[k] > H) H = Hcomps[k];
      }
    }

    // Loading point.
    ORVAN_LOG(4, "uV = " << printed(uV));
    calculateLoad_();
    uLS = uVS * rhov * L / V / rhol;
    fractloadL = uL / uLS;
    fractloadV = uV / uVS;
    hLS = pow(12.0 * mul * uLS * ap * ap / (g * rhol), 0.3333333333333333);
    ORVAN_LOG(4,
              "uVS = " << printed(uVS) << " uLS = " << printed(uLS) << " hLS = " << printed(hLS));

    // Flooding point, started from the loading point.
    uVFl = 2.0 * uVS;
    hLFl = 0.6666666666666666 * epsilon;
    ORVAN_LOG(4, "initial estimates: uVFl = " << printed(uVFl) << " hLFl = " << printed(hLFl));
    calculateFlood_();
    uLFl = uVFl * rhov * L / V / rhol;
    ORVAN_LOG(4, "uVFl = " << printed(uVFl) << " uLFl = " << printed(uLFl)
                           << " hLFl = " << printed(hLFl));
    fractfloodL = uL / uLFl;
    fractfloodV = uV / uVFl;
    if (fractfloodV.toDouble() > 1.0) setWarning("gas load above the flooding point");

    // Transfer of the dilute components, countercurrent with constant molar flows.
    ORVAN_LOG(4, "Rating computation in any case");
    Value sum = Zero;
    for (int i = first; i < n; ++i) {
      const auto k = static_cast<std::size_t>(i);
      KVL[k] = components[i]->kvli(T, P);
      ORVAN_LOG(4, "KVL[" << i << "] = " << printed(KVL[k]));
      Value m = KVL[k];
      Value VMW = VV->AMW, LMW = LL->AMW;
      const Value KOG = calculateKog_(i, VMW, LMW, diffusionVolumeGas, m);
      ORVAN_LOG(4, "KOG = " << printed(KOG));
      const Value Kp = KOG * Ac * ae / V;
      ORVAN_LOG(4, "A = " << printed(Kp));
      const Value yin = VV->x[k];
      const Value xin = liqinL.x[k];
      const Value S = KVL[k] * R;
      // With its derivatives: in a sheet's Newton solve the products follow the feeds
      // through it.
      const Value E = exp((S - One) * Kp * H);
      ORVAN_LOG(4, "PP = " << printed(R));
      ORVAN_LOG(4, "expon = " << printed(E));
      const Value Q = (yin * R * (S - One) * E + xin * (One - S)) / (One - S * E);
      ORVAN_LOG(4, "Q = " << printed(Q));
      const Value xB = R * yin + Q;
      ORVAN_LOG(4, " xB after = " << printed(xB) << " xB before = " << printed(LL->x[k]));
      if (!finite(xB)) {
        setError("outlet fraction not computable for component " + components.name(i));
        continue;
      }
      // The flow leaving is L x_B exactly: the fractions are not normalised again, which
      // would shift the dilute flows by the sum of the dilute fractions.
      LL->x[k] = xB;
      LL->ndotcomps[k] = LL->ndot * xB;
      sum += xB;
    }
    ORVAN_LOG(4, "Sum of nonequilibrium components molar fractions: " << printed(sum));

    // Equilibrium of the other components at the liquid feed's state.
    dummy->T = liqin->T;
    dummy->P = liqin->P;
    htuntu::flashFollowing(*dummy, FlashMode::PT);
    ORVAN_LOG(4, "dummy.T = " << printed(dummy->T));

    // Products: the liquid is what the gas feed carries, the equilibrium components of
    // the flash and the dilute ones leaving the packing; the vapour is the rest.
    out1 = *dummy;
    out0 = *dummy;
    {
      std::unique_ptr<PhaseTotal> liquid = scratchPhase();
      *liquid = static_cast<const Phase::Mass&>(vapinL);
      liquid->addComponents(dummyL, 0, first);
      liquid->addComponents(*LL, first, n);
      *out1.Tphase = static_cast<const Phase::Mass&>(*liquid);
    }
    *out0.Tphase = *liqin->Tphase;
    *out0.Tphase += *vapin->Tphase;
    *out0.Tphase -= *out1.Tphase;

    // Pressure drop (Billet-Schultes, with the wall factor).
    dp = 6.0 * (One - epsilon) / ap;
    K = One / (One + 0.6666666666666666 * dp / (One - epsilon) / D);
    ReGdp = uV * dp * K * rhov / muv / (One - epsilon);
    psi0 = CP0 * (64.0 / ReGdp + 1.8 * pow(ReGdp, -0.08));
    Fv2 = uV * uV * rhov;
    deltaP0 = 0.5 * H * psi0 * ap * Fv2 / epsilon / epsilon / epsilon / K;
    ORVAN_LOG(4, "deltaP0 = " << printed(deltaP0));
    FrLdp = uL * uL * ap / g;
    const double c = 13300.0 / std::pow(ap.toDouble(), 1.5);
    psiL = CP0 * (64.0 / ReGdp + 1.8 * pow(ReGdp, -0.08)) * pow((epsilon - hL) / epsilon, 1.5) *
           pow(hL / hLS, 0.3) * exp(c * sqrt(FrLdp));
    const Value free = epsilon - hL;
    deltaP = 0.5 * H * psiL * ap * Fv2 / (free * free * free) / K;
    ORVAN_LOG(4, "deltaP = " << printed(deltaP));

    // State of the products and the energy balance of the adiabatic column.
    out1.P = liqin->P + deltaP;
    htuntu::flashFollowing(out0, FlashMode::PT);
    const Value inflow = enthalpyFlow(*vapin, function) + enthalpyFlow(*liqin, function);
    const Value hv = enthalpyFlow(out0, function);
    Properties& liquidTotal = properties(out1.Tphase, function);
    ORVAN_LOG(4, "Flashing liquid outlet with h = " << printed((inflow - hv) / liquidTotal.mdot));
    liquidTotal.H = (inflow - hv) / liquidTotal.ndot;
    htuntu::flashFollowing(out1, FlashMode::PH);
    duty = inflow - hv - enthalpyFlow(out1, function);

    const Properties& vapourTotal = properties(out0.Tphase, function);
    for (int i = 0; i < n; ++i) {
      const auto k = static_cast<std::size_t>(i);
      const Value fed = vapinT.ndotcomps[k] + liqinT.ndotcomps[k];
      // A component absent from both feeds has no split; a required split is the user's
      // and stays as given, the achieved one shows in the products.
      if (!(fed.toDouble() > 0.0) || (designH && i >= first)) continue;
      outSplit[0][k] = vapourTotal.x[k] * vapourTotal.ndot / fed;
      outSplit[1][k] = One - outSplit[0][k];
    }
    setCalculated();
    ORVAN_LOG(4, "Done");
  } catch (Error& e) {
    e.append(function);
    throw;
  }
}
