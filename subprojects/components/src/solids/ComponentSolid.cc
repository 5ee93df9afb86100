/*
 * Builds a solid component from up to seven Barin sets; one group serves both its solid and its
 * liquid heat routes, and its liquid density is the solid one.
 */
#include "orvan/components/ComponentSolid.h"

#include "SolidKinds.h"
#include "orvan/value/Value.h"

ComponentSolid::ComponentSolid(std::string name, const Value& MW, const ParameterBkk& p1,
                               const ParameterBkk& p2, const ParameterBkk& p3,
                               const ParameterBkk& p4, const ParameterBkk& p5,
                               const ParameterBkk& p6, const ParameterBkk& p7)
    : ComponentGeneric(std::move(name)),
      ComponentBase(MW),
      RouteHeatLiquidDummySolidBkk(p1, p2, p3, p4, p5, p6, p7),
      solid_(true) {
  // The bases are complete by now, so the group can already be evaluated. dg0 is h - t0 * s from
  // the same two numbers.
  const GroupBkk& group = *this;
  const double h = group.h(Active(t0)).val();
  const double s = group.s(Active(t0)).val();
  dh0_ = Value(h, "J/kmol");
  dg0_ = Value(h - t0 * s, "J/kmol");
}

ComponentSolid::~ComponentSolid() = default;

Value ComponentSolid::kvli(const Value&, const Value&) const { return solidkinds::tinyKvli(); }

Value ComponentSolid::rhol(const Value& T, const Value& P, double* first) const {
  return rhos(T, P, first);
}
