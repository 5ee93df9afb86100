#pragma once
// Concrete phases for the tests of the abstract phase classes: the least each class leaves
// to its subclasses, and for the phase with properties a stand-in model whose results the
// test sets.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "orvan/persistency/Quantity.h"
#include "orvan/phases/Mass.h"
#include "orvan/phases/MassMolar.h"
#include "orvan/phases/MassMolarProperties.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/testing/ErrorOf.h"
#include "orvan/value/Value.h"

namespace testphases {

using ::errorOf;

// Self: the most derived test class, which clone creates (this class when void).
template <class Base, class Self = void>
class Concrete : public Base {
  using Made = std::conditional_t<std::is_void_v<Self>, Concrete, Self>;

public:
  explicit Concrete(const std::string& tag = "phase")
      : Base(Orvan::Persistency::Defaults(tag), 0, nullptr, nullptr, nullptr) {}

  std::unique_ptr<Node> clone() const override {
    auto copy = std::make_unique<Made>(this->tag());
    copy->Object::operator=(*this);
    copy->addVariables();
    return copy;
  }
  void initializeNonPersistents() override {}
  Phase::Mass& operator=(const Phase::Mass& other) override {
    Object::operator=(other);
    return *this;
  }
  Phase::Mass& operator=(Phase::Mass&& other) override {
    Object::operator=(other);
    return *this;
  }
};

using TestMass = Concrete<Phase::Mass>;
using TestMolar = Concrete<Phase::MassMolar>;

// A phase with properties whose "model" answers with the values held below, and notes the
// order of the calls.
class TestProperties : public Concrete<Phase::MassMolarProperties, class TestProperties> {
public:
  using Concrete::Concrete;

  const Value& calculate_P(const Value&, const Value&) const override { return P_; }
  const Value& calculate_rho(const Value&, const Value&) const override {
    calls.push_back("rho");
    return rhoMolar;
  }
  const Value& calculate_H(const Value&, const Value&) const override {
    calls.push_back("H");
    return Hmolar;
  }
  const Value& calculate_Cp(const Value&, const Value&) const override {
    calls.push_back("Cp");
    return Cpmolar;
  }
  const Value& calculate_S(const Value&, const Value&) const override {
    calls.push_back("S");
    return Smolar;
  }
  Value mu(const Value&, const Value&) const override {
    calls.push_back("mu");
    return viscosity;
  }
  Value kappa(const Value&, const Value&) const override {
    calls.push_back("kappa");
    return conductivity;
  }
  Value sigma(const Value&, const Value&) const override { return tension; }
  const Value& fugacity(int) const override { return Zero; }

  Value rhoMolar{2.0, "kmol/m3"};
  Value Hmolar{1000.0, "J/kmol"};
  Value Smolar{10.0, "J/kmol/K"};
  Value Cpmolar{30.0, "J/kmol/K"};
  Value viscosity{0.001, "Pa*s"};
  Value conductivity{0.6, "W/(m*K)"};
  Value tension{0.07, "N/m"};
  mutable std::vector<std::string> calls;

private:
  Value P_{1e5, "Pa"};
};

// Writes the numbers, given in the unit, into the vector's elements.
inline void setAll(std::vector<Quantity>& v, const std::vector<double>& numbers,
                   const std::string& unit = "") {
  for (std::size_t i = 0; i < v.size() && i < numbers.size(); ++i) v[i] = Value(numbers[i], unit);
}

// The SI numbers of the vector's elements.
inline std::vector<double> numbers(const std::vector<Quantity>& v) {
  std::vector<double> out;
  for (const Quantity& q : v) out.push_back(q.toDouble());
  return out;
}

inline void expectNumbers(const std::vector<Quantity>& actual, const std::vector<double>& expected,
                          double tolerance, const char* what) {
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_NEAR(actual[i].toDouble(), expected[i], tolerance) << what << "[" << i << "]";
}

// Whether every element carries the unit of the text.
inline bool allIn(const std::vector<Quantity>& v, const std::string& unit) {
  const Value reference(1.0, unit);
  for (const Quantity& q : v)
    if (!(q.unit() == reference.unit())) return false;
  return true;
}
inline bool in(const Value& v, const std::string& unit) {
  return v.unit() == Value(1.0, unit).unit();
}

}  // namespace testphases
