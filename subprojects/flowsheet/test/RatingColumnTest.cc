// The column tray rating base with its sub-object
// creation and restoration through a test holder, and the tray geometry with its design
// range warnings.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "orvan/core/Model.h"
#include "orvan/flowsheet/RatingColumnTray.h"
#include "orvan/persistency/Integer.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/persistency/testing/MemoryPersistency.h"
#include "orvan/utility/Enumerations.h"
#include "orvan/utility/testing/ErrorOf.h"

using Orvan::Persistency::Defaults;

namespace {

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The smallest concrete tray rating: the geometry is its whole calculation.
class RatingColumnGeometry : public RatingColumnTray {
public:
  // The name is spelled once as a compile-time constant and copied into type_, because type()
  // returns a reference and so needs a string that outlives the call.
  static constexpr std::string_view typeName = "RatingColumnGeometry";
  static const std::string type_;
  using RatingColumnTray::RatingColumnTray;
  const std::string& type() const override { return type_; }
  // Geometry has to run before setCalculated, so that the rating is marked calculated only once
  // its outputs are set; if calculateGeometry throws, the mark is not reached.
  void calculate(int) override {
    calculateGeometry();
    setCalculated();
  }
  void setup() override {}
  void initializeNonPersistents() override {}
  ObjectiveNleAd* objectiveFunction() override { return nullptr; }
};
const std::string RatingColumnGeometry::type_{RatingColumnGeometry::typeName};

// A model that embeds tray ratings as a column does.
class RatingHolder : public Model {
public:
  static constexpr std::string_view typeName = "RatingHolder";
  static const std::string type_;
  RatingHolder(Defaults defaults, uint32_t id, Persistency* store, Persistent* parent,
               Persistent* root)
      : Model(defaults, id, store, parent, root),
        nRatings("nRatings", "Number of RatingColumn subobjects", 0, nullptr) {
    // The count must be read before addSubObjects, which takes nRatings.value as the number of
    // ratings to make. The zero given in the initializer list is only a placeholder until this
    // assignment.
    nRatings = retrieveInteger(defaults, id, store, "nRatings", -1, 2147483647, 0);
    // Registering the count makes it part of what insert writes: the restore test finds it again
    // as the row tagged "nRatings" in the store's table "I".
    addVariable(nRatings);
    // On a fresh holder the concrete type of rating k comes from the option
    // "embeddedTypeRatings[k]"; on a restored one the ratings come back from the store. Either way
    // the results land in the ratings vector, tagged "ratings[k]" and with this holder as parent.
    addSubObjects<RatingColumn>(-1, defaults, store, nRatings.value, "embeddedTypeRatings",
                                "RatingColumn", "ratings", "embedded RatingColumn", ratings);
  }
  const std::string& type() const override { return type_; }
  Orvan::Utility::Category category() const override { return Orvan::Utility::Category::flowsheet; }
  void calculate(int) override {}
  void setup() override {}
  void initializeNonPersistents() override {}
  ObjectiveNleAd* objectiveFunction() override { return nullptr; }

  // Stored together with the ratings. On restoring, it must agree with the number of stored
  // children, or construction ends in an error.
  Integer nRatings;
  std::vector<RatingColumn*> ratings;
};
const std::string RatingHolder::type_{RatingHolder::typeName};

// The factory's registry is shared by the whole test process and several tests call this, in
// whatever order they run, so each class is registered only if it is not there yet.
// RatingColumnGeometry has to be registered too, since the holder creates its ratings by that
// name.
void registerTestRatings() {
  if (!NodeFactory::registered("RatingColumnGeometry"))
    NodeFactory::registerClass<RatingColumnGeometry>(
        {.description = "tray rating for tests", .category = "option"});
  if (!NodeFactory::registered("RatingHolder"))
    NodeFactory::registerClass<RatingHolder>(
        {.description = "holder for tests", .category = "flowsheet"});
}

// Builds a holder through the factory, the way a sheet's objects are made by type name, rather
// than by its constructor. The cast works on node.get() while node still owns the object;
// release() then passes that same object to the returned pointer, so it is deleted exactly once.
std::unique_ptr<RatingHolder> newHolder(Defaults defaults) {
  registerTestRatings();
  // Id 0 and a null store make this a creation from the defaults; the restore test passes a real
  // id and store instead.
  std::unique_ptr<Node> node(
      NodeFactory().create("RatingHolder", std::move(defaults), 0, nullptr, nullptr, nullptr));
  auto* holder = dynamic_cast<RatingHolder*>(node.get());
  EXPECT_NE(holder, nullptr);
  node.release();
  return std::unique_ptr<RatingHolder>(holder);
}

// Options for a holder with n ratings: geometryRatings(2) sets nRatings to 2 and names the type
// for "embeddedTypeRatings[0]" and "embeddedTypeRatings[1]", while geometryRatings(0) sets the
// count alone.
Defaults geometryRatings(int n) {
  Defaults d("C", "column");
  d("nRatings", n);
  for (int k = 0; k < n; ++k)
    d("embeddedTypeRatings[" + std::to_string(k) + "]", std::string("RatingColumnGeometry"));
  return d;
}

}  // namespace

TEST(RatingColumn, FreshValuesAndFlags) {
  registerTestRatings();
  RatingColumnGeometry r(Defaults("R", "rating"), 0, nullptr, nullptr, nullptr);
  EXPECT_EQ(r.section, nullptr);
  // Compared as a number, so a change of the enumerator's value fails here even if its name stays.
  EXPECT_EQ(static_cast<int>(r.category()), 5);
  // One row per quantity: its value before any calculation and whether it is an input. The output
  // flag is expected to be the opposite, so no quantity may be both or neither.
  struct Row {
    const Quantity* q;
    double value;
    bool input;
  };
  const Row rows[] = {
      {&r.Dc, 1.0, true},   {&r.eta, 0.8, true},  {&r.Ac, 0.0, false},    {&r.kLm, 1.0, false},
      {&r.kLM, 1.0, false}, {&r.kGm, 1.0, false}, {&r.kGM, 1.0, false},   {&r.k, 0.0, false},
      {&r.H, 0.5, true},    {&r.lw, 0.5, true},   {&r.hw, 0.07, true},    {&r.hcl, 0.05, true},
      {&r.d, 0.01, true},   {&r.p, 0.02, true},   {&r.theta, 0.0, false}, {&r.Ad, 0.0, false},
      {&r.Ah, 0.0, false},  {&r.Aac, 0.0, false}, {&r.lL, 0.0, false},    {&r.phi, 0.0, false}};
  for (const Row& row : rows) {
    // The rows hold only pointers, so the tag is what tells in a failure message which quantity
    // was wrong.
    SCOPED_TRACE(row.q->tag());
    EXPECT_DOUBLE_EQ(row.q->toDouble(), row.value);
    EXPECT_EQ(row.q->input(), row.input);
    EXPECT_EQ(row.q->output(), !row.input);
    EXPECT_EQ(row.q->parent(), &r);
  }
  // The tags differ only in the case of the last letter.
  EXPECT_EQ(&r.Q("kLm"), &r.kLm);
  // Addresses are compared, not values: both quantities start at 1.0, so a lookup that ignored
  // case would go unnoticed in a comparison of values.
  EXPECT_EQ(&r.Q("kLM"), &r.kLM);
}

TEST(RatingColumn, HolderCreatesTheRatingsItsOptionsName) {
  std::unique_ptr<RatingHolder> none = newHolder(geometryRatings(0));
  EXPECT_TRUE(none->ratings.empty());
  EXPECT_EQ(none->children().size(), 0u);

  std::unique_ptr<RatingHolder> two = newHolder(geometryRatings(2));
  ASSERT_EQ(two->ratings.size(), 2u);
  for (std::size_t k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(two->ratings[k]->tag(), "ratings[" + std::to_string(k) + "]");
    EXPECT_EQ(two->ratings[k]->description(), "embedded RatingColumn");
    EXPECT_EQ(two->ratings[k]->type(), "RatingColumnGeometry");
    EXPECT_EQ(two->ratings[k]->parent(), two.get());
  }

  // One rating is asked for but no type is named for it. The message has to say which sub-object
  // lacks its type and which function noticed, so that a user can find the option to set.
  Defaults missing("C", "column");
  missing("nRatings", 1);
  const std::string message = errorOf([&] { newHolder(missing); });
  EXPECT_TRUE(contains(message, "type unspecified for ratings[0]")) << message;
  EXPECT_TRUE(contains(message, "Model::addSubObjects<RatingColumn>")) << message;
}

// Eleven ratings: held by tag text "ratings[10]" sorts before "ratings[2]", yet rating i
// comes back as entry i, so it stays attached to the i-th target.
TEST(RatingColumn, RestoredInIndexOrder) {
  // Eleven is the smallest count at which text order and index order part, since index 10 is the
  // first with two digits.
  std::unique_ptr<RatingHolder> holder = newHolder(geometryRatings(11));
  ASSERT_EQ(holder->ratings.size(), 11u);
  // Each rating gets its own diameter, 1 m for entry 0 up to 11 m for entry 10, so two swapped
  // entries show up in the values and not only in the tags.
  for (std::size_t k = 0; k < 11; ++k)
    holder->ratings[k]->Dc = Value(1.0 + static_cast<double>(k), "m");
  MemoryPersistency store;
  const uint32_t id = holder->insert(&store);
  // The defaults are empty, so the count, the rating types and the diameters can come only from
  // the store.
  std::unique_ptr<Node> node(
      NodeFactory().create("RatingHolder", Defaults(), id, &store, nullptr, nullptr));
  auto& back = dynamic_cast<RatingHolder&>(*node);
  ASSERT_EQ(back.ratings.size(), 11u);
  for (std::size_t k = 0; k < 11; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(back.ratings[k]->tag(), "ratings[" + std::to_string(k) + "]");
    EXPECT_DOUBLE_EQ(back.ratings[k]->Dc.toDouble(), 1.0 + static_cast<double>(k));
    EXPECT_EQ(back.ratings[k]->section, nullptr);
  }

  // A stored count that the children do not match: the line, then an error, no exit.
  for (auto& [key, row] : store.state().tables["I"])
    if (row.tag == "nRatings") row.integer = 12;
  // Capturing must start before the creation and end before the checks, because the detail goes to
  // standard output while the error carries only the general message. With the count raised to 12
  // and eleven children stored, indices 0 to 10 are found and i = 11 is the first without a child.
  testing::internal::CaptureStdout();
  const std::string message = errorOf([&] {
    std::unique_ptr<Node>(
        NodeFactory().create("RatingHolder", Defaults(), id, &store, nullptr, nullptr));
  });
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(contains(
      out, "inconsistency while adding sub-Objects of type RatingColumn, i = 11 count = 12"))
      << out;
  EXPECT_TRUE(contains(message, "inconsistency")) << message;
}

// The expected values fit a circular tray with a weir as chord: theta = 2 asin(lw / Dc), Ad = Dc^2
// / 8 (theta - sin theta), Aac = Ac - 2 Ad, lL = sqrt(Dc^2 - lw^2) and phi = 0.9069 (d / p)^2. For
// the initial tray, lw / Dc = 0.5 gives theta = pi / 3 and d / p = 0.5 gives phi = 0.2267. Ah is
// phi times the whole cross-section Ac, not Aac: 0.2267 x 0.7854 = 0.1781.
TEST(RatingColumnTray, Geometries) {
  struct Case {
    const char* name;
    double Dc, lw, d, p;
    double Ac, theta, Ad, Aac, lL, phi, Ah;
    std::vector<std::string> warnings;
  };
  const double pi = 3.141592653589793;
  const Case cases[] = {
      {"initial",
       1.0,
       0.5,
       0.01,
       0.02,
       0.7853981633974483,
       pi / 3.0,
       0.022646518426519893,
       0.7401051265444085,
       0.8660254037844386,
       0.22672492052927723,
       0.17806933618012674,
       {"Out of range relative free area: too high"}},
      {"two metres",
       2.0,
       1.5,
       0.005,
       0.015,
       pi,
       1.696124157962962,
       0.35198370815687025,
       2.4376252372760527,
       1.3228756555322954,
       0.10076663134634545,
       0.31656770876466983,
       {}},
      {"weir as long as the diameter",
       1.0,
       1.0,
       0.005,
       0.015,
       0.7853981633974483,
       pi,
       0.7853981633974483 / 2.0,
       0.0,
       0.0,
       0.10076663134634545,
       0.10076663134634545 * 0.7853981633974483,
       {"Out of range weir length: ratio to internal column diameter too high"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RatingColumnGeometry r(Defaults("R", "rating"), 0, nullptr, nullptr, nullptr);
    r.Dc = Value(c.Dc, "m");
    r.lw = Value(c.lw, "m");
    r.d = Value(c.d, "m");
    r.p = Value(c.p, "m");
    r.calculateGeometry();
    const double tol = 1e-12;
    EXPECT_NEAR(r.Ac.toDouble(), c.Ac, tol);
    EXPECT_NEAR(r.theta.toDouble(), c.theta, tol);
    EXPECT_NEAR(r.Ad.toDouble(), c.Ad, tol);
    EXPECT_NEAR(r.Aac.toDouble(), c.Aac, tol);
    // When lw equals Dc, a rounding error near 1e-16 in the difference grows to about 1e-8 under
    // the root, so the tolerance of the other outputs cannot hold here.
    EXPECT_NEAR(r.lL.toDouble(), c.lL, 1e-7);  // sqrt of a difference near 0
    EXPECT_NEAR(r.phi.toDouble(), c.phi, tol);
    EXPECT_NEAR(r.Ah.toDouble(), c.Ah, tol);
    // The whole list is compared, so an extra warning or a changed order fails as well as a
    // missing one.
    EXPECT_EQ(r.warnings.value, c.warnings);
    EXPECT_TRUE(r.errors.value.empty());
    EXPECT_EQ(r.Ac.getUnit(), Value(1.0, "m2").getUnit());
    // The outputs keep their flags through the assignments.
    EXPECT_TRUE(r.Ah.output());
    EXPECT_FALSE(r.Ah.input());
  }
}

TEST(RatingColumnTray, RangeWarnings) {
  // On the bounds that can be met exactly: nothing (lw / Dc = 0.5 is one of them).
  {
    // One rating serves all four combinations. Warnings pile up from call to call, so the single
    // check after the loops covers each of them. Hole and pitch are set because the fresh 0.01 and
    // 0.02 m would give a free area of 0.2267, which warns.
    RatingColumnGeometry r(Defaults("R", "rating"), 0, nullptr, nullptr, nullptr);
    r.d = Value(0.005, "m");
    r.p = Value(0.015, "m");
    for (double H : {0.3, 0.6})
      for (double hw : {0.02, 0.1}) {
        r.H = Value(H, "m");
        r.hw = Value(hw, "m");
        // The clearance is judged by its ratio to the weir height, so it has to follow hw; the
        // fresh 0.05 m over a weir of 0.02 m would be a ratio of 2.5.
        r.hcl = Value(0.8 * hw, "m");
        r.calculateGeometry();
      }
    // The streamed front() is evaluated only when the expectation fails, and then the list has an
    // entry.
    EXPECT_TRUE(r.warnings.value.empty()) << r.warnings.value.front();
  }
  // Everything low, twice: the five in table order, then again.
  RatingColumnGeometry r(Defaults("R", "rating"), 0, nullptr, nullptr, nullptr);
  r.H = Value(0.2, "m");
  r.lw = Value(0.4, "m");
  r.hw = Value(0.01, "m");
  r.hcl = Value(0.005, "m");
  // With the pitch left at 0.02 m the free area becomes 0.9069 x 0.05^2 = 0.0023.
  r.d = Value(0.001, "m");
  const std::vector<std::string> low = {
      "Out of range tray spacing: too low",
      "Out of range weir length: ratio to internal column diameter too low",
      "Out of range weir height: too low",
      "Out of range skirt clearance: ratio to weir height too low",
      "Out of range relative free area: too low"};
  r.calculateGeometry();
  EXPECT_EQ(r.warnings.value, low);
  // calculateGeometry appends its warnings and does not clear earlier ones, so a second call
  // leaves ten entries.
  r.calculateGeometry();
  std::vector<std::string> twice = low;
  twice.insert(twice.end(), low.begin(), low.end());
  EXPECT_EQ(r.warnings.value, twice);
  // And everything high.
  RatingColumnGeometry h(Defaults("H", "rating"), 0, nullptr, nullptr, nullptr);
  h.H = Value(0.7, "m");
  h.lw = Value(0.9, "m");
  h.hw = Value(0.2, "m");
  h.hcl = Value(0.19, "m");
  // Hole and pitch stay at their fresh values here, whose free area of 0.2267 supplies the fifth
  // warning; the clearance ratio is 0.19 / 0.2 = 0.95.
  h.calculateGeometry();
  EXPECT_EQ(h.warnings.value,
            (std::vector<std::string>{
                "Out of range tray spacing: too high",
                "Out of range weir length: ratio to internal column diameter too high",
                "Out of range weir height: too high",
                "Out of range skirt clearance: ratio to weir height too high",
                "Out of range relative free area: too high"}));
}

TEST(RatingColumnTray, WrongUnitsNameTheGeometry) {
  RatingColumnGeometry r(Defaults("R", "rating"), 0, nullptr, nullptr, nullptr);
  // A weir length in square metres no longer matches the diameter in metres, so the calculation
  // must end in an error that names the geometry function.
  r.lw.forceUnit(Value(1.0, "m2").unit());
  const std::string message = errorOf([&] { r.calculateGeometry(); });
  EXPECT_TRUE(contains(message, "RatingColumnTray::calculateGeometry")) << message;
}
