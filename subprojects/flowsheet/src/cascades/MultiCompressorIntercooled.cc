/*
 * Runs N compression stages with intercooling as one train. Before a pass, pre splits the overall
 * pressure ratio evenly and writes pressures, temperature and efficiencies into the stages;
 * afterwards post adds up their power and duty. go checks the train's specifications first and
 * starts the base class's pass only if they are accepted. The stages are reached through the tags
 * that CompressionStage gives its units.
 */
#include "orvan/flowsheet/MultiCompressorIntercooled.h"

#include <sstream>
#include <string>

#include "composites/CompositeInputs.h"
#include "orvan/core/EdgeBase.h"
#include "orvan/flowsheet/CompressionStage.h"
#include "orvan/persistency/MyCast.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"

template <int N>
const std::string MultiCompressorIntercooled<N>::type_{MultiCompressorIntercooled<N>::typeName};

namespace {

// The cascade's options: the caller's, with the train's stage count and types where absent.
// A stage count other than N is refused before the cascade builds anything.
Orvan::Persistency::Defaults cascadeDefaults(const Orvan::Persistency::Defaults& defaults, int n,
                                             const char* function) {
  Orvan::Persistency::Defaults cascade = defaults.relay("", "");
  cascade("nStage", n)("typeT", "CompressionStage")("typeU", "StreamVapor")("typeV",
                                                                            "StreamLiquid");
  // The defaults above fill only absent keys, so a caller's own nStage is still present here: a
  // 2-stage train handed nStage 3 throws.
  if (cascade.si("nStage") != n)
    throw ErrorRunTime(function, "a " + std::to_string(n) + "-stage train can not have nStage " +
                                     std::to_string(cascade.si("nStage")));
  return cascade;
}

// The exponent of the per-stage ratio; 1/3 as the double nearest.
constexpr double exponent(int n) { return n == 1 ? 1.0 : n == 2 ? 0.5 : 0.3333333333333333; }

}  // namespace

// The options are completed within the initialiser because the base class reads the stage count
// and types while it is being constructed. The try block covers only the body, not the
// initialisers, so cascadeDefaults is given this function's name for its own error.
template <int N>
MultiCompressorIntercooled<N>::MultiCompressorIntercooled(Orvan::Persistency::Defaults defaults,
                                                          uint32_t id, Persistency* store,
                                                          Persistent* parent, Persistent* root)
    : Model(defaults, id, store, parent, root),
      VertexBase(defaults, id, store, parent, root),
      MultiStageOneTwo(cascadeDefaults(defaults, N, __PRETTY_FUNCTION__), id, store, parent, root),
      T("T", "Intercooler temperature", 373.15, "K", nullptr),
      P("P", "Discharge pressure", 10.0, "barg", nullptr),
      We("We", "Total electrical power requirement", 0.0, "W", nullptr),
      duty("duty", "Sum of intercooler duties", 0.0, "W", nullptr),
      cr("cr", "Compression ratio", 1.0, "", nullptr),
      theta("theta", "Isentropic yield of all stages", 1.0, "", nullptr),
      etaM("etaM", "Mechanical efficiency of all stages", 0.9, "", nullptr),
      etaE("etaE", "Electrical efficiency of all stages", 0.9, "", nullptr) {
  try {
    ORVAN_LOG(3, "Entered");
    // A restored cascade takes its stage count from the store.
    if (nStage.value != N)
      throw ErrorRunTime(__PRETTY_FUNCTION__, "a " + std::to_string(N) +
                                                  "-stage train can not have nStage " +
                                                  std::to_string(nStage.value));
    addVariable(T);
    addVariable(P);
    addVariable(We);
    addVariable(duty);
    addVariable(theta);
    addVariable(etaM);
    addVariable(etaE);
    addVariable(cr);
    registerSynonym("gasout", "out1");
    registerSynonym("liqout", "out2");
  } catch (Error& e) {
    e.append(__PRETTY_FUNCTION__);
    throw;
  }
}

template <int N>
MultiCompressorIntercooled<N>::~MultiCompressorIntercooled() = default;

// Fixes which of the train's quantities are inputs and outputs before the base class continues
// with its own set-up.
template <int N>
void MultiCompressorIntercooled<N>::setup() {
  try {
    ORVAN_LOG(4, "Setting input variables");
    T.setInput();
    P.setInput();
    ORVAN_LOG(4, "Setting output variables");
    for (Quantity* q : {&We, &duty, &theta, &etaM, &etaE, &cr}) q->setOutput();
    MultiStageOneTwo::setup();
  } catch (Error& e) {
    e.append(__PRETTY_FUNCTION__);
    throw;
  }
}

// Shared by go and pre, so both apply the same limits. We, duty and cr are left out because the
// train computes them itself.
template <int N>
void MultiCompressorIntercooled<N>::checkInputs_(InputCheck& check) {
  check("T", T, inputcheck::positive);
  check("P", P, inputcheck::positive);
  for (const Quantity* q : {&theta, &etaM, &etaE}) check(q->tag(), *q, inputcheck::efficiency);
}

template <int N>
void MultiCompressorIntercooled<N>::go(Calculatable::SolutionMode mode, int level) {
  if (CompositeInputs::accepted(*this, [this](InputCheck& c) { checkInputs_(c); }))
    MultiStageOneTwo::go(mode, level);
}

template <int N>
void MultiCompressorIntercooled<N>::pre(Calculatable::SolutionMode, int) {
  try {
    ORVAN_LOG(3, "Entered for " << fullTag());
    auto printed = [](const Value& v) {
      std::ostringstream out;
      v.print_(out);
      return out.str();
    };
    const Value Pin = inlet(0).Q("P");
    // A zero or negative feed pressure gives no ratio: refused before any stage is touched.
    if (!(Pin.toDouble() > 0.0))
      throw ErrorRunTime(__PRETTY_FUNCTION__, "the feed pressure must be positive, not " +
                                                  std::to_string(Pin.toDouble()));
    // The train's own specifications, checked before any stage is touched: an efficiency
    // above 1 would have entropy fall, a NaN would only surface as a failed solve.
    CompositeInputs check(*this, __PRETTY_FUNCTION__);
    checkInputs_(check);
    check.done();
    cr = P / Pin;
    // Every stage gets the same ratio, the N-th root of the total. With a feed at 1 and a
    // discharge at 8 in the same absolute unit and N = 3, cr is 8, cri is 2 and the stages deliver
    // 2, 4 and 8.
    const Value cri = pow(cr, exponent(N));
    Value p = Pin;
    ORVAN_LOG(4, "P in = " << printed(Pin) << " P = " << printed(P));
    ORVAN_LOG(4, "cr  = " << printed(cr) << " cri = " << printed(cri));
    for (int i = 0; i < N; ++i) {
      // A caller may replace the default "typeT", so the child is cast to CompressionStage before
      // its units are addressed.
      CompressionStage* stage = my_cast<CompressionStage*>(&at(stagename(i)), __PRETTY_FUNCTION__);
      stage->Q("COOL.T") = T;
      // Carries the outlet pressure of one stage on as the inlet pressure of the next, so the
      // stages must be visited in ascending order. The last value equals P up to rounding.
      p = p * cri;
      ORVAN_LOG(4, "P[" << i << " ] = " << printed(p));
      stage->Q("C.P") = p;
      // The cooler gets the compressor's outlet pressure, so no pressure loss is assumed between
      // the two.
      stage->Q("COOL.P") = p;
      stage->S("C.option") = "P";
      stage->Q("C.theta") = theta;
      stage->Q("C.etaM") = etaM;
      stage->Q("C.etaE") = etaE;
    }
  } catch (Error& e) {
    e.append(__PRETTY_FUNCTION__);
    throw;
  }
}

template <int N>
void MultiCompressorIntercooled<N>::post(Calculatable::SolutionMode, int) {
  try {
    ORVAN_LOG(3, "Entered for " << fullTag());
    // The loop accumulates with +=, so without clearing, the totals of an earlier pass would be
    // counted again.
    We.clear();
    duty.clear();
    for (int i = 0; i < N; ++i) {
      CompressionStage* stage = my_cast<CompressionStage*>(&at(stagename(i)), __PRETTY_FUNCTION__);
      We += stage->Q("C.We");
      duty += stage->Q("COOL.duty");
    }
    ORVAN_LOG(4, "Done");
    // Reached only after every stage has been read; an error in the loop leaves the train unmarked
    // by this call.
    setCalculated();
  } catch (Error& e) {
    e.append(__PRETTY_FUNCTION__);
    throw;
  }
}

// The member definitions are local to this source, so a further stage count needs its own line
// here. It also needs a case in exponent, which returns one third for everything other than 1 and
// 2.
template class MultiCompressorIntercooled<1>;
template class MultiCompressorIntercooled<2>;
template class MultiCompressorIntercooled<3>;
