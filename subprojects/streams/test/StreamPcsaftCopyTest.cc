// A "StreamPcsaftLiquidVapor" that takes another's state by assignment, as a divider's
// outlets, a phase splitter's outlets and a recycle's torn copy do, has phases that have
// never evaluated a pressure: its first fugacities (the K-value estimate of the outlet's
// flash) are those of the density it holds. Flashed PH on the state it took, every outlet
// comes back to its source's temperature and split; a phase taken alone comes back to its
// source's temperature as that phase.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "FlashSweep.h"
#include "KernelGas.h"
#include "StreamChecks.h"
#include "orvan/phases/PcsaftParameters.h"
#include "orvan/streams/StreamTwo.h"
#include "orvan/utility/Error.h"

using Orvan::Persistency::Defaults;
using Orvan::Utility::FlashMode;
using Orvan::Utility::MassBalanceMode;

namespace {

const char* const type = "StreamPcsaftLiquidVapor";

class PcsaftCopy : public teststreams::WithPcsaftKernel {};

StreamVlTx& twoFluid(Stream& s) { return dynamic_cast<StreamVlTx&>(s); }

// The outlet's own PH flash on the state it holds, as a routing unit leaves it.
void flashOutlet(Stream& out) {
  out.setFlash(FlashMode::PH);
  out.estimate(out.P, out.T);
  out.prepare_residuals();
  out.estimateFlash();
  out.go(Calculatable::sequential, 0);
}

// The outlet of one phase of source: the total and that phase take the source's phase, the
// other phase is emptied.
void takePhase(Stream& out, Stream& source, bool vapour) {
  StreamVlTx& from = twoFluid(source);
  StreamVlTx& to = twoFluid(out);
  Phase::Mass& taken = vapour ? *from.Vphase : *from.Lphase;
  out.T = Value(source.T);
  out.P = Value(source.P);
  static_cast<Model&>(*out.Tphase) = static_cast<const Model&>(taken);
  out.Tphase->fraction = One;
  Phase::Mass& kept = vapour ? *to.Vphase : *to.Lphase;
  Phase::Mass& emptied = vapour ? *to.Lphase : *to.Vphase;
  static_cast<Model&>(kept) = static_cast<const Model&>(taken);
  kept.fraction = One;
  emptied.fraction = Zero;
  emptied.clearComposition(MassBalanceMode::N);
  emptied.calculateX(MassBalanceMode::N);
}

// CH4/H2O and CO2/CH4/H2O at 50 bar across the water-rich liquid's range: a divided
// outlet and each phase alone, flashed PH, against their source flashed PT. Every outlet
// answers without a throw or an error; a divided one at the source's T (1e-6 K) and vapour
// fraction (1e-6), a phase alone at the source's T (1e-4 K) all of its kind.
TEST_F(PcsaftCopy, OutletsFlashBackToTheirSource) {
  const std::vector<std::vector<double>> feeds = {
      {0, 0.5, 0.5, 0, 0}, {0, 0.9, 0.1, 0, 0}, {0, 0.2, 0.8, 0, 0}, {0.3, 0.4, 0.3, 0, 0}};
  int states = 0, twoPhase = 0, thrown = 0, failed = 0, off = 0;
  for (const std::vector<double>& z : feeds)
    for (double T : {280.0, 300.0, 340.0, 380.0, 420.0}) {
      SCOPED_TRACE("z[CH4] " + std::to_string(z[1]) + " at " + std::to_string(T) + " K");
      auto source = teststreams::pt(type, 50e5, T, z);
      if (!source->errors.value.empty()) continue;
      ++states;
      const double alfa = twoFluid(*source).Vphase->fraction.toDouble();
      try {
        auto divided = teststreams::createStream<Stream>(type, Defaults("D", "divided"));
        *divided = *source;
        *divided *= Value(0.25);
        flashOutlet(*divided);
        if (!divided->errors.value.empty()) {
          ++failed;
          ADD_FAILURE() << teststreams::messages(*divided);
        } else if (!(std::fabs(divided->T.toDouble() - T) <= 1e-6) ||
                   !(std::fabs(twoFluid(*divided).Vphase->fraction.toDouble() - alfa) <= 1e-6)) {
          ++off;
          ADD_FAILURE() << "divided outlet at " << divided->T.toDouble() << " K, vapour fraction "
                        << twoFluid(*divided).Vphase->fraction.toDouble() << " against " << alfa;
        }
        if (!(alfa > 0.0 && alfa < 1.0)) continue;
        ++twoPhase;
        for (bool vapour : {true, false}) {
          auto alone = teststreams::createStream<Stream>(type, Defaults("A", "one phase"));
          takePhase(*alone, *source, vapour);
          flashOutlet(*alone);
          const double a = twoFluid(*alone).Vphase->fraction.toDouble();
          if (!alone->errors.value.empty()) {
            ++failed;
            ADD_FAILURE() << (vapour ? "vapour: " : "liquid: ") << teststreams::messages(*alone);
          } else if (!(std::fabs(alone->T.toDouble() - T) <= 1e-4) ||
                     !(std::fabs(a - (vapour ? 1.0 : 0.0)) <= 1e-6)) {
            ++off;
            ADD_FAILURE() << (vapour ? "vapour" : "liquid") << " alone at "
                          << alone->T.toDouble() << " K, vapour fraction " << a;
          }
        }
      } catch (Error& e) {
        ++thrown;
        ADD_FAILURE() << e.what();
      }
    }
  EXPECT_EQ(states, 20);
  EXPECT_EQ(twoPhase, 8);
  EXPECT_EQ(thrown, 0);
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(off, 0);
}

}  // namespace
