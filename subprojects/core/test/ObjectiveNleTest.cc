/*
 * Tests the classes that present a set of unknowns and residuals to an equation solver: the plain
 * one, the one with scaled unknowns, and the vertex and flowsheet built on top. A test registers
 * pointers to its values with addUnknown, sizes a Jacobian and calls the object, which writes x
 * into the unknowns, evaluates the residuals and returns their values and derivatives. Derivative
 * contexts sit on a global stack, so several tests compare its depth before and after a call. The
 * small systems here take their equations from a function, which keeps each test's mathematics
 * next to its expectations.
 */
#include "orvan/core/Jacobian.h"
#include "orvan/core/ObjectiveNleAd.h"
#include "orvan/core/ObjectiveNleAdFlowsheet.h"
#include "orvan/core/ObjectiveNleAdVertex.h"
#include "orvan/core/ObjectiveNleAuto.h"
#include "orvan/persistency/Quantity.h"
#include "orvan/utility/Error.h"
#include "orvan/value/BaseActive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using Orvan::Utility::ScalingMode;
using Residuals =
    std::function<void(std::vector<Value*>& x, std::vector<Value>& r, uint32_t offset)>;

// Hands the unknowns of the base class to the given function, which has to fill size() residuals
// from offset onwards. The systems are square, so the number of unknowns is also the number of
// residuals returned.
class AutoSystem : public ObjectiveNleAuto {
public:
  AutoSystem(std::string tag, Residuals f) : ObjectiveNleAuto(std::move(tag)), f_(std::move(f)) {}
  int calculateResiduals(std::vector<Value>& r, uint32_t offset) override {
    ++evaluations;
    f_(xp_, r, offset);
    return static_cast<int>(size());
  }
  // Counts the calls, so that a test can tell whether an operation evaluated the residuals again.
  int evaluations = 0;

private:
  Residuals f_;
};

// The same adapter on top of the class whose unknowns each come with a Scaler.
class AdSystem : public ObjectiveNleAd {
public:
  AdSystem(std::string tag, Residuals f) : ObjectiveNleAd(std::move(tag)), f_(std::move(f)) {}
  int calculateResiduals(std::vector<Value>& r, uint32_t offset) override {
    f_(xp_, r, offset);
    return static_cast<int>(size());
  }

private:
  Residuals f_;
};

// F0 = x0 x1 - 2, F1 = x0 + x1^2 - 5: solution (1, 2) among others.
void twoByTwo(std::vector<Value*>& x, std::vector<Value>& r, uint32_t o) {
  // Unknowns are read through pointers, and entries are written relative to o, so the function can
  // also fill a section of a longer vector.
  r[o] = (*x[0]) * (*x[1]) - 2.0;
  r[o + 1] = (*x[0]) + (*x[1]) * (*x[1]) - 5.0;
}

// Restores the strict derivative checks that library start-up switches on.
class StrictChecks {
public:
  StrictChecks() : saved_(strict_ro) { strict_ro = true; }
  // Puts back the value found on entry, also when an assertion ends the test early.
  ~StrictChecks() { strict_ro = saved_; }

private:
  bool saved_;
};

TEST(ObjectiveNleAuto, TagPath) {
  AutoSystem a("A", twoByTwo);
  a.appendtagof("B");
  EXPECT_EQ(a.tagof(), "A/B");
  AutoSystem e("", twoByTwo);
  // The separator is added even behind an empty tag. settagof below replaces the whole path, not
  // just its last part.
  e.appendtagof("B");
  EXPECT_EQ(e.tagof(), "/B");
  e.settagof("flash");
  EXPECT_EQ(e.tagof(), "flash");
}

TEST(ObjectiveNleAuto, EmptySystemPushesAndPopsAnEmptyContext) {
  AutoSystem s("empty", [](std::vector<Value*>&, std::vector<Value>&, uint32_t) {});
  Jacobian J;
  const int depth = BaseActive::stackSize();
  // Null arrays are acceptable here because there is no unknown to read or write. The call must
  // still leave the stack at its former depth.
  s(nullptr, nullptr, &J);
  EXPECT_EQ(BaseActive::stackSize(), depth);
  EXPECT_EQ(J.size(), 0u);
}

TEST(ObjectiveNleAuto, InitReportsMissingUnknowns) {
  Value a(1.5, "K"), c(3.0, "Pa");
  AutoSystem s("S", twoByTwo);
  s.addUnknown(&a, "a");
  s.addUnknown(nullptr, "b");
  s.addUnknown(&c, "c");
  double x[3] = {-1, -2, -3};
  // init copies the current values of the unknowns into x and returns true if one is missing. The
  // entry of the null unknown is left as it was, here at -2.
  EXPECT_TRUE(s.init(x));
  EXPECT_EQ(x[0], 1.5);
  EXPECT_EQ(x[1], -2);
  EXPECT_EQ(x[2], 3.0);
  // The replacement may point to a value already in use: a now serves as unknown 0 and 1, and
  // nothing is missing any more.
  s.changeUnknown(1, &a, "again");
  EXPECT_EQ(s.unknown(1), &a);
  EXPECT_EQ(s.unknownTag(1), "again");
  EXPECT_FALSE(s.init(x));
}

TEST(ObjectiveNleAuto, JacobianFromAutomaticDerivatives) {
  Value x0(0.0), x1(0.0);
  AutoSystem s("S", twoByTwo);
  s.addUnknown(&x0, "x0");
  s.addUnknown(&x1, "x1");
  Jacobian J;
  J.resize(2);
  double x[2] = {3, 0.5}, y[2];
  const int depth = BaseActive::stackSize();
  // Rows are equations and columns are unknowns. At x0 = 3 and x1 = 0.5 the first row is (x1, x0)
  // = (0.5, 3) and the second is (1, 2 x1) = (1, 1).
  s(x, y, &J);
  EXPECT_DOUBLE_EQ(y[0], 3 * 0.5 - 2);
  EXPECT_DOUBLE_EQ(y[1], 3 + 0.25 - 5);
  EXPECT_DOUBLE_EQ(J.elem(0, 0), 0.5);  // d(x0 x1)/dx0
  EXPECT_DOUBLE_EQ(J.elem(0, 1), 3);
  EXPECT_DOUBLE_EQ(J.elem(1, 0), 1);
  EXPECT_DOUBLE_EQ(J.elem(1, 1), 1);  // 2 x1
  EXPECT_EQ(BaseActive::stackSize(), depth);
  // The unknowns carry derivatives only during the call; afterwards they are plain numbers again,
  // holding the x that was passed in.
  EXPECT_FALSE(x0.value().isGenericActive());
  EXPECT_FALSE(x1.value().isGenericActive());
  EXPECT_EQ(x0.toDouble(), 3);  // the unknowns hold x
}

TEST(ObjectiveNleAuto, SparseJacobianFromAutomaticDerivatives) {
  // a chain: F_i = x_i^2 - x_{i+1} (last: x_i^2 - 1), 150 unknowns -> sparse storage
  const int n = 150;
  // Created at full length, as the system keeps pointers to the elements and a later reallocation
  // would leave them dangling.
  std::vector<Value> v(n, Value(0.0));
  AutoSystem s("chain", [](std::vector<Value*>& x, std::vector<Value>& r, uint32_t o) {
    const std::size_t m = x.size();
    for (std::size_t i = 0; i < m; ++i)
      r[o + i] = (*x[i]) * (*x[i]) - (i + 1 < m ? *x[i + 1] : Value(1.0));
  });
  for (int i = 0; i < n; ++i) s.addUnknown(&v[i], "x" + std::to_string(i));
  Jacobian J;
  J.resize(n);
  std::vector<double> x(n), y(n);
  for (int i = 0; i < n; ++i) x[i] = 1.0 + 0.01 * i;
  s(x.data(), y.data(), &J);
  EXPECT_TRUE(J.isSparse());
  // 150 diagonal entries plus 149 to the right of them make 299; the last equation has no
  // right-hand neighbour.
  EXPECT_EQ(J.nonzerocount(), static_cast<unsigned>(2 * n - 1));
  for (int i = 0; i < n; ++i) {
    EXPECT_DOUBLE_EQ(J.elem(i, i), 2 * x[i]) << i;
    if (i + 1 < n) {
      EXPECT_DOUBLE_EQ(J.elem(i, i + 1), -1) << i;
    }
  }
  // Reading an absent entry gives 0 and must not create it, which is why nonzero is asked
  // afterwards.
  EXPECT_EQ(J.elem(5, 3), 0.0);
  EXPECT_FALSE(J.nonzero(5, 3));
}

TEST(ObjectiveNleAuto, WithoutJacobianNothingIsActivated) {
  Value x0(0.0), x1(0.0);
  AutoSystem s("S", twoByTwo);
  s.addUnknown(&x0, "x0");
  s.addUnknown(&x1, "x1");
  double x[2] = {1, 2}, y[2];
  const int depth = BaseActive::stackSize();
  const int directions = BaseActive::context();
  // Without a Jacobian there is nothing to differentiate, so neither the depth of the stack nor
  // the number of directions may change.
  s(x, y, nullptr);
  EXPECT_EQ(BaseActive::stackSize(), depth);
  EXPECT_EQ(BaseActive::context(), directions);
  EXPECT_FALSE(x0.value().isGenericActive());
  EXPECT_DOUBLE_EQ(y[0], 0);
  EXPECT_DOUBLE_EQ(y[1], 0);
}

TEST(ObjectiveNleAuto, ErrorInsideAnEvaluationReleasesUnknownsAndContext) {
  StrictChecks strict;
  Value x0(0.0), x1(0.0);
  // Captured by reference, so the same system can fail in the first evaluation and succeed in the
  // second.
  bool fail = true;
  AutoSystem s("S", [&fail](std::vector<Value*>& x, std::vector<Value>& r, uint32_t o) {
    if (fail) throw ErrorRunTime(__PRETTY_FUNCTION__, "temperature must be positive");
    twoByTwo(x, r, o);
  });
  s.addUnknown(&x0, "x0");
  s.addUnknown(&x1, "x1");
  Jacobian J;
  J.resize(2);
  double x[2] = {1, 2}, y[2];
  const int depth = BaseActive::stackSize();
  try {
    s(x, y, &J);
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    // The error passes through operator(), which adds its own name as the last line before the
    // error travels on.
    const std::string tail = "Called from function: ObjectiveNleAuto::operator()\n";
    // Guards the subtraction in the next check: for a message shorter than tail the unsigned
    // result would wrap around and substr would throw.
    ASSERT_GE(e.message().size(), tail.size());
    EXPECT_EQ(e.message().substr(e.message().size() - tail.size()), tail) << e.message();
  }
  EXPECT_EQ(BaseActive::stackSize(), depth);
  EXPECT_FALSE(x0.value().isGenericActive());
  EXPECT_FALSE(x1.value().isGenericActive());
  // with the strict checks on, a second evaluation would stop the process
  // if the first had left the unknowns active
  fail = false;
  s(x, y, &J);
  // The derivative of x0 x1 with respect to x1 is x0 = 1, which shows that the second evaluation
  // was complete.
  EXPECT_DOUBLE_EQ(J.elem(0, 1), 1);
}

TEST(ObjectiveNleAuto, ZeroResidualsGiveTheIdentity) {
  Value a(4.0, "K"), b(7.0, "Pa");
  // The function needs the object that is constructed from it, so it captures this pointer by
  // reference. It must be set before the first evaluation.
  AutoSystem* self = nullptr;
  AutoSystem z("Z", [&self](std::vector<Value*>&, std::vector<Value>& r, uint32_t o) {
    self->zero_residuals(r, o);
  });
  self = &z;
  z.addUnknown(&a, "T");
  z.addUnknown(&b, "P");
  Jacobian J;
  J.resize(2);
  double x[2] = {300, 1e5}, y[2] = {9, 9};
  // zero_residuals makes each residual 0 with derivative 1 in its own unknown. The Jacobian is
  // then the identity and not a singular zero matrix, whatever the values of T and P.
  z(x, y, &J);
  EXPECT_EQ(y[0], 0);
  EXPECT_EQ(y[1], 0);
  EXPECT_EQ(J.elem(0, 0), 1);
  EXPECT_EQ(J.elem(0, 1), 0);
  EXPECT_EQ(J.elem(1, 0), 0);
  EXPECT_EQ(J.elem(1, 1), 1);
  // into another vector at an offset
  std::vector<Value> other(5);
  // Called directly, outside an evaluation, it fills entries 3 and 4 and returns how many it
  // wrote.
  EXPECT_EQ(z.zero_residuals(other, 3), 2);
  EXPECT_EQ(other[3].toDouble(), 0);
  EXPECT_EQ(other[4].toDouble(), 0);
}

TEST(ObjectiveNleAuto, UnscalexWritesTheUnknownsAndRecomputesResiduals) {
  Value x0(0.0), x1(0.0);
  AutoSystem s("S", twoByTwo);
  s.addUnknown(&x0, "x0");
  s.addUnknown(&x1, "x1");
  double x[2] = {1, 2};
  s.scalex(x);
  EXPECT_EQ(x[0], 1);
  const int depth = BaseActive::stackSize();
  // With no scaling x stays as it is, but the call still stores it in the unknowns and evaluates
  // the residuals once, without leaving a context behind.
  s.unscalex(x);
  EXPECT_EQ(x[0], 1);
  EXPECT_EQ(x[1], 2);
  EXPECT_EQ(x0.toDouble(), 1);
  EXPECT_EQ(x1.toDouble(), 2);
  EXPECT_EQ(s.evaluations, 1);
  EXPECT_DOUBLE_EQ(s.residuals[0].toDouble(), 0);
  EXPECT_EQ(BaseActive::stackSize(), depth);
}

TEST(ObjectiveNleAd, NoScalingMatchesTheUnscaledSystem) {
  // Each system has unknowns of its own, so neither evaluation can disturb the other.
  Value a0(0.0), a1(0.0), b0(0.0), b1(0.0);
  AutoSystem plain("P", twoByTwo);
  plain.addUnknown(&a0, "x0");
  plain.addUnknown(&a1, "x1");
  AdSystem scaled("S", twoByTwo);
  scaled.addUnknown(&b0, Scaler(), "x0");
  scaled.addUnknown(&b1, Scaler(), "x1");
  Jacobian Jp, Js;
  Jp.resize(2);
  Js.resize(2);
  double xp[2] = {1.5, -0.5}, xs[2] = {1.5, -0.5}, yp[2], ys[2];
  scaled.scalex(xs);
  EXPECT_EQ(xs[0], 1.5);
  plain(xp, yp, &Jp);
  scaled(xs, ys, &Js);
  for (int i = 0; i < 2; ++i) {
    // Compared exactly, without a tolerance: a default Scaler must not even introduce rounding.
    EXPECT_EQ(yp[i], ys[i]);
    for (int k = 0; k < 2; ++k) EXPECT_EQ(Jp.elem(i, k), Js.elem(i, k));
  }
}

TEST(ObjectiveNleAd, LinearScalerMultipliesItsColumn) {
  Value x0(0.0), x1(0.0);
  AdSystem s("S", twoByTwo);
  // Maps x from 0 to 10 onto X from 0 to 1, so X = x / 10 and dx/dX = 10.
  s.addUnknown(&x0, Scaler(ScalingMode::linear, 0, 10, 0, 1), "x0");
  s.addUnknown(&x1, Scaler(), "x1");
  EXPECT_EQ(s.xmin(0), 0);
  EXPECT_EQ(s.xmax(0), 10);
  double X[2] = {3, 0.5};
  // Converts in place: the array holds x = 3 before the call and X = 0.3 after it.
  s.scalex(X);
  EXPECT_DOUBLE_EQ(X[0], 0.3);
  Jacobian J;
  J.resize(2);
  double y[2];
  s(X, y, &J);
  EXPECT_DOUBLE_EQ(x0.toDouble(), 3);        // the model sees x
  // By the chain rule the whole column of x0 is multiplied by 10, while the column of x1 and the
  // residuals themselves stay unscaled.
  EXPECT_DOUBLE_EQ(J.elem(0, 0), 0.5 * 10);  // dF0/dx0 * dx/dX
  EXPECT_DOUBLE_EQ(J.elem(1, 0), 1 * 10);
  EXPECT_DOUBLE_EQ(J.elem(0, 1), 3);
  s.unscalex(X);
  EXPECT_DOUBLE_EQ(X[0], 3);
  EXPECT_DOUBLE_EQ(s.residuals[0].toDouble(), 3 * 0.5 - 2);
}

TEST(ObjectiveNleAd, AbsorbingAnotherSystemPrefixesItsTags) {
  Value T(300.0, "K"), P(1e5, "Pa"), a(0.0), b(0.0);
  AdSystem stream("S1", twoByTwo);
  stream.addUnknown(&T, Scaler(ScalingMode::linear, 200, 400, 0, 1), "T");
  stream.addUnknown(&P, Scaler(), "P");
  AdSystem unit("U", twoByTwo);
  unit.addUnknown(&a, Scaler(), "a");
  unit.addUnknown(&b, Scaler(), "b");
  // The unknowns of stream are appended behind the two already there, at 2 and 3, with their
  // scalers. Only pointers are taken over, so unit and stream refer to the same T and P, and
  // stream keeps its own entries.
  unit.addObjectiveFunction(stream);
  ASSERT_EQ(unit.size(), 4u);
  EXPECT_EQ(unit.unknownTag(2), "S1/T");
  EXPECT_EQ(unit.unknownTag(3), "S1/P");
  EXPECT_EQ(unit.unknown(2), &T);
  EXPECT_EQ(unit.xmax(2), 400);
  EXPECT_EQ(stream.size(), 2u);
  EXPECT_EQ(unit.residuals.size(), 4u);
}

TEST(ObjectiveNleAd, EmptyColumnIsReportedAtDefaultVerbosity) {
  Value x0(0.0), x1(0.0);
  AdSystem s("S", [](std::vector<Value*>& x, std::vector<Value>& r, uint32_t o) {
    r[o] = (*x[0]) - 1.0;
    // Both equations depend on x0 alone, so column 1 of the Jacobian stays empty. The report must
    // name that unknown and not unknown 0.
    r[o + 1] = (*x[0]) * 2.0;
  });
  s.addUnknown(&x0, Scaler(), "x0");
  s.addUnknown(&x1, Scaler(), "x1");
  Jacobian J;
  J.resize(2);
  double X[2] = {1, 1}, y[2];
  const int saved = verbosityGlobal;
  // This is a global setting, so the previous value is restored as soon as the output has been
  // captured.
  verbosityGlobal = 2;
  testing::internal::CaptureStdout();
  s(X, y, &J);
  const std::string out = testing::internal::GetCapturedStdout();
  verbosityGlobal = saved;
  EXPECT_NE(
      out.find("  In the Jacobian of S, unknown 1 has no effect on any equation: singularity\n"),
      std::string::npos)
      << out;
  EXPECT_EQ(out.find("unknown 0"), std::string::npos) << out;
}

TEST(ObjectiveNleAd, EmptyColumnOfAQuantityShowsItsFullTag) {
  Quantity T("T", "temperature", 300.0, "K", nullptr);
  Value x0(0.0);
  AdSystem s("S", [](std::vector<Value*>& x, std::vector<Value>& r, uint32_t o) {
    r[o] = (*x[0]) - 1.0;
    r[o + 1] = (*x[0]) * 2.0;
  });
  s.addUnknown(&x0, Scaler(), "x0");
  // A Quantity can stand in for a plain Value as an unknown. The report then adds its full tag in
  // brackets, which is easier to trace than a bare index.
  s.addUnknown(&T, Scaler(), "T");
  Jacobian J;
  J.resize(2);
  double X[2] = {1, 300}, y[2];
  testing::internal::CaptureStdout();
  s(X, y, &J);
  const std::string out = testing::internal::GetCapturedStdout();
  std::string full;
  // The return value tells whether the pointer leads to a Quantity; if it does, the second
  // argument receives the tag. For the plain value x0 it is false.
  ASSERT_TRUE(ObjectiveNleAuto::quantityTag(&T, full));
  EXPECT_EQ(full, T.fullTag());
  EXPECT_FALSE(ObjectiveNleAuto::quantityTag(&x0, full));
  EXPECT_NE(out.find("In the Jacobian of S, unknown 1 [" + T.fullTag() +
                     "] has no effect on any equation: singularity\n"),
            std::string::npos)
      << out;
}

// A vertex with the equations v[i] = i + 1. It does not own the vector, and once setup_of has
// stored pointers to the elements, the vector must not be resized.
class Vertex : public ObjectiveNleAdVertex {
public:
  explicit Vertex(std::vector<Value>* v) : ObjectiveNleAdVertex("V"), v_(v) {}
  void setup_of() override {
    // Without this guard a second call would register every unknown again, giving 6 in place of 3
    // in the test below.
    if (setupDone_) return;
    for (std::size_t i = 0; i < v_->size(); ++i)
      addUnknown(&(*v_)[i], Scaler(), "v" + std::to_string(i));
    setupDone_ = true;
  }
  int calculateResidualsLocal() override {
    // Results go into the object's own residuals. calculateResiduals with a target vector copies
    // them from there to the requested offset.
    for (std::size_t i = 0; i < v_->size(); ++i)
      residuals[i] = (*v_)[i] - Value(static_cast<double>(i + 1));
    return static_cast<int>(v_->size());
  }

private:
  std::vector<Value>* v_;
};

TEST(ObjectiveNleAdVertex, SetupOnceAndCopyAtAnOffset) {
  std::vector<Value> v(3, Value(0.0));
  Vertex vx(&v);
  vx.setup_of();
  vx.setup_of();
  ASSERT_EQ(vx.size(), 3u);
  Jacobian J;
  J.resize(3);
  // The residuals are 5 - 1, 6 - 2 and 7 - 3, so all three equal 4.
  double X[3] = {5, 6, 7}, y[3];
  vx(X, y, &J);
  EXPECT_EQ(y[0], 4);
  EXPECT_EQ(y[2], 4);
  EXPECT_EQ(J.elem(1, 1), 1);
  std::vector<Value> target(8);
  // Offset 5 with three residuals fills entries 5 to 7, just the end of the eight.
  EXPECT_EQ(vx.calculateResiduals(target, 5), 3);
  EXPECT_EQ(target[5].toDouble(), 4);
  EXPECT_EQ(target[7].toDouble(), 4);
  // unscalex leaves the residuals as the last evaluation left them
  double back[3] = {1, 2, 3};
  // At 1, 2, 3 a new evaluation would give zero, so the 4 seen below proves that none took place,
  // unlike unscalex in the tests of the two simpler classes above.
  vx.unscalex(back);
  EXPECT_EQ(v[0].toDouble(), 1);
  EXPECT_EQ(vx.residuals[0].toDouble(), 4);
}

// The smallest concrete flowsheet: no unknowns and no residuals, just enough to create an object.
class Sheet : public ObjectiveNleAdFlowsheet {
public:
  Sheet() : ObjectiveNleAdFlowsheet("FS") {}
  void setup_of() override { setupDone_ = true; }
  int calculateResidualsLocal() override { return 0; }
};

TEST(ObjectiveNleAdFlowsheet, IsAVertex) {
  Sheet fs;
  fs.setup_of();
  // This conversion compiles only if the flowsheet class derives publicly from the vertex class.
  ObjectiveNleAdVertex* v = &fs;
  EXPECT_EQ(v->size(), 0u);
  EXPECT_EQ(fs.tagof(), "FS");
}

}  // namespace
