#pragma once
// The base of every heat-transfer rating that a HeatTransfer unit embeds as a child
// ("ratings[i]"). A rating has no ports and no streams: after each calculation of its host
// it receives the host's duty and mean temperature difference and answers how much area
// the duty needs with its overall coefficient "U" ("Areq" = |duty / (U Ft MTD)|) and how
// the available area "A" compares with it ("excessArea" = A / Areq).
//
// By itself it takes "U" and "A" as the user's inputs; derived ratings compute them in
// preCalculate(), which the host calls just before rate(). Calling order per host
// calculation, for each rating in index order: preCalculate(), rate(duty2, MTD),
// calculate(0).
//
// The host checks checkInputs() before it calculates ("Ft" in (0, 1], "A" not negative, and
// what a derived rating adds). Within rate nothing guards a zero: a zero U or MTD gives an infinite
// "Areq" and an "excessArea" of 0, a zero duty gives "Areq" 0 and an infinite "excessArea", as
// floating point has it. A duty or MTD of the wrong dimension fails in rate() with the unit error
// and leaves "Areq" as it was.
//
// Not registered under its own name: only concrete ratings are creatable, and their type
// names begin with "RatingHeat" so that a restored host finds them among its children.
#include <cstdint>
#include <string>
#include <string_view>

#include "orvan/core/Model.h"
#include "orvan/persistency/Quantity.h"

class InputCheck;

class RatingHeat : public Model {
public:
  static constexpr std::string_view typeName = "RatingHeat";
  static const std::string type_;

  RatingHeat(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
             Persistent* parent, Persistent* root);
  RatingHeat(const RatingHeat&) = delete;
  RatingHeat& operator=(const RatingHeat&) = delete;
  ~RatingHeat() override;

  const std::string& type() const override { return type_; }
  Orvan::Utility::Category category() const override { return Orvan::Utility::Category::option; }
  // "excessArea" from "A" and the last "Areq"; counts one calculation. The level is unused.
  void calculate(int level) override;
  // "U" and "A" inputs, "Areq" and "excessArea" outputs; "Ft" keeps its flags.
  void setup() override;
  void initializeNonPersistents() override {}
  // A rating is never solved as a system of its own.
  ObjectiveNleAd* objectiveFunction() override { return nullptr; }

  // The hook of derived ratings, to compute "U" and "A" (and what else they rate) before
  // rate(); nothing here.
  virtual void preCalculate() {}

  // The inputs the host checks before it calculates, each named with the rating's tag:
  // "Ft" in (0, 1], "A" not negative; a derived rating adds its own.
  virtual void checkInputs(InputCheck& check) const;

  // "Areq" from the duty (W, either sign) and the mean temperature difference (K).
  void rate(const Quantity& duty, const Quantity& MTD);

  Quantity U;
  Quantity Ft;
  Quantity A;
  Quantity Areq;
  Quantity excessArea;
};
