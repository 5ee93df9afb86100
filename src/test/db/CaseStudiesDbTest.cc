#include <gtest/gtest.h>
#include <json/json.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../../../subprojects/core/test/WellFormedXml.h"
#include "KernelDb.h"
#include "orvan/core/HomotopyInput.h"
#include "orvan/core/Model.h"
#include "orvan/core/SensitivityInput.h"
#include "orvan/core/SensitivityResult.h"
#include "orvan/user/Handle.h"
#include "orvan/value/Value.h"
#include "user/Case.h"
#include "user/Cases.h"

using Orvan::User::Case;
using Orvan::User::Handle;

namespace {

// The membrane area of the two-feed testbed swept over 10, 20 and 30 m2 (20 m2 is what its
// set-up stores), recording the permeate flow.
const std::string areaSweep = R"({"name":"area","type":"Sensitivity","id":1,"order":"",
  "timeout":0,"startingRound":0,
  "controlled":[{"variable":"GM.A","label":"area","unit":"m2","start":10,"end":30,"points":3}],
  "monitored":[{"variable":"PERMEATE:Tphase.ndot","label":"permeate","unit":"kmol/s"}]})";

std::string homotopyTo(double area, int points) {
  return R"({"type":"Homotopy","id":1,"points":)" + std::to_string(points) +
         R"(,"controlled":[{"variable":"GM.A","start":20,"end":)" + std::to_string(area) + "}]}";
}

std::string read(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs in a directory of its own: the sensitivity study writes its results file into the
// working directory.
class CaseStudiesDb : public KernelDbInDirectory {
protected:
  // A stored two-feed testbed, as its set-up leaves it (not calculated).
  int createTestbed() {
    int error = 1;
    testing::internal::CaptureStdout();
    const Handle h = Orvan::User::createCase("Test2", "study", "", {}, {}, error);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(error, 0);
    return h.id();
  }

  // A stored testbed after one calculation, with its permeate flow at 20 m2.
  int calculatedTestbed(double& permeate) {
    const int id = createTestbed();
    Case c{Handle(id)};
    testing::internal::CaptureStdout();
    EXPECT_EQ(c.calculateSync(), 0);
    testing::internal::GetCapturedStdout();
    int error = 1;
    permeate = c.get("PERMEATE:Tphase.ndot", "kmol/s", error);
    EXPECT_EQ(error, 0);
    return id;
  }

  double stored(int id, const std::string& path, const std::string& unit) {
    Case c{Handle(id)};
    int error = 1;
    const double value = c.get(path, unit, error);
    EXPECT_EQ(error, 0) << path;
    return value;
  }

  std::filesystem::path results() const { return directory_ / "SensitivityResults.xml"; }
};

Json::Value parse(const std::string& text) {
  Json::Value root;
  std::istringstream in(text);
  std::string errors;
  EXPECT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &root, &errors))
      << errors << text;
  return root;
}

}  // namespace

// A sweep from JSON: one row per grid point, the area as asked, the permeate flow growing
// with the area and, at 20 m2, the flow of a plain calculation; the stored case keeps its
// state. A homotopy to 30 m2 then stores the state the sweep found at 30 m2.
TEST_F(CaseStudiesDb, SensitivityRowsAndTheHomotopyEndState) {
  double permeate20 = 0;
  const int id = calculatedTestbed(permeate20);
  ASSERT_GT(permeate20, 0.0);

  Case c{Handle(id)};
  ASSERT_TRUE(c.isValid());
  int error = 1;
  testing::internal::CaptureStdout();
  const std::string text = c.sensitivitySync(areaSweep, error);
  const std::string log = testing::internal::GetCapturedStdout();
  ASSERT_EQ(error, 0) << text;
  EXPECT_LT(log.find("Entering sensitivity mode"), log.find("Launch sensitivity"));
  EXPECT_NE(log.find("Launch sensitivity"), std::string::npos);

  const Json::Value rows = parse(text)["results"]["result"];
  ASSERT_EQ(rows.size(), 3u) << text;
  const double areas[] = {10, 20, 30};
  std::vector<double> permeate;
  for (Json::ArrayIndex i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rows[i]["errors"].asInt(), 0);
    EXPECT_NEAR(rows[i]["controlled"]["variable"][0].asDouble(), areas[i], 1e-12 * areas[i]);
    permeate.push_back(rows[i]["monitored"]["variable"][0].asDouble());
  }
  EXPECT_LT(permeate[0], permeate[1]);
  EXPECT_LT(permeate[1], permeate[2]);
  EXPECT_NEAR(permeate[1], permeate20, 1e-6 * permeate20);
  EXPECT_EQ(wellformed::problems(read(results())), "");

  // The store still holds the state before the study.
  EXPECT_NEAR(stored(id, "GM.A", "m2"), 20.0, 1e-12);
  EXPECT_NEAR(stored(id, "PERMEATE:Tphase.ndot", "kmol/s"), permeate20, 1e-12 * permeate20);

  Case moved{Handle(id)};
  testing::internal::CaptureStdout();
  EXPECT_EQ(moved.homotopySync(homotopyTo(30, 3)), 0);
  const std::string homotopyLog = testing::internal::GetCapturedStdout();
  std::size_t at = 0;
  for (const char* line :
       {"Entering homotopy mode", "Launch homotopy", "Updating results to persistent storage",
        "Updated results to persistent storage"}) {
    SCOPED_TRACE(line);
    const std::size_t found = homotopyLog.find(line, at);
    ASSERT_NE(found, std::string::npos);
    at = found;
  }
  EXPECT_NEAR(stored(id, "GM.A", "m2"), 30.0, 1e-12);
  EXPECT_NEAR(stored(id, "PERMEATE:Tphase.ndot", "kmol/s"), permeate[2], 1e-6 * permeate[2]);
}

// A sensitivity study leaves the case in memory as it found it: the area it swept to 30 m2
// reads 20 m2 again, and the next calculation stores what the case alone gives there.
TEST_F(CaseStudiesDb, ASensitivityLeavesTheCaseAsItFoundIt) {
  double permeate20 = 0;
  const int id = calculatedTestbed(permeate20);
  Case c{Handle(id)};
  int error = 1;
  testing::internal::CaptureStdout();
  c.sensitivitySync(areaSweep, error);
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(error, 0);
  EXPECT_NEAR(get(c, "GM.A"), 20.0, 1e-12);
  EXPECT_NEAR(c.get("PERMEATE:Tphase.ndot", "kmol/s", error), permeate20, 1e-12 * permeate20);
  EXPECT_TRUE(c.model()->Q("GM.A").input());

  testing::internal::CaptureStdout();
  EXPECT_EQ(c.calculateSync(), 0);
  testing::internal::GetCapturedStdout();
  EXPECT_NEAR(stored(id, "GM.A", "m2"), 20.0, 1e-12);
  EXPECT_NEAR(stored(id, "PERMEATE:Tphase.ndot", "kmol/s"), permeate20, 1e-9 * permeate20);
}

// The definition form returns the rows themselves; the results file holds exactly those
// rows, and a second study replaces the first one's file.
TEST_F(CaseStudiesDb, TwoStudiesInARowLeaveTheSecondsRows) {
  double permeate20 = 0;
  const int id = calculatedTestbed(permeate20);
  Case c{Handle(id)};
  int error = 1;
  testing::internal::CaptureStdout();
  const SensitivityResult first = c.sensitivitySync(SensitivityInputJson(areaSweep), error);
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(error, 0);
  EXPECT_EQ(first.results().size(), 3u);

  std::string two = areaSweep;
  two.replace(two.find("\"points\":3"), 10, "\"points\":2");
  error = 1;
  testing::internal::CaptureStdout();
  const SensitivityResult second = c.sensitivitySync(SensitivityInputJson(two), error);
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(error, 0);
  ASSERT_EQ(second.results().size(), 2u);
  EXPECT_NEAR(second.results()[1].controlled()[0], 30.0, 1e-12);

  std::ostringstream expected;
  second.printXmlResults(expected);
  EXPECT_EQ(read(results()), expected.str());
}

// Invalid cases, the asynchronous entries and definitions that cannot be read: a code, the
// store as it was, no results file and, for bad definitions, the message on standard error.
TEST_F(CaseStudiesDb, RefusedStudiesChangeNothing) {
  const std::string empty = SensitivityResult().json();
  {
    Case invalid{Handle()};
    int error = 0;
    EXPECT_EQ(invalid.sensitivitySync(areaSweep, error), empty);
    EXPECT_EQ(error, -81);
    error = 0;
    EXPECT_TRUE(invalid.sensitivitySync(SensitivityInputJson(areaSweep), error).results().empty());
    EXPECT_EQ(error, -81);
    EXPECT_EQ(invalid.homotopySync(homotopyTo(30, 3)), -81);
    EXPECT_EQ(invalid.homotopySync(HomotopyInputJson(homotopyTo(30, 3))), -81);
    EXPECT_EQ(invalid.set(homotopyTo(30, 3)), -81);
    EXPECT_EQ(invalid.set(HomotopyInputJson(homotopyTo(30, 3))), -81);
  }

  const int id = createTestbed();
  const int rows = database_.rowsEverywhere();
  const std::string storedQ = [&] {
    std::string all;
    for (const auto& row : database_.query("SELECT * FROM Q ORDER BY 1"))
      for (const std::string& field : row) all += field + ";";
    return all;
  }();

  Case c{Handle(id)};
  ASSERT_TRUE(c.isValid());
  EXPECT_EQ(c.sensitivity(SensitivityInputJson(areaSweep)), -81);
  EXPECT_EQ(c.sensitivity(areaSweep), -81);
  EXPECT_EQ(c.homotopy(HomotopyInputJson(homotopyTo(30, 3))), -81);
  EXPECT_EQ(c.homotopy(homotopyTo(30, 3)), -81);

  const char* badTexts[] = {
      "not JSON at all",
      "{\"controlled\":",
      "[1, 2]",                                                           // not an object
      R"({"type":"S","id":1,"startingRound":0,"controlled":5})",          // not a list
      R"({"type":"S","id":1,"points":3,"controlled":[{"variable":7}]})",  // a number as tag
      R"({"type":"S","id":"one"})",
  };
  for (const char* text : badTexts) {
    SCOPED_TRACE(text);
    int error = 0;
    testing::internal::CaptureStderr();
    EXPECT_EQ(c.sensitivitySync(text, error), empty);
    EXPECT_EQ(error, -84);
    EXPECT_EQ(c.homotopySync(text), -84);
    EXPECT_EQ(c.set(text), -84);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Called from function"), std::string::npos) << err;
  }
  // A sweep the study refuses before it runs (no starting round: -1 from the definition).
  {
    int error = 0;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(c.sensitivitySync(SensitivityInput(), error).results().empty());
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(error, -84);
  }
  EXPECT_FALSE(std::filesystem::exists(results()));
  EXPECT_EQ(database_.rowsEverywhere(), rows);
  std::string after;
  for (const auto& row : database_.query("SELECT * FROM Q ORDER BY 1"))
    for (const std::string& field : row) after += field + ";";
  EXPECT_EQ(after, storedQ);
  int error = 1;
  EXPECT_NEAR(c.get("GM.A", "m2", error), 20.0, 1e-12);
}

// Definitions with a number that is none, a misspelt key, an entry without "end" or no
// point to run: each refused by name with -84, the case in memory and in the store exactly
// as it was (its JSON dump and its stored rows).
TEST_F(CaseStudiesDb, MalformedDefinitionsAreRefusedByNameChangingNothing) {
  const int id = createTestbed();
  Case c{Handle(id)};
  ASSERT_TRUE(c.isValid());
  const auto storedRows = [&] {
    std::string all;
    for (const char* table : {"Q", "QV", "I", "S", "SV"})
      for (const auto& row : database_.query(std::string("SELECT * FROM ") + table + " ORDER BY 1"))
        for (const std::string& field : row) all += field + ";";
    return all;
  };
  const auto dump = [&] {
    EXPECT_EQ(c.exportJson((directory_ / "case.json").string()), 0);
    return read(directory_ / "case.json");
  };
  const std::string rowsBefore = storedRows();
  const std::string before = dump();

  enum class Call { set, homotopy, sensitivity };
  struct Row {
    Call call;
    std::string text;
    const char* said;
  };
  const std::string sweep = areaSweep;
  auto swept = [&](const std::string& from, const std::string& to) {
    std::string t = sweep;
    t.replace(t.find(from), from.size(), to);
    return t;
  };
  const Row rows[] = {
      {Call::set, R"({"controlled":[{"variable":"GM.A"}]})",
       R"(controlled variable 0 (GM.A) has no "end")"},
      {Call::set, R"({"controlled":[{"variable":"GM.A","End":30}]})",
       R"("End" of controlled variable 0 is no member it takes)"},
      {Call::set, R"({"controled":[{"variable":"GM.A","end":30}]})",
       R"("controled" of the definition is no member it takes)"},
      {Call::set, R"({"controlled":[{"variable":"GM.A","end":true}]})", "true is not a number"},
      {Call::homotopy, R"({"points":3,"controlled":[{"variable":"GM.A","start":20}]})",
       R"(has no "end")"},
      {Call::homotopy, R"({"points":0,"controlled":[{"variable":"GM.A","start":20,"end":30}]})",
       "the homotopy has 0 points: it needs 1 or more"},
      {Call::homotopy, R"({"controlled":[{"variable":"GM.A","start":20,"end":30}]})",
       "the homotopy has 0 points"},  // "points" missing reads as 0, as specified
      {Call::homotopy, R"({"points":-2,"controlled":[{"variable":"GM.A","start":20,"end":30}]})",
       "the homotopy has -2 points"},
      {Call::sensitivity, swept(R"("points":3)", R"("points":3.7)"), "3.7 is not a whole number"},
      {Call::sensitivity, swept(R"("monitored")", R"("monitor")"),
       R"("monitor" of the definition is no member it takes)"},
  };
  int refused = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int code = 0;
    switch (r.call) {
      case Call::set: code = c.set(r.text); break;
      case Call::homotopy: code = c.homotopySync(r.text); break;
      case Call::sensitivity: c.sensitivitySync(r.text, code); break;
    }
    const std::string err = testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, -84);
    EXPECT_NE(err.find(r.said), std::string::npos) << err;
    EXPECT_EQ(dump(), before);
    refused += code == -84;
  }
  EXPECT_EQ(refused, 10);
  EXPECT_EQ(storedRows(), rowsBefore);
  EXPECT_FALSE(std::filesystem::exists(results()));
}

// End values set in memory: stored only by a later calculation. A definition naming a
// variable the model lacks changes none of the others.
TEST_F(CaseStudiesDb, EndValuesAreStoredByTheNextCalculation) {
  const int id = createTestbed();
  {
    Case c{Handle(id)};
    EXPECT_EQ(c.set(homotopyTo(25, 3)), 0);
    int error = 1;
    EXPECT_NEAR(c.get("GM.A", "m2", error), 25.0, 1e-12);
  }
  EXPECT_NEAR(stored(id, "GM.A", "m2"), 20.0, 1e-12);

  {
    Case c{Handle(id)};
    const std::string partly =
        R"({"type":"H","id":1,"points":2,"controlled":[{"variable":"GM.A","start":20,"end":40},
           {"variable":"GM.noSuchVariable","start":0,"end":1}]})";
    testing::internal::CaptureStderr();
    EXPECT_EQ(c.set(partly), -84);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("noSuchVariable"), std::string::npos);
    int error = 1;
    EXPECT_NEAR(c.get("GM.A", "m2", error), 20.0, 1e-12);

    EXPECT_EQ(c.set(HomotopyInputJson(homotopyTo(25, 3))), 0);
    testing::internal::CaptureStdout();
    EXPECT_EQ(c.calculateSync(), 0);
    testing::internal::GetCapturedStdout();
  }
  EXPECT_NEAR(stored(id, "GM.A", "m2"), 25.0, 1e-12);
}

// A unit given with a value is honoured where it is one of the variable's dimension (a
// permeance in GPU, an area in dm2) and refused by name, with the variable's SI unit, where
// it is not; a refusal changes nothing in memory or in the store.
TEST_F(CaseStudiesDb, UnitsAreHonouredOrRefused) {
  const int id = createTestbed();
  const double gpu = Value(1.0, "GPU").toDouble();  // in SI, from the unit table
  {
    Case c{Handle(id)};
    EXPECT_EQ(c.set(R"({"controlled":[{"variable":"GM.permeance[0]","end":150,"unit":"GPU"}]})"),
              0);
    int error = 1;
    EXPECT_NEAR(c.get("GM.permeance[0]", error), 150 * gpu, 1e-12 * 150 * gpu);
    EXPECT_NEAR(c.get("GM.permeance[0]", "GPU", error), 150, 1e-9);
  }
  struct Row {
    const char* json;
    const char* named;  // in the message with the unit and the SI unit
  };
  const Row refused[] = {
      {R"({"controlled":[{"variable":"GM.A","end":25,"unit":"furlong"}]})", "\"GM.A\""},
      {R"({"controlled":[{"variable":"GM.A","end":25,"unit":"GPU"}]})", "\"GM.A\""},
      {R"({"controlled":[{"variable":"GM.permeance[0]","end":150,"unit":"m2"}]})",
       "\"GM.permeance[0]\""},
  };
  int refusals = 0;
  const int rows = database_.rowsEverywhere();
  for (const Row& r : refused) {
    SCOPED_TRACE(r.json);
    Case c{Handle(id)};
    int error = 1;
    const double area = c.get("GM.A", "m2", error);
    const double permeance = c.get("GM.permeance[0]", error);
    testing::internal::CaptureStderr();
    const int set = c.set(r.json);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(r.named), std::string::npos) << err;
    EXPECT_NE(err.find("is not a unit of it, whose SI unit is "), std::string::npos) << err;
    EXPECT_EQ(c.get("GM.A", "m2", error), area);
    EXPECT_EQ(c.get("GM.permeance[0]", error), permeance);
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    const int homotopy = c.homotopySync(r.json);
    testing::internal::GetCapturedStdout();
    err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("is not a unit of it, whose SI unit is "), std::string::npos) << err;
    refusals += (set == Case::ERROR_SERVER) + (homotopy == Case::ERROR_SERVER);
  }
  EXPECT_EQ(refusals, 6);
  EXPECT_EQ(database_.rowsEverywhere(), rows);
  EXPECT_NEAR(stored(id, "GM.A", "m2"), 20.0, 1e-12);

  // A homotopy in dm2 moves the area from 20 to 25 m2.
  Case c{Handle(id)};
  testing::internal::CaptureStdout();
  EXPECT_EQ(c.homotopySync(R"({"type":"Homotopy","id":1,"points":2,
    "controlled":[{"variable":"GM.A","start":2000,"end":2500,"unit":"dm2"}]})"),
            0);
  testing::internal::GetCapturedStdout();
  EXPECT_NEAR(stored(id, "GM.A", "m2"), 25.0, 1e-12);
}

// A value its variable cannot take is refused when it is set, naming the path and the
// range, and changes nothing: the module's area, permeances and pressure drops publish the
// ranges the module checks before it calculates.
TEST_F(CaseStudiesDb, ValuesOutsideTheirRangeAreRefusedWhenSet) {
  const int id = createTestbed();
  const char* const refused[] = {"GM.A", "GM.permeance[0]", "GM.deltaPretentate"};
  int refusals = 0;
  const int rows = database_.rowsEverywhere();
  for (const char* path : refused) {
    SCOPED_TRACE(path);
    Case c{Handle(id)};
    int error = 1;
    const double before = c.get(path, error);
    testing::internal::CaptureStderr();
    const int set =
        c.set(std::string(R"({"controlled":[{"variable":")") + path + R"(","end":-5}]})");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(std::string("of the variable path \"") + path +
                       "\" lies outside its range [0, inf)"),
              std::string::npos)
        << err;
    EXPECT_EQ(c.get(path, error), before);
    refusals += set == Case::ERROR_SERVER;
  }
  EXPECT_EQ(refusals, 3);
  EXPECT_EQ(database_.rowsEverywhere(), rows);
}

// The one-feed testbed swept over 2 to 80 m2 in 14 points from the middle outwards: the jump
// from 2 m2 to 50 m2 must not end on the closure's other root (a permeate of 2.7e-11 kmol/s)
// counted error-free. A row whose solve fails is an error row that carries no numbers; every
// row with numbers has the permeate of its area calculated alone, which grows linearly with
// the area up to 68 m2 (5.3104e-6 kmol/s per m2). Every row converges. A homotopy from 2 to
// 8 m2 stores a converged state, never a failed one: here that of 8 m2.
TEST_F(CaseStudiesDb, FailedRowsCarryNoNumbersAndAHomotopyStoresNoFailedState) {
  int error = 1;
  testing::internal::CaptureStdout();
  const Handle h = Orvan::User::createCase("Test<Membrane12Rtsc>", "one feed", "", {}, {}, error);
  ASSERT_EQ(error, 0);
  {
    Case c{h};
    EXPECT_EQ(c.calculateSync(), 0);
  }
  testing::internal::GetCapturedStdout();
  constexpr double perArea = 5.3104e-6;  // kmol/s per m2
  // The permeate of an area calculated alone (kmol/s): beyond 68 m2 fewer than linear.
  auto permeateOf = [&](double area) {
    if (area == 74.0) return 3.85326e-4;
    if (area == 80.0) return 4.09433e-4;
    return perArea * area;
  };
  const std::string spiral = R"({"name":"area","type":"Sensitivity","id":1,
    "order":"quasi-spiral","timeout":0,"startingRound":0,
    "controlled":[{"variable":"GM.A","label":"area","unit":"m2","start":2,"end":80,"points":14}],
    "monitored":[{"variable":"PERMEATE:Tphase.ndot","label":"permeate","unit":"kmol/s"},
                 {"variable":"GM.stageCut","label":"cut","unit":""}]})";
  Case c{h};
  testing::internal::CaptureStdout();
  const std::string text = c.sensitivitySync(spiral, error);
  const std::string log = testing::internal::GetCapturedStdout();
  ASSERT_EQ(error, 0) << text;
  const Json::Value rows = parse(text)["results"]["result"];
  ASSERT_EQ(rows.size(), 14u) << text;
  int good = 0;
  for (Json::ArrayIndex i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    const double area = rows[i]["controlled"]["variable"][0].asDouble();
    const Json::Value& monitored = rows[i]["monitored"]["variable"];
    if (rows[i]["errors"].asInt() > 0) {
      EXPECT_TRUE(monitored[0].isNull()) << area;
      EXPECT_TRUE(monitored[1].isNull()) << area;
      continue;
    }
    ++good;
    EXPECT_NEAR(monitored[0].asDouble(), permeateOf(area), 1e-4 * permeateOf(area)) << area;
  }
  EXPECT_EQ(good, 14) << log;
  std::ostringstream counted;
  counted << "Errorfree rows = " << good << " / 14 = ";
  EXPECT_NE(log.find(counted.str()), std::string::npos) << log;

  Case moved{h};
  testing::internal::CaptureStdout();
  EXPECT_EQ(moved.homotopySync(R"({"type":"Homotopy","id":1,"points":2,
    "controlled":[{"variable":"GM.A","start":2,"end":8}]})"),
            0);
  const std::string homotopyLog = testing::internal::GetCapturedStdout();
  const double area = stored(h.id(), "GM.A", "m2");
  const double permeate = stored(h.id(), "PERMEATE:Tphase.ndot", "kmol/s");
  EXPECT_NEAR(permeate, permeateOf(area), 1e-4 * permeateOf(area)) << area << "\n" << homotopyLog;
  // Both points converge: the study reaches its end and stores it without errors.
  EXPECT_EQ(homotopyLog.find("Failed point"), std::string::npos) << homotopyLog;
  EXPECT_NEAR(area, 8.0, 1e-12) << homotopyLog;
  Case reread{h};
  ASSERT_TRUE(reread.isValid());
  EXPECT_TRUE(reread.model()->errors.value.empty());
}

// A value the caller sets is the caller's input, stored as such: the two-feed module's solid
// temperature follows the retentate feed unless it was set, so a set 298.15 K holds the
// solid there after the case is stored and opened again.
TEST_F(CaseStudiesDb, AValueSetByTheCallerIsAnInputThatHolds) {
  const int id = createTestbed();
  {
    Case c{Handle(id)};
    EXPECT_EQ(c.set(R"({"type":"H","id":1,"points":1,
                        "controlled":[{"variable":"GM.TsSet","start":298.15,"end":298.15}]})"),
              0);
    testing::internal::CaptureStdout();
    EXPECT_EQ(c.calculateSync(), 0);
    testing::internal::GetCapturedStdout();
  }
  EXPECT_NEAR(stored(id, "GM.Ts", "K"), 298.15, 1e-9);
  {
    Case c{Handle(id)};
    testing::internal::CaptureStdout();
    EXPECT_EQ(c.calculateSync(), 0);
    testing::internal::GetCapturedStdout();
  }
  EXPECT_NEAR(stored(id, "GM.Ts", "K"), 298.15, 1e-9);
  // Left to itself the solid takes the retentate feed's temperature.
  const int fresh = createTestbed();
  {
    Case c{Handle(fresh)};
    testing::internal::CaptureStdout();
    EXPECT_EQ(c.calculateSync(), 0);
    testing::internal::GetCapturedStdout();
  }
  EXPECT_GT(std::abs(stored(fresh, "GM.Ts", "K") - 298.15), 1.0);
}
