#pragma once
// A train of N compression stages (CompressionStage) with an intercooler after each, N = 1, 2
// or 3, all at the same compression ratio: a MultiStageOneTwo whose stages are the compression
// stages, joined by "StreamVapor" streams, their condensates ("StreamLiquid") mixed. Ports:
// "in1" the gas feed, "out1" ("gasout") the compressed gas, "out2" ("liqout") the condensate.
//
// The train owns its stages' specifications: before every pass (pre) stage i compresses to
// Pin * cr^((i+1)/N), cr = P / Pin with Pin the pressure of the stream on the train's inlet,
// its intercooler works at that pressure and at "T", and its compressor gets "theta", "etaM"
// and "etaE". After every pass (post) "We" and "duty" are the sums over the stages.
//
// Refused: a cascade of another number of stages than N (ErrorRunTime at construction, since
// pre and post only know stages 0 to N-1), a feed pressure that is not positive (ErrorRunTime
// in pre, before any stage is touched), and in pre, recorded on the train by name before any
// stage is touched: T or P not positive, theta, etaM or etaE outside (0, 1].
#include <cstdint>
#include <list>
#include <string>
#include <string_view>

#include "orvan/flowsheet/MultiStageOneTwo.h"
#include "orvan/persistency/Quantity.h"

class InputCheck;

template <int N>
class MultiCompressorIntercooled : public MultiStageOneTwo {
  static_assert(N >= 1 && N <= 3, "trains of 1 to 3 stages only");

public:
  static constexpr std::string_view typeName = N == 1   ? "MultiCompressorIntercooled1"
                                               : N == 2 ? "MultiCompressorIntercooled2"
                                                        : "MultiCompressorIntercooled3";
  static const std::string type_;

  MultiCompressorIntercooled(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                             Persistent* parent, Persistent* root);
  ~MultiCompressorIntercooled() override;

  // "T" and "P" inputs; "We", "duty", "theta", "etaM", "etaE", "cr" outputs; then the
  // cascade's set-up.
  void setup() override;
  // Refuses a bad input of its own before any pass: an error on the unit naming it, and
  // nothing calculated; otherwise the flowsheet's solution.
  void go(Calculatable::SolutionMode mode, int level) override;
  void pre(Calculatable::SolutionMode mode, int level) override;
  void post(Calculatable::SolutionMode mode, int level) override;
  void makeUserEquations(std::list<Assignment*>::iterator&) override {}
  const std::string& type() const override { return type_; }

  Quantity T;
  Quantity P;
  Quantity We;
  Quantity duty;
  Quantity cr;
  Quantity theta;
  Quantity etaM;
  Quantity etaE;

private:
  // The checks of the unit's own inputs, run by go and again by pre.
  void checkInputs_(InputCheck& check);
};

extern template class MultiCompressorIntercooled<1>;
extern template class MultiCompressorIntercooled<2>;
extern template class MultiCompressorIntercooled<3>;
