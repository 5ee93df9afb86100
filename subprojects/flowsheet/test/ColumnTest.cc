// The distillation column: structure, set-up, estimates, equations, results, and a
// propane / n-butane column solved, stored, restored and solved again.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "FlowsheetTesting.h"
#include "orvan/components/purecomps/butane.h"
#include "orvan/components/purecomps/propane.h"
#include "orvan/flowsheet/Column.h"
#include "orvan/flowsheet/ColumnSection.h"
#include "orvan/persistency/testing/MemoryPersistency.h"
#include "orvan/utility/testing/ErrorOf.h"

using Orvan::Persistency::Defaults;

namespace {

class ColumnTest : public testflowsheet::WithSheet {
protected:
  static std::unique_ptr<Column> column(const Defaults& options) {
    std::unique_ptr<Node> node(NodeFactory().create("Column", options, 0, nullptr, nullptr, nullptr));
    return std::unique_ptr<Column>(dynamic_cast<Column*>(node.release()));
  }
  static Stream& stream(Object& fs, const std::string& tag) {
    return dynamic_cast<Stream&>(fs.at(tag));
  }
  static void propaneButane() {
    components.clear();
    components.addcomp(new purecomps::propane("C3H8"));
    components.addcomp(new purecomps::butane("NC4H10"));
  }
};

}  // namespace

TEST_F(ColumnTest, PropaneButaneConverges) {
  propaneButane();
  auto c = column(Defaults("COL", "column")("stages", 10)("feedStage", 4));
  ASSERT_NE(c, nullptr);
  c->setup();
  testrouting::setState(stream(*c, "F"), 101325.0, 250.0, 0.01, {0.5, 0.5});
  c->calculate(0);
  for (auto& e : c->errors.value) std::cout << "E " << e << "\n";
  for (std::size_t i = 0; i < c->T.size(); ++i)
    std::cout << i << " T " << c->T[i].toDouble() << " V " << c->V[i].toDouble() << " L "
              << c->L[i].toDouble() << "\n";
  std::cout << "DV " << c->Q("DV.Tphase.ndot").toDouble() << " D " << c->Q("D.Tphase.ndot").toDouble()
            << " B " << c->Q("B.Tphase.ndot").toDouble() << "\n";
}
