// The biogas plants with a gas engine as users meet them: created by type name through the
// user API, calculated, their report read back from the case database and compared with
// the formulas over the stored values, then reopened and calculated again; the engine alone
// is no case.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "KernelDb.h"
#include "orvan/user/Handle.h"
#include "user/Case.h"
#include "user/Cases.h"

using Orvan::User::Case;
using Orvan::User::Handle;

namespace {

// Runs in a directory of its own: a calculation may write drawings of its schedule there.
class BiogasCasesDb : public KernelDbInDirectory {
protected:
  // A new case of type, calculated once; its id.
  static int calculatedCase(const std::string& type) {
    int error = 1;
    testing::internal::CaptureStdout();
    const Handle h = Orvan::User::createCase(type, "plant", "", {}, {}, error);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(error, 0);
    Case c{h};
    EXPECT_TRUE(c.isValid());
    testing::internal::CaptureStdout();
    EXPECT_EQ(c.calculateSync(), 0);
    testing::internal::GetCapturedStdout();
    return h.id();
  }

  // Reopened and calculated again: each path as it was, within tolerance.
  static void recalculatesTo(int id, const std::map<std::string, double>& values) {
    {
      Case c{Handle(id)};
      testing::internal::CaptureStdout();
      EXPECT_EQ(c.calculateSync(), 0);
      testing::internal::GetCapturedStdout();
    }
    Case again{Handle(id)};
    for (const auto& [path, value] : values) {
      const double now = get(again, path);
      if (std::isnan(value))
        EXPECT_TRUE(std::isnan(now)) << path;
      else
        EXPECT_LE(std::fabs(now - value), 1e-6 * std::fabs(value)) << path << " " << now;
    }
  }
};

double rel(double a, double b) { return std::fabs(a - b) / std::max(std::fabs(b), 1e-300); }

std::string element(const std::string& path, int i) { return path + "[" + std::to_string(i) + "]"; }

constexpr double lhv = 802310e3;  // J/kmol, methane

}  // namespace

TEST_F(BiogasCasesDb, BenchmarkCalculatesAndReportsOverItsStoredValues) {
  const int id = calculatedCase("Benchmark");
  Case stored{Handle(id)};
  ASSERT_TRUE(stored.isValid());
  const double LHVin = get(stored, "LHVin");
  EXPECT_LT(rel(LHVin, 2860527.613459851), 1e-12);
  EXPECT_LT(rel(LHVin, get(stored, "BiogasClean:Tphase.ndotcomps[1]") * lhv), 1e-15);
  const double We = get(stored, "ICE.We");
  EXPECT_LT(rel(get(stored, "etaLhv"), We / LHVin), 1e-15);
  EXPECT_LT(rel(We, 0.35 * get(stored, "ICE.Wt")), 1e-15);
  EXPECT_EQ(get(stored, "ICE.Wt"), get(stored, "ICE.duty"));
  EXPECT_LT(
      rel(get(stored, "FlueGas:Tphase.mdotcomps[4]"), 0.01 * get(stored, "FlueGas:Tphase.mdot")),
      1e-9);
  EXPECT_EQ(get(stored, "FlueGas:Tphase.ndotcomps[1]"), 0.0);
  EXPECT_GT(get(stored, "etaLhv"), 0.3);
  recalculatesTo(id, {{"LHVin", LHVin},
                      {"etaLhv", get(stored, "etaLhv")},
                      {"ICE.We", We},
                      {"AirToICE:Tphase.mdot", get(stored, "AirToICE:Tphase.mdot")}});
}

TEST_F(BiogasCasesDb, UpgradingCalculatesAndReportsOverItsStoredValues) {
  const int id = calculatedCase("Upgrading");
  Case stored{Handle(id)};
  ASSERT_TRUE(stored.isValid());
  std::map<std::string, double> report;
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const double product = get(stored, element("RETEB:Tphase.ndotcomps", i));
    const double fresh = get(stored, element("BiogasCleanGM:Tphase.ndotcomps", i));
    const double clean = get(stored, element("BiogasClean:Tphase.ndotcomps", i));
    const double membrane = get(stored, element("recoveryMembrane", i));
    const double total = get(stored, element("recoveryTotal", i));
    if (clean == 0) {  // N2 and O2: 0/0
      EXPECT_TRUE(std::isnan(membrane));
      EXPECT_TRUE(std::isnan(total));
    } else {
      EXPECT_LT(rel(membrane, product / fresh), 1e-15);
      EXPECT_LT(rel(total, product / clean), 1e-15);
      EXPECT_LT(rel(total, 0.8 * membrane), 1e-9);
    }
    EXPECT_EQ(get(stored, element("purity", i)), get(stored, element("RETEB:Tphase.x", i)));
    report[element("recoveryMembrane", i)] = membrane;
    report[element("recoveryTotal", i)] = total;
  }
  const double consumption = get(stored, "powerConsumption");
  const double produced = get(stored, "powerProduced");
  EXPECT_EQ(consumption, get(stored, "COMPR.We"));
  EXPECT_EQ(produced, get(stored, "ICE.We"));
  EXPECT_LT(rel(get(stored, "power"), produced - consumption), 1e-15);
  EXPECT_LT(rel(get(stored, "specificPower"), consumption / get(stored, "RETEB:Tphase.ndot")),
            1e-15);
  EXPECT_LT(rel(get(stored, "LHVin"), get(stored, "BiogasClean:Tphase.ndotcomps[1]") * lhv), 1e-15);
  EXPECT_LT(rel(get(stored, "RETEB.P"), get(stored, "Pout")), 1e-6);
  EXPECT_GT(get(stored, "purity[1]"), 0.95);
  for (const char* path : {"power", "powerConsumption", "powerProduced", "specificPower", "LHVin"})
    report[path] = get(stored, path);
  recalculatesTo(id, report);
}

// The engine is published not instantiable: no case of it is created, nothing is stored.
TEST_F(BiogasCasesDb, NoCaseHoldsABareEngine) {
  int error = 0;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const Handle h = Orvan::User::createCase("ICE", "engine", "", {}, {}, error);
  const std::string message = testing::internal::GetCapturedStderr();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(error, -93);
  EXPECT_EQ(h.id(), -1);
  EXPECT_NE(message.find("not instantiable"), std::string::npos) << message;
  EXPECT_EQ(database_.rowsEverywhere(), 0);
}

// Created with the options variant, each plant draws itself, the engine among its units.
TEST_F(BiogasCasesDb, ThePlantsDrawThemselvesWithTheirEngine) {
  for (const char* type : {"Benchmark", "Upgrading"}) {
    SCOPED_TRACE(type);
    int error = 1;
    testing::internal::CaptureStdout();
    const Handle h = Orvan::User::createCase(type, "drawn", "", "{}", error);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(error, 0);
    const std::filesystem::path drawing = directory_ / (std::to_string(h.id()) + ".svg");
    ASSERT_TRUE(std::filesystem::exists(drawing)) << drawing;
    std::ifstream in(drawing);
    const std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(svg.find("ICE"), std::string::npos);
    EXPECT_NE(svg.find("FlueGas"), std::string::npos);
  }
}
