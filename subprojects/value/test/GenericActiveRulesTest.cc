// Derivative rules of the arithmetic operators and elementary functions,
// checked with hand-computed numbers in the dense (5 directions) and the
// sparse (6 directions) form.
#include "ScopedContext.h"
#include "orvan/value/GenericActive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <ostream>

namespace {

const double nan_ = std::numeric_limits<double>::quiet_NaN();
const double inf_ = std::numeric_limits<double>::infinity();

// Directions used by the operands; the others must stay 0.
struct Form {
  const char* name;
  // Size of the context a test pushes; it decides between dense and sparse storage, and first and
  // second must be below it.
  int directions;
  int first;
  int second;
};

// GoogleTest finds this overload by argument type and uses it to show the parameter in messages,
// instead of dumping the struct's bytes.
void PrintTo(const Form& f, std::ostream* os) {
  *os << f.name << " (" << f.directions << " directions)";
}

// The dense row uses the two end slots, 0 and 4. The sparse row leaves gaps, so a direction
// differs from the position of its stored pair: direction 5 is the second pair, not the sixth.
const Form forms[] = {
    {"dense", 5, 0, 4},
    {"sparse", 6, 2, 5},
};

// Parameterized by Form, so a TEST_P body runs once for dense and once for sparse storage. The
// fixture pushes no context; a test must do that itself before it sets derivatives.
class Rules : public ::testing::TestWithParam<Form> {};

// Builds an operand with value v and derivatives di and dj in directions i and j. The context must
// already be current, since setDer writes into the storage form that the context selects.
Active number(double v, int i, double di, int j, double dj) {
  Active a(v);
  a.setDer(i, di);
  a.setDer(j, dj);
  return a;
}

// NaN and infinities must match in kind; finite numbers within 1e-12 relative.
void expectSame(double actual, double expected, const char* what) {
  SCOPED_TRACE(what);
  // NaN is unequal to itself, so it needs a test of its own.
  if (std::isnan(expected)) {
    EXPECT_TRUE(std::isnan(actual)) << actual;
  } else if (std::isinf(expected)) {
    // The difference of two equal infinities is NaN, which a tolerance check would reject. Plain
    // equality works and also tells +inf from -inf.
    EXPECT_EQ(actual, expected);
  } else {
    // The max with 1.0 makes the tolerance absolute for small numbers: an expected 0 allows 1e-12,
    // while an expected 403.4 allows about 4e-10.
    EXPECT_NEAR(actual, expected, 1e-12 * std::max(1.0, std::fabs(expected)));
  }
}

// One row of the operator table. Rows for compound assignment take their left operand by value, so
// the operator changes a copy and the operands shared by the rows keep their numbers.
struct BinaryCase {
  const char* name;
  std::function<Active(const Active&, const Active&)> op;
  // Expected value, then the expected derivatives in the form's first and second direction.
  double value, d1, d2;
};

// a = 3 with a' = (1, 0.5), b = 2 with b' = (-2, 3), x = 4.
const double ln3 = 1.0986122886681098;
// The numbers follow from the product and quotient rules. For a*b the derivatives are 1*2 + 3*(-2)
// = -4 and 0.5*2 + 3*3 = 10; for a/b they are (1*2 - 3*(-2)) / 4 = 2 and (0.5*2 - 3*3) / 4 = -2.
// In pow(a,b) the first is 1*2*3 + (-2)*ln3*9 = 6 - 18 ln3. Rows that use one operand or a plain
// number ignore the other argument.
const BinaryCase binaryCases[] = {
    {"a+b", [](const Active& a, const Active& b) { return a + b; }, 5, -1, 3.5},
    {"a-b", [](const Active& a, const Active& b) { return a - b; }, 1, 3, -2.5},
    {"a*b", [](const Active& a, const Active& b) { return a * b; }, 6, -4, 10},
    {"a/b", [](const Active& a, const Active& b) { return a / b; }, 1.5, 2, -2},
    {"a+=b", [](Active a, const Active& b) { return a += b; }, 5, -1, 3.5},
    {"a-=b", [](Active a, const Active& b) { return a -= b; }, 1, 3, -2.5},
    {"a*=b", [](Active a, const Active& b) { return a *= b; }, 6, -4, 10},
    {"a/=b", [](Active a, const Active& b) { return a /= b; }, 1.5, 2, -2},
    {"a+x", [](const Active& a, const Active&) { return a + 4.0; }, 7, 1, 0.5},
    {"x+a", [](const Active& a, const Active&) { return 4.0 + a; }, 7, 1, 0.5},
    {"a-x", [](const Active& a, const Active&) { return a - 4.0; }, -1, 1, 0.5},
    {"x-a", [](const Active& a, const Active&) { return 4.0 - a; }, 1, -1, -0.5},
    {"a*x", [](const Active& a, const Active&) { return a * 4.0; }, 12, 4, 2},
    {"x*a", [](const Active& a, const Active&) { return 4.0 * a; }, 12, 4, 2},
    {"a/x", [](const Active& a, const Active&) { return a / 4.0; }, 0.75, 0.25, 0.125},
    {"x/a", [](const Active& a, const Active&) { return 4.0 / a; }, 4.0 / 3, -4.0 / 9, -2.0 / 9},
    {"a+=x", [](Active a, const Active&) { return a += 4.0; }, 7, 1, 0.5},
    {"a-=x", [](Active a, const Active&) { return a -= 4.0; }, -1, 1, 0.5},
    {"a*=x", [](Active a, const Active&) { return a *= 4.0; }, 12, 4, 2},
    {"a/=x", [](Active a, const Active&) { return a /= 4.0; }, 0.75, 0.25, 0.125},
    {"-a", [](const Active& a, const Active&) { return -a; }, -3, -1, -0.5},
    // a' b a^(b-1) + b' ln(a) a^b
    {"pow(a,b)", [](const Active& a, const Active& b) { return pow(a, b); }, 9, 6 - 18 * ln3,
     3 + 27 * ln3},
    {"pow(a,2.5)", [](const Active& a, const Active&) { return pow(a, 2.5); }, 15.588457268119896,
     12.99038105676658, 6.49519052838329},
    // Temporaries as operands and arguments.
    {"a*b+a/b-x", [](const Active& a, const Active& b) { return a * b + a / b - 4.0; }, 3.5, -2, 8},
    {"(a+b)*(a-b)", [](const Active& a, const Active& b) { return (a + b) * (a - b); }, 5, 14, -9},
    {"-(a+b)", [](const Active& a, const Active& b) { return -(a + b); }, -5, 1, -3.5},
    {"x-a*b", [](const Active& a, const Active& b) { return 4.0 - a * b; }, -2, 4, -10},
    {"x*(a+b)", [](const Active& a, const Active& b) { return 4.0 * (a + b); }, 20, -4, 14},
    {"x+(a-b)", [](const Active& a, const Active& b) { return 4.0 + (a - b); }, 5, 3, -2.5},
    {"exp(a*b)", [](const Active& a, const Active& b) { return exp(a * b); }, 403.4287934927351,
     -4 * 403.4287934927351, 10 * 403.4287934927351},
    {"pow(a*b,2)", [](const Active& a, const Active& b) { return pow(a * b, 2.0); }, 36, -48, 120},
    {"pow(a+b,b)", [](const Active& a, const Active& b) { return pow(a + b, b); }, 25,
     -90.47189562170502, 155.70784343255753},
};

TEST_P(Rules, ArithmeticOperators) {
  const Form f = GetParam();
  // Must come before the operands, whose derivatives are stored in the form of the current
  // context. It is also destroyed after them.
  ScopedContext c(f.directions);
  const Active a = number(3, f.first, 1, f.second, 0.5);
  const Active b = number(2, f.first, -2, f.second, 3);
  for (const auto& k : binaryCases) {
    SCOPED_TRACE(k.name);
    const Active r = k.op(a, b);
    expectSame(r.val(), k.value, "value");
    expectSame(r.der(f.first), k.d1, "first direction");
    expectSame(r.der(f.second), k.d2, "second direction");
    // The remaining directions must be exactly 0, without tolerance: nothing may leak in from a
    // neighbouring slot or a wrongly merged pair.
    for (int i = 0; i < f.directions; ++i)
      if (i != f.first && i != f.second) {
        EXPECT_EQ(r.der(i), 0.0) << "direction " << i;
      }
  }
  // The operands are left as they were.
  EXPECT_EQ(a.val(), 3);
  EXPECT_EQ(a.der(f.first), 1);
  EXPECT_EQ(b.der(f.second), 3);
}

// One row for an operation whose two operands are the same object. The operation returns nothing;
// the result is read from the operand afterwards.
struct SelfCase {
  const char* name;
  std::function<void(Active&)> op;
  double value, der;
};

// a = 3, a' = 1: the right operand is read as it was before the operation.
const SelfCase selfCases[] = {
    {"a*=a", [](Active& a) { a *= a; }, 9, 6},
    {"a/=a", [](Active& a) { a /= a; }, 1, 0},
    {"a-=a", [](Active& a) { a -= a; }, 0, 0},
    {"a+=a", [](Active& a) { a += a; }, 6, 2},
    {"a.pow_(a)", [](Active& a) { a.pow_(a); }, 27, 27 * (1 + ln3)},
};

// Guards the order of reading and writing when source and destination coincide. For a*=a the slope
// is 1*3 + 3*1 = 6; had the value already been replaced by 9, the same rule would give 18.
TEST_P(Rules, OperandIsDestination) {
  const Form f = GetParam();
  ScopedContext c(f.directions);
  for (const auto& k : selfCases) {
    SCOPED_TRACE(k.name);
    // A fresh number for each row, because the operation overwrites it.
    Active a(3);
    a.setDer(f.second, 1);
    k.op(a);
    expectSame(a.val(), k.value, "value");
    expectSame(a.der(f.second), k.der, "derivative");
  }
}

// One row for a function of one argument: x is the argument and d its derivative, value and der
// are the expected result. By the chain rule der is the function's slope at x times d.
struct FunctionCase {
  const char* name;
  std::function<Active(const Active&)> fn;
  double x, d;
  double value, der;
};

const double pi = 3.141592653589793;
// Besides ordinary points, where for example curt at 8 has the slope 1 / (3 * 2^2) = 1/12, the
// table fixes the results at the edges of each domain. A resting argument at a singular point
// gives NaN, as 0/0 does. For log at 0 a falling argument gives NaN too, although dividing -1 by 0
// would give -inf, while asin at -1 does expect -inf. curt of -8 is NaN, not -2. fabs at 0 returns
// the magnitude of the derivative, so -3 becomes 3.
const FunctionCase functionCases[] = {
    {"exp", [](const Active& a) { return exp(a); }, 1, 2, std::exp(1.0), 2 * std::exp(1.0)},
    {"log", [](const Active& a) { return log(a); }, 2, 1, std::log(2.0), 0.5},
    {"log at 0 rising", [](const Active& a) { return log(a); }, 0, 1, -inf_, inf_},
    {"log at 0 falling", [](const Active& a) { return log(a); }, 0, -1, -inf_, nan_},
    {"log at 0 still", [](const Active& a) { return log(a); }, 0, 0, -inf_, nan_},
    {"log of -1", [](const Active& a) { return log(a); }, -1, 1, nan_, nan_},
    {"log of NaN", [](const Active& a) { return log(a); }, nan_, 1, nan_, nan_},
    {"log10", [](const Active& a) { return log10(a); }, 100, 1, 2, 0.004342944819032518},
    {"log10 at 0", [](const Active& a) { return log10(a); }, 0, 2, -inf_, inf_},
    {"log10 of -1", [](const Active& a) { return log10(a); }, -1, 1, nan_, nan_},
    {"sin", [](const Active& a) { return sin(a); }, 0.5, 2, std::sin(0.5), 2 * std::cos(0.5)},
    {"cos", [](const Active& a) { return cos(a); }, 0.5, 2, std::cos(0.5), -2 * std::sin(0.5)},
    {"tan", [](const Active& a) { return tan(a); }, 0.5, 1, std::tan(0.5),
     1 / (std::cos(0.5) * std::cos(0.5))},
    {"asin", [](const Active& a) { return asin(a); }, 0.5, 1, pi / 6, 1.1547005383792517},
    {"asin at 1", [](const Active& a) { return asin(a); }, 1, 1, pi / 2, inf_},
    {"asin at -1 falling", [](const Active& a) { return asin(a); }, -1, -1, -pi / 2, -inf_},
    {"asin at 1 still", [](const Active& a) { return asin(a); }, 1, 0, pi / 2, nan_},
    {"asin of 2", [](const Active& a) { return asin(a); }, 2, 1, nan_, nan_},
    {"acos", [](const Active& a) { return acos(a); }, 0.5, 1, pi / 3, -1.1547005383792517},
    {"acos of -2", [](const Active& a) { return acos(a); }, -2, 1, nan_, nan_},
    {"atan", [](const Active& a) { return atan(a); }, 1, 2, pi / 4, 1},
    {"sinh", [](const Active& a) { return sinh(a); }, 1, 1, std::sinh(1.0), std::cosh(1.0)},
    {"cosh", [](const Active& a) { return cosh(a); }, 1, 1, std::cosh(1.0), std::sinh(1.0)},
    {"sqrt", [](const Active& a) { return sqrt(a); }, 4, 1, 2, 0.25},
    {"sqrt at 0 rising", [](const Active& a) { return sqrt(a); }, 0, 1, 0, inf_},
    {"sqrt at 0 still", [](const Active& a) { return sqrt(a); }, 0, 0, 0, nan_},
    {"sqrt of -1", [](const Active& a) { return sqrt(a); }, -1, 1, nan_, nan_},
    {"curt", [](const Active& a) { return curt(a); }, 8, 1, 2, 1.0 / 12},
    {"curt of -8", [](const Active& a) { return curt(a); }, -8, 1, nan_, nan_},
    {"curt at 0 rising", [](const Active& a) { return curt(a); }, 0, 1, 0, inf_},
    {"curt at 0 falling", [](const Active& a) { return curt(a); }, 0, -1, 0, nan_},
    {"fabs of positive", [](const Active& a) { return fabs(a); }, 2, 3, 2, 3},
    {"fabs of negative", [](const Active& a) { return fabs(a); }, -2, 3, 2, -3},
    {"fabs at 0", [](const Active& a) { return fabs(a); }, 0, -3, 0, 3},
    {"fabs of NaN", [](const Active& a) { return fabs(a); }, nan_, -3, nan_, 3},
    {"pow(x,3)", [](const Active& a) { return pow(a, 3.0); }, 2, 1, 8, 12},
    {"pow(x,-1)", [](const Active& a) { return pow(a, -1.0); }, 2, 1, 0.5, -0.25},
    {"pow(0,0) is constant", [](const Active& a) { return pow(a, 0.0); }, 0, 1, 1, 0},
    {"negate_", [](Active a) { return a.negate_(); }, 2, 3, -2, -3},
    {"exp_ in place", [](Active a) { return a.exp_(); }, 0, 5, 1, 5},
};

TEST_P(Rules, ElementaryFunctions) {
  const Form f = GetParam();
  ScopedContext c(f.directions);
  for (const auto& k : functionCases) {
    SCOPED_TRACE(k.name);
    Active a(k.x);
    // A row with d = 0 still calls setDer, so the sparse form holds a stored zero pair rather than
    // none.
    a.setDer(f.second, k.d);
    const Active r = k.fn(a);
    expectSame(r.val(), k.value, "value");
    expectSame(r.der(f.second), k.der, "derivative");
    // The isnan branch is needed for rows whose argument is NaN, where comparing with k.x would be
    // false even for an untouched argument.
    EXPECT_TRUE(std::isnan(a.val()) || a.val() == k.x) << "argument changed";
  }
}

// A number exponent without derivatives must not bring ln(a) into the slope:
// a^2 at a = 0 has the slope 0 and (-2)^2 the slope -4, as with a double exponent.
TEST_P(Rules, PowerWithConstantNumberExponent) {
  const Form f = GetParam();
  ScopedContext c(f.directions);
  const struct {
    // Base, exponent, expected value and expected slope in the base's direction. The first two
    // rows are the critical ones: the term e' ln(a) a^e would be 0 * -inf at a = 0 and 0 * NaN at
    // a = -2, and both are NaN although e' is 0.
    double a, e, value, der;
  } cases[] = {{0, 2, 0, 0}, {-2, 2, 4, -4}, {2, 3, 8, 12}, {0, 0, 1, 0}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.a);
    Active a(k.a);
    a.setDer(f.first, 1);
    Active e(k.e);
    e.setDer(f.second, 0);  // a stored zero derivative in the sparse form too
    const Active r = pow(a, e);
    expectSame(r.val(), k.value, "value");
    expectSame(r.der(f.first), k.der, "derivative");
    expectSame(r.der(f.second), 0, "exponent direction");
    // The overload with a double exponent must give the same slope as the Active exponent whose
    // derivatives are zero.
    expectSame(pow(a, k.e).der(f.first), k.der, "double exponent");
  }
}

// Runs the suite for both rows of forms.
INSTANTIATE_TEST_SUITE_P(Forms, Rules, ::testing::ValuesIn(forms),
                         [](const ::testing::TestParamInfo<Form>& i) {
                           // The text becomes the suffix of the test name, so the form names must
                           // be unique and free of spaces and punctuation.
                           return std::string(i.param.name);
                         });

// Comparisons look at values only.
TEST(GenericActiveComparison, IgnoresDerivatives) {
  ScopedContext c(2);
  // a and b share the value 2 but get different derivatives below, so a comparison that looked at
  // derivatives would not find them equal.
  Active a(2), b(2), three(3);
  a.setDer(0, 1);
  b.setDer(0, -7);
  b.setDer(1, 4);
  const struct {
    const char* name;
    // The comparisons run while the table is built; the loop below just checks the stored
    // outcomes.
    bool result, expected;
  } cases[] = {
      {"a==b", a == b, true},      {"a!=b", a != b, false},     {"a<b", a < b, false},
      {"a<=b", a <= b, true},      {"a>b", a > b, false},       {"a>=b", a >= b, true},
      {"a<3", a < three, true},    {"3>a", three > a, true},    {"a==2.0", a == 2.0, true},
      {"a!=2.0", a != 2.0, false}, {"a<2.5", a < 2.5, true},    {"a<=2.0", a <= 2.0, true},
      {"a>1.0", a > 1.0, true},    {"a>=3.0", a >= 3.0, false}, {"2.0==a", 2.0 == a, true},
      {"2.0!=a", 2.0 != a, false}, {"1.0<a", 1.0 < a, true},    {"2.0<=a", 2.0 <= a, true},
      {"3.0>a", 3.0 > a, true},    {"1.0>=a", 1.0 >= a, false},
  };
  // The row name is streamed because a failure would otherwise show two booleans without telling
  // which operator was wrong.
  for (const auto& k : cases) EXPECT_EQ(k.result, k.expected) << k.name;
}

TEST(GenericActiveClassification, NanAndInfinity) {
  // The largest finite double, so the boundary itself must still count as finite.
  const double big = 1.7976931348623157e308;
  const struct {
    double x;
    // The infinite column means not finite: NaN is expected to be true in both columns.
    bool nan, infinite;
  } cases[] = {
      {nan_, true, true},   {inf_, false, true}, {-inf_, false, true}, {big, false, false},
      {-big, false, false}, {0, false, false},   {1.5, false, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.x);
    EXPECT_EQ(isNan(k.x), k.nan);
    EXPECT_EQ(isInfinite(k.x), k.infinite);
    // Both classifiers are checked for Active as well as for plain double, with the same
    // expectations.
    EXPECT_EQ(isNan(Active(k.x)), k.nan);
    EXPECT_EQ(isInfinite(Active(k.x)), k.infinite);
  }
}

}  // namespace
