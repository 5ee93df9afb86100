#include "orvan/units/RatingHeat.h"

#include <string>

#include "orvan/units/InputCheck.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"

const std::string RatingHeat::type_{RatingHeat::typeName};

RatingHeat::RatingHeat(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                       Persistent* parent, Persistent* root)
    : Model(defaults, id, store, parent, root),
      U("U", "Overall heat transfer coefficient", 100.0, "W/(m2*K)", nullptr),
      Ft("Ft", "MTD correction factor", 1.0, "", nullptr),
      A("A", "Available heat transfer area", 10.0, "m2", nullptr),
      Areq("Areq", "Required heat transfer area", 10.0, "m2", nullptr),
      excessArea("excessArea", "Ratio between available and required heat transfer area", 1.0, "",
                 nullptr) {
  ORVAN_LOG(3, "Entered with " << id);
  // The stored values, if any, are read by the creator once the concrete rating is built.
  for (Quantity* q : {&U, &Ft, &A, &Areq, &excessArea}) addVariable(*q);
}

RatingHeat::~RatingHeat() {
  ORVAN_LOG(3, "Entered with " << id());
  ORVAN_LOG(4, "Done");
}

void RatingHeat::setup() {
  U.setInput();
  A.setInput();
  Areq.setOutput();
  excessArea.setOutput();
}

void RatingHeat::checkInputs(InputCheck& check) const {
  check(tag() + "." + Ft.tag(), Ft, inputcheck::efficiency);
  check(tag() + "." + A.tag(), A, inputcheck::nonNegative);
}

void RatingHeat::rate(const Quantity& duty, const Quantity& MTD) try {
  ORVAN_LOG(3, "Entered for " << fullTag());
  // In this order: (U Ft) MTD, then the quotient, then its magnitude; the assignment checks
  // that the result is an area and changes nothing when it is not.
  Areq = fabs(duty / (U * Ft * MTD));
  ORVAN_LOG(4, "Done");
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

void RatingHeat::calculate(int) try {
  ORVAN_LOG(3, "Entered for " << fullTag());
  excessArea = A / Areq;
  ORVAN_LOG(4, "Done");
  setCalculated();
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}
