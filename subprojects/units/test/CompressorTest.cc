// The compressor: an ideal-gas isentropic compression of nitrogen worked out by hand, the
// efficiencies, the pressure options with the clipping, the isentropic copy, the residual
// count, the port locations, the empty inlet and the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "orvan/persistency/NodeFactory.h"
#include "orvan/phases/MassMolarProperties.h"
#include "orvan/units/Compressor.h"
#include "orvan/units/testing/RoutingStreams.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/testing/ErrorOf.h"

using Orvan::Persistency::Defaults;
using testrouting::connect;
using testrouting::setState;
using testrouting::stream;
using testrouting::total;

namespace {

std::unique_ptr<Compressor> compressor() {
  std::unique_ptr<Node> node(NodeFactory().create("Compressor", Defaults("K1", "compressor"), 0,
                                                  nullptr, nullptr, nullptr));
  return std::unique_ptr<Compressor>(dynamic_cast<Compressor*>(node.release()));
}

bool has(const StringVector& list, const std::string& text) {
  return std::find(list.value.begin(), list.value.end(), text) != list.value.end();
}

class CompressorGas : public testrouting::WithKernelComponents {
protected:
  void SetUp() override {
    WithKernelComponents::SetUp();
    c = compressor();
    ASSERT_NE(c, nullptr);
    in = stream("IN");
    out = stream("OUT");
  }
  void TearDown() override {
    c.reset();
    in.reset();
    out.reset();
    WithKernelComponents::TearDown();
  }
  void wire() {
    connect(*c, *in, "in1");
    connect(*c, *out, "out1");
  }
  std::unique_ptr<Compressor> c;
  std::unique_ptr<Stream> in, out;
};

const std::vector<double> nitrogen = {0.0, 0.0, 0.0, 1.0, 0.0};

}  // namespace

TEST_F(CompressorGas, DefaultsAndPorts) {
  EXPECT_EQ(c->type(), "Compressor");
  EXPECT_EQ(c->option.value, "P");
  EXPECT_DOUBLE_EQ(c->theta.toDouble(), 1.0);
  EXPECT_DOUBLE_EQ(c->etaM.toDouble(), 0.9);
  EXPECT_DOUBLE_EQ(c->etaE.toDouble(), 0.9);
  EXPECT_EQ(c->maxNIn.value, -1);
  EXPECT_EQ(c->maxNOut.value, 1);
  EXPECT_TRUE(c->We.output());
  EXPECT_FALSE(c->We.input());
  EXPECT_TRUE(c->theta.input() && c->Tis.output());
  EXPECT_EQ(c->isentropicStream(), nullptr);
  EXPECT_EQ(c->locationFromPort("out1"), VertexBase::south);
  EXPECT_EQ(c->locationFromPort("in1"), VertexBase::north);
  EXPECT_EQ(c->locationFromPort("in2"), VertexBase::north);
}

// Nitrogen as an ideal gas, 0.01 kmol/s from 1 bar and 300 K to 3 bar. With cp about
// 29.12 J/(mol K) (cp/R = 3.502, nearly constant from 300 to 450 K):
//   Tis  = 300 * 3^(R/cp) = 300 * 3^0.28554 = 410.6 K (within 1.5 K),
//   Wfis = n cp (Tis - T1) = 10 mol/s * 29.12 * 110.6 = 32.2 kW (within 1 %).
// At theta 0.8: Wf = 1.25 Wfis, T = 300 + 110.6 / 0.8 = 438.3 K (within 2 K).
TEST_F(CompressorGas, IsentropicCompressionOfNitrogenByHand) {
  setState(*in, 1e5, 300.0, 0.01, nitrogen);
  ASSERT_TRUE(in->errors.value.empty());
  wire();
  c->P = Value(3e5, "Pa");
  c->calculate(0);
  ASSERT_TRUE(c->errors.value.empty()) << c->errors.value.front();
  const double cp = 29.12, R = 8.314462618;
  const double Tis = 300.0 * std::pow(3.0, R / cp);
  const double Wfis = 10.0 * cp * (Tis - 300.0);
  EXPECT_NEAR(Tis, 410.6, 0.1);
  EXPECT_NEAR(c->Tis.toDouble(), Tis, 1.5);
  EXPECT_NEAR(c->Wfis.toDouble(), Wfis, 0.01 * Wfis);
  // theta 1: the outlet is the isentropic state.
  EXPECT_NEAR(c->Wf.toDouble(), c->Wfis.toDouble(), 1e-6 * Wfis);
  EXPECT_NEAR(c->T.toDouble(), c->Tis.toDouble(), 0.05);
  EXPECT_NEAR(c->Wm.toDouble(), c->Wf.toDouble() / 0.9, 1e-6 * Wfis);
  EXPECT_NEAR(c->We.toDouble(), c->Wf.toDouble() / 0.81, 1e-6 * Wfis);
  EXPECT_NEAR(c->duty.toDouble(), -c->Wf.toDouble(), 1e-9);
  EXPECT_NEAR(c->i.toDouble(), c->We.toDouble() / (std::sqrt(3.0) * 380.0 * 0.9), 1e-9);
  EXPECT_NEAR(c->cr.toDouble(), 3.0, 1e-12);
  EXPECT_NEAR(c->deltaP.toDouble(), -2e5, 1e-6);

  c->theta = Value(0.8);
  c->calculate(0);
  ASSERT_TRUE(c->errors.value.empty()) << c->errors.value.front();
  EXPECT_NEAR(c->Wf.toDouble(), 1.25 * c->Wfis.toDouble(), 1e-6 * Wfis);
  EXPECT_NEAR(c->T.toDouble(), 300.0 + (Tis - 300.0) / 0.8, 2.0);
  EXPECT_GT(c->T.toDouble(), c->Tis.toDouble() + 20.0);
  // The isentropic state keeps the inlet entropy; the outlet's enthalpy flow rises by Wf.
  const Stream& is = *c->isentropicStream();
  EXPECT_NEAR(total(const_cast<Stream&>(is)).S.toDouble(), total(*in).S.toDouble(),
              1e-6 * std::fabs(total(*in).S.toDouble()) + 1e-3);
  EXPECT_NEAR(testrouting::enthalpyFlow(*out) - testrouting::enthalpyFlow(*in), c->Wf.toDouble(),
              1e-5 * Wfis);
  EXPECT_NEAR(c->energyBalance().toDouble(), c->duty.toDouble(), 0.0);
}

// The pressure options on the kernel gas at 1 bar: "D" -2 bar and "P" 3 bar agree; "D"
// 0.95 bar is clipped to 0.9 of the inlet, an expansion with a positive duty.
TEST_F(CompressorGas, PressureOptionsAndClipping) {
  setState(*in, 1e5, 300.0, 0.01);
  wire();
  c->option = std::string("D");
  c->deltaP = Value(-2e5, "Pa");
  c->calculate(0);
  ASSERT_TRUE(c->errors.value.empty()) << c->errors.value.front();
  EXPECT_NEAR(c->P.toDouble(), 3e5, 1e-6);
  EXPECT_NEAR(out->P.toDouble(), 3e5, 1e-6);
  EXPECT_NEAR(c->cr.toDouble(), 3.0, 1e-12);
  const double WfD = c->Wf.toDouble();
  EXPECT_GT(WfD, 0.0);

  c->option = std::string("P");
  c->deltaP = Value(0.0, "Pa");
  c->P = Value(3e5, "Pa");
  c->go(Calculatable::sequential, 0);
  EXPECT_NEAR(c->deltaP.toDouble(), -2e5, 1e-6);
  EXPECT_NEAR(c->Wf.toDouble(), WfD, 1e-6 * WfD);

  c->option = std::string("D");
  c->deltaP = Value(95000.0, "Pa");
  c->calculate(0);
  EXPECT_NEAR(c->P.toDouble(), 10000.0, 1e-6);
  EXPECT_TRUE(has(c->warnings, "DeltaP clipped"));
  EXPECT_LT(c->Wfis.toDouble(), 0.0);
  EXPECT_NEAR(c->Wf.toDouble(), c->Wfis.toDouble(), 1e-9);  // theta 1
  EXPECT_NEAR(c->Wm.toDouble(), 0.9 * c->Wf.toDouble(), 1e-9);
  EXPECT_GT(c->duty.toDouble(), 0.0);
  EXPECT_LT(c->T.toDouble(), 300.0);
}

// Two calculations make one isentropic copy, outside the flowsheet; in a residual mode the
// two flash systems write their residuals, the outlet's first.
TEST_F(CompressorGas, IsentropicCopyAndResiduals) {
  setState(*in, 1e5, 300.0, 0.01);
  wire();
  c->P = Value(2e5, "Pa");
  c->calculate(0);
  const Stream* first = c->isentropicStream();
  ASSERT_NE(first, nullptr);
  c->calculate(0);
  EXPECT_EQ(c->isentropicStream(), first);
  EXPECT_EQ(first->tag(), "ISENTROPIC");
  // Its own root, a child of nothing in the flowsheet.
  EXPECT_TRUE(first->parent() == nullptr || first->parent() == first) << first->parent();
  EXPECT_NE(first->parent(), static_cast<const Persistent*>(out.get()));
  const unsigned nout = out->objectiveFunction()->size();
  const unsigned nis = const_cast<Stream*>(first)->objectiveFunction()->size();
  EXPECT_GT(nout, 0u);
  EXPECT_EQ(c->size(), nout + nis);
  EXPECT_EQ(c->calculateResidualsLocal(), static_cast<int>(nout + nis));
  // At the converged state every residual is small.
  for (unsigned k = 0; k < nout + nis; ++k) EXPECT_LT(std::fabs(c->residuals[k].toDouble()), 1e-4);
  c->go(Calculatable::simultaneous, 0);
  EXPECT_TRUE(c->errors.value.empty());
}

// Without flow: the warning, every power, the current and the duty 0, all finite.
TEST_F(CompressorGas, EmptyInlet) {
  setState(*in, 1e5, 300.0, 0.0);
  wire();
  c->P = Value(3e5, "Pa");
  c->calculate(0);
  EXPECT_TRUE(has(c->warnings, "Empty inlet stream"));
  for (const Quantity* q : {&c->Wfis, &c->Wf, &c->Wm, &c->We, &c->i, &c->duty}) {
    EXPECT_TRUE(std::isfinite(q->toDouble()));
    EXPECT_DOUBLE_EQ(q->toDouble(), 0.0);
  }
  c->go(Calculatable::simultaneous, 0);
  EXPECT_EQ(c->calculateResidualsLocal(), static_cast<int>(c->size()));
}

// An inlet that stops after a compression leaves the compressor as a fresh one with that
// empty inlet: the outlet and the isentropic state at the mixing's 298.15 K and the outlet
// pressure (not the 410 K of the compression before), no power, and no flow coefficient.
TEST_F(CompressorGas, InletStoppedAfterACompressionIsAFreshEmptyCompressor) {
  setState(*in, 1e5, 300.0, 0.01, nitrogen);
  wire();
  c->P = Value(3e5, "Pa");
  c->calculate(0);
  ASSERT_TRUE(c->errors.value.empty()) << c->errors.value.front();
  ASSERT_GT(out->T.toDouble(), 400.0);
  setState(*in, 1e5, 300.0, 0.0, nitrogen);
  c->calculate(0);

  std::unique_ptr<Compressor> fresh = compressor();
  std::unique_ptr<Stream> freshIn = stream("IN"), freshOut = stream("OUT");
  setState(*freshIn, 1e5, 300.0, 0.0, nitrogen);
  connect(*fresh, *freshIn, "in1");
  connect(*fresh, *freshOut, "out1");
  fresh->P = Value(3e5, "Pa");
  fresh->calculate(0);

  for (const auto& [k, f] : {std::pair{c.get(), &*out}, std::pair{fresh.get(), &*freshOut}}) {
    SCOPED_TRACE(k == c.get() ? "stopped" : "fresh");
    EXPECT_TRUE(has(k->warnings, "Empty inlet stream"));
    EXPECT_EQ(total(*f).ndot.toDouble(), 0.0);
    EXPECT_EQ(f->T.toDouble(), 298.15);
    EXPECT_EQ(f->P.toDouble(), 3e5);
    EXPECT_EQ(k->T.toDouble(), 298.15);
    EXPECT_EQ(k->Tis.toDouble(), 298.15);
    EXPECT_EQ(k->isentropicStream()->T.toDouble(), 298.15);
    EXPECT_TRUE(std::isnan(k->flowcoefficient.toDouble()));
    EXPECT_EQ(k->deltas.toDouble(), 0.0);
  }
  EXPECT_EQ(c->alfa.toDouble(), fresh->alfa.toDouble());
  EXPECT_EQ(total(*out).H.toDouble(), total(*freshOut).H.toDouble());
  EXPECT_EQ(total(*out).S.toDouble(), total(*freshOut).S.toDouble());
  for (std::size_t i = 0; i < nitrogen.size(); ++i)
    EXPECT_EQ(total(*out).x[i].toDouble(), total(*freshOut).x[i].toDouble()) << i;
  c->go(Calculatable::simultaneous, 0);
  fresh->go(Calculatable::simultaneous, 0);
  ASSERT_EQ(c->calculateResidualsLocal(), fresh->calculateResidualsLocal());
  for (std::size_t r = 0; r < c->size(); ++r)
    EXPECT_EQ(c->residuals[r].toDouble(), fresh->residuals[r].toDouble()) << r;
}

// Refusals: an unknown pressure option after the gather, with the outlet pressure and the
// powers untouched; unconnected ports.
TEST_F(CompressorGas, Refusals) {
  setState(*in, 1e5, 300.0, 0.01);
  wire();
  c->P = Value(3e5, "Pa");
  c->calculate(0);
  const double P = out->P.toDouble(), Wf = c->Wf.toDouble();
  for (const char* bad : {"K", "", "PP", "d"}) {
    c->option = std::string(bad);
    EXPECT_THROW(c->calculate(0), ErrorBrowsing) << bad;
    const std::string message = errorOf([&] { c->calculate(0); });
    EXPECT_NE(message.find("pressure option"), std::string::npos) << message;
    EXPECT_DOUBLE_EQ(out->P.toDouble(), P);
    EXPECT_DOUBLE_EQ(c->Wf.toDouble(), Wf);
  }

  auto lone = compressor();
  EXPECT_THROW(lone->calculate(0), ErrorConnectivity);
  EXPECT_THROW(lone->setup_of(), ErrorConnectivity);
  EXPECT_THROW(lone->initializeNonPersistents(), ErrorConnectivity);
  auto o = stream("O2");
  connect(*lone, *o, "out1");
  EXPECT_THROW(lone->calculate(0), ErrorConnectivity);
}
