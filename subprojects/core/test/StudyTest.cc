#include <gtest/gtest.h>
#include <mxml.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "orvan/core/Homotopy.h"
#include "orvan/core/Model.h"
#include "orvan/core/Sensitivity.h"
#include "orvan/persistency/Integer.h"
#include "orvan/persistency/IntegerVector.h"
#include "orvan/persistency/Quantity.h"
#include "orvan/persistency/QuantityVector.h"
#include "orvan/utility/Diagnostic.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/testing/ErrorOf.h"

namespace {

// What the study handed to one calculation.
struct Call {
  double T;        // K
  double P;        // Pa
  double s;        // the warm start: the number of good solutions it descends from
  int verbosity;   // verbosityGlobal during the calculation
  bool pristine;   // whether the calculation state was fresh
  int resultRows;  // rows in the results file when the calculation began, -1 without one
};

// Reads the results document back with Mini-XML: per row, the round, the errors, the
// iterations and the controlled and monitored values. Empty without a file.
struct Row {
  int round;
  int errors;
  int warnings;
  int iterations;
  std::vector<double> controlled;
  std::vector<double> monitored;
};

std::string childText(mxml_node_t* parent, const char* name) {
  mxml_node_t* e = mxmlFindElement(parent, parent, name, nullptr, nullptr, MXML_DESCEND_FIRST);
  if (e == nullptr || mxmlGetFirstChild(e) == nullptr) return "";
  const char* text = mxmlGetOpaque(e);
  return text ? text : "";
}

std::vector<double> values(mxml_node_t* result, const char* list) {
  std::vector<double> out;
  mxml_node_t* l = mxmlFindElement(result, result, list, nullptr, nullptr, MXML_DESCEND_FIRST);
  for (mxml_node_t* v = mxmlFindElement(l, l, "variable", nullptr, nullptr, MXML_DESCEND_FIRST);
       v != nullptr; v = mxmlFindElement(v, l, "variable", nullptr, nullptr, MXML_NO_DESCEND))
    out.push_back(std::stod(mxmlGetOpaque(v)));
  return out;
}

std::vector<Row> readResults(const std::string& path) {
  std::vector<Row> rows;
  FILE* f = std::fopen(path.c_str(), "r");
  if (f == nullptr) return rows;
  mxml_node_t* tree = mxmlLoadFile(nullptr, f, MXML_OPAQUE_CALLBACK);
  std::fclose(f);
  EXPECT_NE(tree, nullptr) << path;
  if (tree == nullptr) return rows;
  mxml_node_t* results = mxmlFindElement(tree, tree, "results", nullptr, nullptr, MXML_DESCEND);
  for (mxml_node_t* r =
           mxmlFindElement(results, results, "result", nullptr, nullptr, MXML_DESCEND_FIRST);
       r != nullptr; r = mxmlFindElement(r, results, "result", nullptr, nullptr, MXML_NO_DESCEND))
    rows.push_back({std::stoi(childText(r, "round")), std::stoi(childText(r, "errors")),
                    std::stoi(childText(r, "warnings")), std::stoi(childText(r, "iterations")),
                    values(r, "controlled"), values(r, "monitored")});
  mxmlDelete(tree);
  return rows;
}

// A model solved from its previous solution: every good calculation counts one more in s
// and sets y = 2 P with 3 iterations. The calculations in failing (numbered from 0) record
// an error and leave garbage behind, as a diverged solver does; the one in throwing
// throws.
class StudyModel : public Model {
public:
  StudyModel()
      : Model(Orvan::Persistency::Defaults("M"), 0, nullptr, nullptr, nullptr),
        T("T", "temperature", 300.0, "K", nullptr),
        P("P", "pressure", 1e5, "Pa", nullptr),
        y("y", "result", 0.0, "Pa", nullptr),
        s("s", "warm start", 0.0, "", nullptr),
        NITER("NITER", "Number of iterations", -1, nullptr),
        profile("profile", "a profile the calculation writes", 2, Value(0.0), nullptr),
        switches("switches", "switches sized by the first calculation", 0, 1, nullptr) {
    typeText_ = "StudyModel";
    addVariable(profile);
    addVariable(switches);
    addVariable(T);
    addVariable(P);
    addVariable(y);
    addVariable(s);
    addVariable(NITER);
  }

  Orvan::Utility::Category category() const override { return Orvan::Utility::Category::unit; }
  void setup() override {}
  void initializeNonPersistents() override { ++initializations; }
  ObjectiveNleAd* objectiveFunction() override { return nullptr; }

  void calculate(int) override {
    const int n = static_cast<int>(calls.size());
    calls.push_back({T.toDouble(), P.toDouble(), s.toDouble(), verbosityGlobal, isPristine(),
                     results.empty() ? -1 : static_cast<int>(readResults(results).size())});
    setCalculated();
    // Sized by the first calculation, like the assignments they switch: a restore must not
    // empty them again.
    if (!built) switches.value.assign(2, 1);
    built = true;
    if (switches.value.size() != 2) throw ErrorRunTime(__PRETTY_FUNCTION__, "switches lost");
    if (throwing.contains(n)) throw ErrorRunTime(__PRETTY_FUNCTION__, "solver exploded");
    if (failing.contains(n)) {
      setError("no convergence");
      setWarning("step too long");
      s.value_rw() = -999.0;
      T.value_rw() = -1.0;
      NITER = 200;
      profile.value[0].value_rw() = -999.0;
    } else {
      s.value_rw() = s.toDouble() + 1;
      y.value_rw() = 2 * P.toDouble();
      NITER = 3;
      profile.value[0].value_rw() = s.toDouble();
    }
  }

  Quantity T;
  Quantity P;
  Quantity y;
  Quantity s;
  Integer NITER;
  QuantityVector profile;
  IntegerVector switches;
  bool built = false;  // not stored, like a flowsheet's assignments

  std::vector<Call> calls;
  std::set<int> failing;
  std::set<int> throwing;
  int initializations = 0;
  std::string results;  // the results file read at each calculation
};

std::vector<std::string>& tempFiles() {
  static std::vector<std::string> paths;
  return paths;
}

class RemoveTempFiles : public testing::Environment {
public:
  void TearDown() override {
    for (const std::string& path : tempFiles()) std::remove(path.c_str());
  }
};
testing::Environment* const removeTempFiles =
    testing::AddGlobalTestEnvironment(new RemoveTempFiles);

// Per process, so that builds testing side by side do not share files; removed at the end.
std::string tempFile(const std::string& name) {
  const std::string path =
      testing::TempDir() + "orvan-study-" + std::to_string(getpid()) + "-" + name;
  std::remove(path.c_str());
  tempFiles().push_back(path);
  return path;
}

// Whether the model's saved-value stack is empty: pop() then changes nothing.
bool nothingSaved(StudyModel& m) {
  const double before = m.s.toDouble();
  m.s.value_rw() = 12345.0;
  m.pop();
  const bool empty = m.s.toDouble() == 12345.0;
  m.s.value_rw() = before;
  return empty;
}

SensitivityInput definition(const std::string& order, int startingRound = 0) {
  return SensitivityInput("study", "Sensitivity", 1, order, 0.0, startingRound);
}

// One variable per axis: T from 300 K in steps of 10 K, P from 1 bar in steps of 1 bar.
SensitivityInput grid(const std::string& order, int tPoints, int pPoints) {
  SensitivityInput in = definition(order);
  in.addControlledVariable(
      ControlledVariable("T", "K", "temperature", 300, 300 + 10.0 * (tPoints - 1), tPoints));
  in.addControlledVariable(
      ControlledVariable("P", "bar", "pressure", 1, 1 + (pPoints - 1), pPoints));
  in.addMonitoredVariable(MonitoredVariable("y", "bar", "twice P"));
  return in;
}

using Indices = std::vector<std::pair<int, int>>;

Indices visited(const StudyModel& m) {
  Indices out;
  for (const Call& c : m.calls)
    out.emplace_back(static_cast<int>(std::lround((c.T - 300) / 10)),
                     static_cast<int>(std::lround(c.P / 1e5 - 1)));
  return out;
}

TEST(Sensitivity, OrdersVisitTheGrid) {
  struct Case {
    const char* order;
    int tPoints, pPoints;
    Indices first;  // the first visits, as point indices (T, P)
  };
  const Case cases[] = {
      {"boustrophedon", 2, 3, {{0, 0}, {0, 1}, {0, 2}, {1, 2}, {1, 1}, {1, 0}}},
      {"", 2, 3, {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}}},
      {"Boustrophedon", 2, 3, {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}}},
      {"quasi-spiral", 3, 3, {{1, 1}, {0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 1}}},
      {"quasi-spiral", 4, 3, {{2, 1}}},
  };
  testing::internal::CaptureStdout();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.order) + " " + std::to_string(c.tPoints));
    StudyModel m;
    Sensitivity study(grid(c.order, c.tPoints, c.pPoints), tempFile("orders.xml").c_str());
    study.setModel(&m);
    EXPECT_EQ(study.maxRound(), c.tPoints * c.pPoints);
    study.execute();
    const Indices seen = visited(m);
    ASSERT_EQ(seen.size(), static_cast<std::size_t>(c.tPoints * c.pPoints));
    EXPECT_EQ(Indices(seen.begin(), seen.begin() + static_cast<long>(std::size(c.first))), c.first);
    EXPECT_EQ(std::set(seen.begin(), seen.end()).size(), seen.size());
  }
  testing::internal::GetCapturedStdout();
}

TEST(Sensitivity, RowsUnitsStatisticsAndTheResultsFile) {
  StudyModel m;
  m.results = tempFile("rows.xml");
  SensitivityInput in = grid("", 2, 3);
  SensitivityInput fromRound3("study", "Sensitivity", 1, "", 0.0, 3);
  for (const ControlledVariable& v : in.controlled()) fromRound3.addControlledVariable(v);
  // An empty unit is the model variable's own (Pa here).
  fromRound3.addMonitoredVariable(MonitoredVariable("y", "", "twice P, own unit"));
  fromRound3.addMonitoredVariable(in.monitored()[0]);
  Sensitivity study(fromRound3, m.results.c_str());
  study.setModel(&m);
  EXPECT_EQ(study.model(), &m);
  m.P.setInput();  // T is not an input before the study, P is
  const int verbosity = verbosityGlobal;
  testing::internal::CaptureStdout();
  study.execute();
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(verbosityGlobal, verbosity);

  // Rounds 3, 4 and 5: T at its second point, P at each of its three.
  ASSERT_EQ(m.calls.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_DOUBLE_EQ(m.calls[i].T, 310);
    EXPECT_NEAR(m.calls[i].P, 1e5 * static_cast<double>(i + 1), 1e-6);
    EXPECT_EQ(m.calls[i].verbosity, verbosity - 2);
    EXPECT_EQ(m.calls[i].resultRows, static_cast<int>(i));  // rewritten after every round
  }
  ASSERT_EQ(study.results().size(), 3u);
  const Result& last = study.results().back();
  EXPECT_EQ(last.round(), 5);
  EXPECT_EQ(last.errors(), 0);
  EXPECT_EQ(last.iterations(), 3);
  EXPECT_GE(last.time(), 0.0);
  ASSERT_EQ(last.controlled().size(), 2u);
  EXPECT_NEAR(last.controlled()[0], 310, 1e-9);
  EXPECT_NEAR(last.controlled()[1], 3, 1e-12);  // bar, as defined
  ASSERT_EQ(last.monitored().size(), 2u);
  EXPECT_NEAR(last.monitored()[0], 6e5, 1e-6);  // Pa, the model's unit
  EXPECT_NEAR(last.monitored()[1], 6, 1e-12);   // bar

  const std::vector<Row> file = readResults(m.results);
  ASSERT_EQ(file.size(), 3u);
  EXPECT_EQ(file[0].round, 3);
  EXPECT_EQ(file[2].round, 5);
  EXPECT_EQ(file[2].iterations, 3);
  EXPECT_EQ(file[2].controlled, (std::vector<double>{310, 3}));
  EXPECT_EQ(file[2].monitored, (std::vector<double>{600000, 6}));

  // The model is the one the study found, every input it set back where it was, and its
  // calculation state fresh; nothing stays saved.
  EXPECT_DOUBLE_EQ(m.s.toDouble(), 0);
  EXPECT_DOUBLE_EQ(m.T.toDouble(), 300);
  EXPECT_DOUBLE_EQ(m.P.toDouble(), 1e5);
  EXPECT_FALSE(m.T.input());
  EXPECT_TRUE(m.P.input());
  EXPECT_EQ(m.initializations, 1);
  EXPECT_TRUE(nothingSaved(m));

  EXPECT_NE(log.find("Sensitivity::execute * Entered\n"), std::string::npos) << log;
  EXPECT_NE(log.find("Sensitivity::execute * Performing round 3: [T = 310 P = 100000 ]\n\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("* Total iterations = 9\n"), std::string::npos);
  EXPECT_NE(log.find("* Total iterations for errorfree rows = 9\n"), std::string::npos);
  EXPECT_NE(log.find("* Average iterations for each errorfree row = 3\n"), std::string::npos);
  EXPECT_NE(log.find("* Errorfree rows = 3 / 3 = 100 %\n"), std::string::npos);
  EXPECT_NE(log.find("Sensitivity::execute * Exit\n"), std::string::npos);
}

// A round that fails from the last good solution is calculated again from the state the
// study found (a fresh calculation state, as stored); one that fails from there, or that
// started there, is a failed row, and the next round starts from the last good solution
// with a fresh calculation state.
TEST(Sensitivity, FailingRoundsReturnToTheLastGoodSolution) {
  struct Case {
    const char* what;
    std::set<int> failing;       // calls that fail
    std::vector<double> T;       // K, per call
    std::vector<double> starts;  // s when each call began
    std::vector<bool> pristine;  // per call
    std::set<int> failedRows;
    int initializations;  // during the rounds
  };
  const Case cases[] = {
      {"a failure, calculated again from the stored state",
       {1},
       {300, 310, 310, 320, 330, 340},
       {0, 1, 0, 1, 2, 3},
       {true, false, true, false, false, false},
       {},
       1},
      {"failing again from the stored state",
       {1, 2},
       {300, 310, 310, 320, 330, 340},
       {0, 1, 0, 1, 2, 3},
       {true, false, true, true, false, false},
       {1},
       2},
      {"the first round fails from the stored state",
       {0},
       {300, 310, 320, 330, 340},
       {0, 0, 1, 2, 3},
       {true, true, false, false, false},
       {0},
       1},
      {"the last round, calculated again",
       {4},
       {300, 310, 320, 330, 340, 340},
       {0, 1, 2, 3, 4, 0},
       {true, false, false, false, false, true},
       {},
       1},
      {"the last round fails twice",
       {4, 5},
       {300, 310, 320, 330, 340, 340},
       {0, 1, 2, 3, 4, 0},
       {true, false, false, false, false, true},
       {4},
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StudyModel m;
    m.failing = c.failing;
    SensitivityInput in = definition("", 0);
    in.addControlledVariable(ControlledVariable("T", "K", "temperature", 300, 340, 5));
    Sensitivity study(in, tempFile("failing.xml").c_str());
    study.setModel(&m);
    testing::internal::CaptureStdout();
    study.execute();
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_EQ(m.calls.size(), c.T.size());
    for (std::size_t i = 0; i < c.T.size(); ++i) {
      SCOPED_TRACE(i);
      // The temperature is set anew, whatever the failure left.
      EXPECT_DOUBLE_EQ(m.calls[i].T, c.T[i]);
      EXPECT_DOUBLE_EQ(m.calls[i].s, c.starts[i]);
      EXPECT_EQ(m.calls[i].pristine, c.pristine[i]);
    }
    ASSERT_EQ(study.results().size(), 5u);
    for (int i = 0; i < 5; ++i) {
      const bool failed = c.failedRows.contains(i);
      EXPECT_EQ(study.results()[static_cast<std::size_t>(i)].errors(), failed ? 1 : 0) << i;
      EXPECT_EQ(study.results()[static_cast<std::size_t>(i)].warnings(), failed ? 1 : 0) << i;
    }
    // One more initialization: the study leaves the model as it found it, with a fresh
    // calculation state.
    EXPECT_EQ(m.initializations, c.initializations + 1);
    EXPECT_DOUBLE_EQ(m.s.toDouble(), 0);
    EXPECT_DOUBLE_EQ(m.T.toDouble(), 300);
    // The model ends on the state it was found in whole: a failed round's messages do not
    // stay on it.
    EXPECT_TRUE(m.errors.value.empty()) << testing::PrintToString(m.errors.value);
    EXPECT_TRUE(m.warnings.value.empty()) << testing::PrintToString(m.warnings.value);
    EXPECT_TRUE(nothingSaved(m));
    const int good = 5 - static_cast<int>(c.failedRows.size());
    std::ostringstream stats;
    stats << "* Errorfree rows = " << good << " / 5 = " << good * 100.0 / 5 << " %\n";
    EXPECT_NE(log.find(stats.str()), std::string::npos) << log;
    EXPECT_NE(log.find("* Total errors = " + std::to_string(c.failedRows.size()) + "\n"),
              std::string::npos);
  }
}

// A failed round's monitored values are those of a calculation that did not converge (here
// the last good round's, left in place): the row marks them not-a-number, null in JSON.
TEST(Sensitivity, AFailedRowCarriesNoNumbers) {
  StudyModel m;
  m.failing = {1, 2};  // round 1, and round 1 again from the stored state
  SensitivityInput in = definition("");
  in.addControlledVariable(ControlledVariable("T", "K", "temperature", 300, 320, 3));
  in.addMonitoredVariable(MonitoredVariable("y", "bar", "twice P"));
  Sensitivity study(in, tempFile("marked.xml").c_str());
  study.setModel(&m);
  testing::internal::CaptureStdout();
  study.execute();
  const std::string log = testing::internal::GetCapturedStdout();
  ASSERT_EQ(study.results().size(), 3u);
  EXPECT_DOUBLE_EQ(study.results()[0].monitored()[0], 2.0);
  EXPECT_TRUE(std::isnan(study.results()[1].monitored()[0]));
  EXPECT_EQ(study.results()[1].errors(), 1);
  EXPECT_DOUBLE_EQ(study.results()[2].monitored()[0], 2.0);
  EXPECT_NE(study.results()[1].json().find("\"monitored\": { \"variable\": [ null ] }"),
            std::string::npos)
      << study.results()[1].json();
  EXPECT_NE(log.find("* Errorfree rows = 2 / 3 = "), std::string::npos) << log;
}

TEST(Sensitivity, NoErrorFreeRoundFailsTheStudy) {
  StudyModel m;
  m.failing = {0, 1};
  SensitivityInput in = definition("");
  in.addControlledVariable(ControlledVariable("T", "", "", 300, 310, 2));
  Sensitivity study(in, tempFile("allfail.xml").c_str());
  study.setModel(&m);
  testing::internal::CaptureStdout();
  const std::string message = errorOf([&] { study.execute(); });
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("* Average iterations for each errorfree row = "), std::string::npos);
  EXPECT_NE(log.find("nan\n"), std::string::npos) << log;
  EXPECT_NE(log.find("* Errorfree rows = 0 / 2 = 0 %\n"), std::string::npos);
  // Rows of failed rounds alone are no result: the study fails, naming the last one.
  EXPECT_NE(message.find("no round of the sensitivity converged: 2 of 2 failed; round 1 "
                         "recorded: "),
            std::string::npos)
      << message;
  EXPECT_EQ(study.results().size(), 2u);
  EXPECT_DOUBLE_EQ(m.s.toDouble(), 0);  // back where it started
}

TEST(Sensitivity, RefusalsChangeNothing) {
  struct Case {
    const char* what;
    SensitivityInput input;
    bool withModel;
    const char* message;
  };
  SensitivityInput unchecked("study", "", 1, "", 0.0, 0);  // no type
  unchecked.addControlledVariable(ControlledVariable("T", "K", "", 300, 310, 2));
  SensitivityInput twoRounds = definition("", 2);
  twoRounds.addControlledVariable(ControlledVariable("T", "K", "", 300, 310, 2));
  SensitivityInput fine = definition("", 1);
  fine.addControlledVariable(ControlledVariable("T", "K", "", 300, 310, 2));
  // A path or unit that names nothing is refused before the first value changes, with the
  // whole path in the message, not only the part where the lookup stopped.
  SensitivityInput deepPath = definition("", 0);
  deepPath.addControlledVariable(ControlledVariable("T", "K", "", 300, 310, 2));
  deepPath.addMonitoredVariable(MonitoredVariable("GM:inner.Area", "", ""));
  SensitivityInput badUnit = definition("", 0);
  badUnit.addControlledVariable(ControlledVariable("T", "furlong", "", 300, 310, 2));
  const Case cases[] = {
      {"definition fails check", unchecked, true, "Sensitivity not defined"},
      {"no model", fine, false, "Model error"},
      {"starting round past the last", twoRounds, true, "Starting round outside upper limit"},
      {"a path that names nothing", deepPath, true,
       "the variable path \"GM:inner.Area\" names no variable (Generic Run-Time error: "
       "non-existant tag GM)"},
      {"a unit that does not fit", badUnit, true,
       "the unit \"furlong\" of the variable path \"T\" is not a unit of it, whose SI unit is K "
       "(Error type: Unit of measurement error - unsupported unit [furlong])"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StudyModel m;
    const std::string path = tempFile("refused.xml");
    Sensitivity study(c.input, path.c_str());
    if (c.withModel) study.setModel(&m);
    testing::internal::CaptureStdout();
    const std::string message = errorOf([&] { study.execute(); });
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(message, std::string("Error was thrown by function: Sensitivity::execute\n"
                                   "Generic Run-Time error: ") +
                           c.message + "\nCalled from function: Sensitivity::execute\n");
    EXPECT_TRUE(m.calls.empty());
    EXPECT_TRUE(nothingSaved(m));
    EXPECT_DOUBLE_EQ(m.T.toDouble(), 300);
    EXPECT_TRUE(study.results().empty());
    EXPECT_FALSE(std::ifstream(path).good());
  }
}

TEST(Sensitivity, BadGridsAreRefusedByTheConstructor) {
  struct Case {
    const char* what;
    std::vector<int> points;
    const char* order;
    const char* message;
  };
  const Case cases[] = {
      {"no controlled variable", {}, "", "Sensitivity not defined"},
      {"a variable of 0 points", {3, 0}, "boustrophedon", "Sensitivity not defined"},
      {"2^31 points or more", {999, 999, 999, 999}, "", "Grid too large"},
      {"a spiral of more than a million points",
       {999, 999, 2},
       "quasi-spiral",
       "Grid too large for the pseudo-spiral"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SensitivityInput in = definition(c.order);
    for (int n : c.points) in.addControlledVariable(ControlledVariable("T", "K", "", 0, 1, n));
    const std::string message =
        errorOf([&] { Sensitivity study(in, tempFile("bad.xml").c_str()); });
    EXPECT_NE(message.find(std::string("Generic Run-Time error: ") + c.message), std::string::npos)
        << message;
    EXPECT_NE(message.find("Called from function: Sensitivity::Sensitivity\n"), std::string::npos)
        << message;
  }
  EXPECT_NE(
      errorOf([] { Sensitivity study(grid("", 2, 2), nullptr); }).find("No results file named"),
      std::string::npos);
}

TEST(Sensitivity, AnErrorInARoundEndsTheStudyOnTheStateItFound) {
  struct Case {
    const char* what;
    std::function<void(StudyModel&, SensitivityInput&)> setUp;
    std::size_t rows;  // stored before the error
    const char* message;
  };
  const Case cases[] = {
      {"the calculation throws", [](StudyModel& m, SensitivityInput&) { m.throwing = {2}; }, 2,
       "solver exploded"},
      {"a failure calculated again, then the calculation throws",
       [](StudyModel& m, SensitivityInput&) {
         m.failing = {1};
         m.throwing = {3};
       },
       2, "solver exploded"},
      {"a controlled unit of another dimension",
       [](StudyModel&, SensitivityInput& in) {
         in.addControlledVariable(ControlledVariable("P", "K", "", 1, 2, 1));
       },
       0, "incompatible units"},
      {"a monitored variable that does not exist",
       [](StudyModel&, SensitivityInput& in) {
         in.addMonitoredVariable(MonitoredVariable("nothing", "", ""));
       },
       0, "nothing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StudyModel m;
    SensitivityInput in = definition("");
    in.addControlledVariable(ControlledVariable("T", "K", "", 300, 340, 5));
    c.setUp(m, in);
    const std::string path = tempFile("thrown.xml");
    Sensitivity study(in, path.c_str());
    study.setModel(&m);
    const int verbosity = verbosityGlobal;
    testing::internal::CaptureStdout();
    const std::string message = errorOf([&] { study.execute(); });
    testing::internal::GetCapturedStdout();
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
    EXPECT_NE(message.find("Called from function: Sensitivity::execute\n"), std::string::npos);
    EXPECT_EQ(verbosityGlobal, verbosity);
    EXPECT_EQ(study.results().size(), c.rows);
    EXPECT_EQ(readResults(path).size(), c.rows);
    EXPECT_DOUBLE_EQ(m.s.toDouble(), 0);  // the warm start it was found with
    EXPECT_DOUBLE_EQ(m.T.toDouble(), 300);
    EXPECT_TRUE(nothingSaved(m));
  }
}

TEST(Sensitivity, AnUnwritableResultsFileIsReportedOnce) {
  StudyModel m;
  const std::string path = tempFile("no-such-folder/SensitivityResults.xml");
  Sensitivity study(grid("", 2, 1), path.c_str());
  study.setModel(&m);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  study.execute();
  const std::string errors = testing::internal::GetCapturedStderr();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(errors, "Sensitivity results could not be written to " + path + "\n");
  EXPECT_EQ(study.results().size(), 2u);
}

TEST(Sensitivity, PlainTextTable) {
  StudyModel m;
  Sensitivity study(grid("", 2, 2), tempFile("table.xml").c_str());
  study.setModel(&m);
  m.P.set(2, "bar");
  m.calculate(0);
  const std::string path = tempFile("table.csv");
  testing::internal::CaptureStdout();
  {
    std::ofstream f(path);
    study.writeOutputColums(f);
    study.writeOutputValues(f, 7, 0.5);
  }
  testing::internal::GetCapturedStdout();
  std::ifstream f(path);
  std::stringstream text;
  text << f.rdbuf();
  EXPECT_EQ(text.str(),
            "Round, temperature (T) [K], pressure (P) [bar], twice P (y) [bar], Time [s], "
            "Errors, Warning, Flowsheet iterations\n"
            "7, 300, 2, 4, 0.5, 0, 0, 3\n");
}

TEST(Homotopy, StepsFromStartToEnd) {
  struct Case {
    int points;
    std::vector<double> T;  // at each calculation
  };
  const Case cases[] = {
      {1, {300}},
      {5, {300, 310, 320, 330, 340}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.points);
    StudyModel m;
    HomotopyInput in("Homotopy", 1, c.points);
    in.addControlled(HomotopyVariable("T", 300, 340));
    in.addControlled(HomotopyVariable("s", 0, 1));  // also moved: its own steps
    Homotopy study(in);
    EXPECT_EQ(study.points(), c.points);
    study.setModel(&m);
    const int verbosity = verbosityGlobal;
    testing::internal::CaptureStdout();
    study.execute();
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_EQ(m.calls.size(), c.T.size());
    for (std::size_t i = 0; i < c.T.size(); ++i) {
      EXPECT_DOUBLE_EQ(m.calls[i].T, c.T[i]);
      const double share = c.points > 1 ? static_cast<double>(i) / (c.points - 1) : 0.0;
      EXPECT_DOUBLE_EQ(m.calls[i].s, share);  // 0, 0.25, 0.5, 0.75, 1
      EXPECT_EQ(m.calls[i].verbosity, verbosity - 2);
    }
    EXPECT_TRUE(nothingSaved(m));
    // Assigned in SI, leaving the unit and the input flag alone.
    EXPECT_EQ(m.T.getUnit(), "K");
    EXPECT_FALSE(m.T.input());
    EXPECT_NE(log.find("Homotopy::execute * Performing point 0: [T = 300 s = 0 ]\n\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Homotopy::execute * Performed point 0 in "), std::string::npos);
  }
}

// A run of no point would calculate nothing and report success: refused by name before
// anything changes.
TEST(Homotopy, NoPointIsRefused) {
  for (const int points : {0, -3}) {
    SCOPED_TRACE(points);
    StudyModel m;
    m.T.value_rw() = 290;
    HomotopyInput in("Homotopy", 1, points);
    in.addControlled(HomotopyVariable("T", 300, 340));
    Homotopy study(in);
    study.setModel(&m);
    testing::internal::CaptureStdout();
    const std::string message = errorOf([&] { study.execute(); });
    testing::internal::GetCapturedStdout();
    EXPECT_NE(message.find("the homotopy has " + std::to_string(points) +
                           " points: it needs 1 or more\n"),
              std::string::npos)
        << message;
    EXPECT_TRUE(m.calls.empty());
    EXPECT_DOUBLE_EQ(m.T.toDouble(), 290);
    EXPECT_TRUE(nothingSaved(m));
  }
}

// A failed point ends the study on the last point that converged, exactly as that point
// left the model: its numbers with its own messages (none), and one warning naming where the
// study stopped and why. When no point converged the model is as it was before the study,
// its messages included, and the study throws: the caller stores nothing.
// Values in a unit of the variable's dimension are converted to SI, the variable's own
// unit kept; a unit of another dimension, or no unit at all, is refused by name with the
// variable's SI unit before anything changes, in the run and in setEndValues alike.
TEST(Homotopy, UnitsAreConvertedOrRefused) {
  {
    StudyModel m;
    HomotopyInput in("Homotopy", 1, 3);
    in.addControlled(HomotopyVariable("T", 26.85, 46.85, "°C"));
    in.addControlled(HomotopyVariable("P", 1, 2, "bar"));
    Homotopy study(in);
    study.setModel(&m);
    testing::internal::CaptureStdout();
    study.execute();
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(m.calls.size(), 3u);
    const double T[] = {300, 310, 320};
    const double P[] = {1e5, 1.5e5, 2e5};
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_NEAR(m.calls[i].T, T[i], 1e-9);
      EXPECT_NEAR(m.calls[i].P, P[i], 1e-6);
    }
    EXPECT_EQ(m.T.getUnit(), "K");

    StudyModel set;
    setEndValues(set, in);
    EXPECT_NEAR(set.T.toDouble(), 320, 1e-9);
    EXPECT_NEAR(set.P.toDouble(), 2e5, 1e-6);
    EXPECT_TRUE(set.T.input());
  }
  struct Row {
    const char* unit;
    const char* message;
  };
  const Row rows[] = {
      {"furlong",
       "the unit \"furlong\" of the variable path \"P\" is not a unit of it, whose SI "
       "unit is "},
      {"K", "the unit \"K\" of the variable path \"P\" is not a unit of it, whose SI unit is "},
  };
  int refused = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.unit);
    HomotopyInput in("Homotopy", 1, 3);
    in.addControlled(HomotopyVariable("T", 310, 320));
    in.addControlled(HomotopyVariable("P", 1, 2, r.unit));
    StudyModel m;
    Homotopy study(in);
    study.setModel(&m);
    testing::internal::CaptureStdout();
    const std::string message = errorOf([&] { study.execute(); });
    testing::internal::GetCapturedStdout();
    EXPECT_NE(message.find(r.message + m.P.getUnit() + " ("), std::string::npos) << message;
    EXPECT_TRUE(m.calls.empty());
    StudyModel set;
    const std::string setMessage = errorOf([&] { setEndValues(set, in); });
    EXPECT_NE(setMessage.find(r.message), std::string::npos) << setMessage;
    // Nothing changed, the variable before the refused one neither.
    EXPECT_DOUBLE_EQ(set.T.toDouble(), 300);
    EXPECT_DOUBLE_EQ(set.P.toDouble(), 1e5);
    EXPECT_FALSE(set.T.input());
    refused += !message.empty() && message != "no error";
  }
  EXPECT_EQ(refused, 2);
}

// A value outside the range its variable publishes is refused with the path, the value
// and the range before anything changes: by setEndValues, and by both studies for a start
// or an end outside it. A variable without a range takes any value.
TEST(Studies, ValuesOutsideAPublishedRangeAreRefused) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  struct Row {
    const char* what;
    double start, end;  // of P, in bar
    const char* message;
  };
  // setEndValues sets the end value only: a start outside the range is none of its business.
  const Row rows[] = {
      {"the end below", 1, -5, "the value -500000 "},
      {"the start on the open end", 0, 2, "the value 0 "},
      {"both inside", 1, 2, nullptr},
  };
  const std::string range = " of the variable path \"P\" lies outside its range (0, inf)";
  int refused = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    HomotopyInput in("Homotopy", 1, 2);
    in.addControlled(HomotopyVariable("T", 300, 310));
    in.addControlled(HomotopyVariable("P", r.start, r.end, "bar"));
    StudyModel set;
    set.P.publishRange({0.0, inf, false, false});
    const std::string setMessage = errorOf([&] { setEndValues(set, in); });
    StudyModel run;
    run.P.publishRange({0.0, inf, false, false});
    Homotopy homotopy(in);
    homotopy.setModel(&run);
    SensitivityInput grid = definition("");
    grid.addControlledVariable(ControlledVariable("P", "bar", "", r.start, r.end, 2));
    StudyModel swept;
    swept.P.publishRange({0.0, inf, false, false});
    Sensitivity sensitivity(grid, tempFile("ranges.xml").c_str());
    sensitivity.setModel(&swept);
    testing::internal::CaptureStdout();
    const std::string homotopyMessage = errorOf([&] { homotopy.execute(); });
    const std::string sensitivityMessage = errorOf([&] { sensitivity.execute(); });
    testing::internal::GetCapturedStdout();
    if (!r.message) {
      EXPECT_EQ(setMessage, "no error");
      EXPECT_EQ(homotopyMessage, "no error");
      EXPECT_EQ(sensitivityMessage, "no error");
      EXPECT_NEAR(set.P.toDouble(), r.end * 1e5, 1e-6);
      continue;
    }
    const std::string expected = r.message + StudyModel().P.getUnit() + range;
    for (const std::string& message : {homotopyMessage, sensitivityMessage})
      EXPECT_NE(message.find(expected), std::string::npos) << message;
    if (r.end <= 0)
      EXPECT_NE(setMessage.find(expected), std::string::npos) << setMessage;
    else
      EXPECT_EQ(setMessage, "no error");
    // Nothing changed and nothing calculated.
    if (r.end <= 0) {
      EXPECT_DOUBLE_EQ(set.T.toDouble(), 300);
      EXPECT_DOUBLE_EQ(set.P.toDouble(), 1e5);
    }
    EXPECT_TRUE(run.calls.empty());
    EXPECT_TRUE(swept.calls.empty());
    ++refused;
  }
  EXPECT_EQ(refused, 2);
  // Without a published range the same values go through.
  HomotopyInput in("Homotopy", 1, 2);
  in.addControlled(HomotopyVariable("P", 1, -5, "bar"));
  StudyModel free;
  setEndValues(free, in);
  EXPECT_NEAR(free.P.toDouble(), -5e5, 1e-6);
}

TEST(Homotopy, StopsAtTheFirstFailingPoint) {
  struct Case {
    const char* what;
    std::set<int> failing;
    std::size_t calculated;
    double T;  // on return
    double s;
    const char* stop;  // the one error left and stop(), or none
  };
  const Case cases[] = {
      {"the first point fails", {0}, 1, 290, 7, nullptr},
      {"point 3 of 5 fails",
       {3},
       4,
       320,
       10,
       "homotopy stopped at point 2: point 3 of 5 recorded: no convergence"},
      {"every point succeeds", {}, 5, 340, 12, nullptr},
  };
  int thrown = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StudyModel m;
    m.T.value_rw() = 290;
    m.s.value_rw() = 7;
    m.failing = c.failing;
    HomotopyInput in("Homotopy", 1, 5);
    in.addControlled(HomotopyVariable("T", 300, 340));
    Homotopy study(in);
    study.setModel(&m);
    testing::internal::CaptureStdout();
    // A message left from before the study does not count against the first point.
    m.setError("stale");
    const std::string message = errorOf([&] { study.execute(); });
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(m.calls.size(), c.calculated);
    EXPECT_DOUBLE_EQ(m.T.toDouble(), c.T);
    EXPECT_DOUBLE_EQ(m.s.toDouble(), c.s);
    // The whole state returns, the profile the failed point wrote included.
    EXPECT_DOUBLE_EQ(m.profile.value[0].toDouble(), c.s == 7 ? 0 : c.s);
    EXPECT_TRUE(nothingSaved(m));
    if (c.failing.count(0)) {
      ++thrown;
      EXPECT_EQ(message,
                "Error was thrown by function: Homotopy::execute\n"
                "Generic Run-Time error: no point of the homotopy converged: point 0 of 5 "
                "recorded: no convergence\n"
                "Called from function: Homotopy::execute\n");
      // Before the study: its own message, none of the failed point's.
      EXPECT_EQ(m.errors.value, std::vector<std::string>{"stale"});
      EXPECT_TRUE(m.warnings.value.empty());
    } else {
      EXPECT_EQ(message, "no error");
      EXPECT_TRUE(m.warnings.value.empty());
      // A study that stopped short says so in stop() and in the model's one error.
      EXPECT_EQ(study.stop(), c.stop ? c.stop : "");
      if (c.stop)
        EXPECT_EQ(m.errors.value, std::vector<std::string>{c.stop});
      else
        EXPECT_TRUE(m.errors.value.empty());
    }
    if (!c.failing.empty()) {
      EXPECT_NE(log.find("Failed point " + std::to_string(*c.failing.begin()) + " in "),
                std::string::npos);
    }
  }
  EXPECT_EQ(thrown, 1);
}

TEST(Homotopy, ErrorsEndTheStudyOnTheLastGoodValues) {
  {
    StudyModel m;
    m.throwing = {2};
    HomotopyInput in("Homotopy", 1, 5);
    in.addControlled(HomotopyVariable("T", 300, 340));
    Homotopy study(in);
    study.setModel(&m);
    const int verbosity = verbosityGlobal;
    testing::internal::CaptureStdout();
    const std::string message = errorOf([&] { study.execute(); });
    testing::internal::GetCapturedStdout();
    EXPECT_NE(message.find("solver exploded"), std::string::npos);
    EXPECT_NE(message.find("Called from function: Homotopy::execute\n"), std::string::npos);
    EXPECT_EQ(verbosityGlobal, verbosity);
    EXPECT_DOUBLE_EQ(m.T.toDouble(), 310);
    EXPECT_DOUBLE_EQ(m.s.toDouble(), 2);
    EXPECT_TRUE(nothingSaved(m));
  }
  {
    StudyModel m;
    HomotopyInput in("Homotopy", 1, 2);
    in.addControlled(HomotopyVariable("T", 350, 360));
    in.addControlled(HomotopyVariable("nothing", 0, 1));
    Homotopy study(in);
    study.setModel(&m);
    testing::internal::CaptureStdout();
    EXPECT_NE(errorOf([&] { study.execute(); }).find("nothing"), std::string::npos);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(m.calls.empty());
    EXPECT_DOUBLE_EQ(m.T.toDouble(), 300);  // the first variable was set, then restored
    EXPECT_TRUE(nothingSaved(m));
  }
  Homotopy alone(HomotopyInput("Homotopy", 1, 2));
  testing::internal::CaptureStdout();
  EXPECT_EQ(errorOf([&] { alone.execute(); }),
            "Error was thrown by function: Homotopy::execute\n"
            "Generic Run-Time error: Model error\n"
            "Called from function: Homotopy::execute\n");
  testing::internal::GetCapturedStdout();
}

TEST(Homotopy, PrintsItsDefinition) {
  HomotopyInput in("Homotopy", 4, 3);
  in.addControlled(HomotopyVariable("T", 300, 340));
  std::ostringstream out;
  Homotopy(in).printInputs_(out);
  EXPECT_EQ(out.str(),
            "type = Homotopy\nid = 4\npoints = 3\nhomotopy variables:\n"
            "0-th controlled variable:\nfullTag = T\nstart = 300\nend = 340\n");
}

}  // namespace
