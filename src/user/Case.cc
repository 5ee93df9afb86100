#include "user/Case.h"

#include <fstream>
#include <iostream>
#include <sstream>

#include "orvan/core/Model.h"
#include "orvan/flowsheet/FlowSheet.h"
#include "orvan/persistency/MyCast.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/persistency/PersistencyPostgres.h"
#include "orvan/user/ApiFailure.h"
#include "orvan/user/ErrorCode.h"
#include "orvan/user/GivenTexts.h"
#include "orvan/user/KernelInformation.h"
#include "orvan/utility/Error.h"
#include "orvan/value/Value.h"
#include "user/ApiLog.h"
#include "user/Cases.h"
#include "user/ExportFile.h"

namespace Orvan::User {

struct CaseImplementation {
  std::unique_ptr<Model> model;  // null: the case is invalid
  int id = 0;                    // of the stored root
  double updated = 0;            // the stored root's update time when last read or written
  bool test = false;
  bool check = false;
};

namespace {

// The failure pattern of a case operation, inside its catch block: an Error gives -84;
// what the user API reports as a bad argument (bad JSON) -83, anything else -84.
int caseFailure(const char* function) {
  return apiFailure(function, Case::ERROR_SERVER) == ERROR_ARGUMENT ? Case::ERROR_ARGUMENT
                                                                    : Case::ERROR_SERVER;
}

const std::string equalsRuler(80, '=');
const std::string dashRuler(80, '-');

std::string dump(const Model& model) {
  std::ostringstream out;
  out << static_cast<const Node&>(model);
  return out.str();
}

}  // namespace

CallBack::CallBack(std::string name) : name_(std::move(name)) {}

CallBack::~CallBack() { std::cout << "CallBack::~CallBack()" << std::endl; }

void CallBack::run(const std::string& message) {
  std::cout << "CallBack::run() " << name_ << ": " << message << std::endl;
}

Case::Case(const Handle& handle) : d_(std::make_unique<CaseImplementation>()) {
  if (!handle.isValid()) return;
  const char* function = __PRETTY_FUNCTION__;
  try {
    const std::string uuid = handle.toString();
    PersistencyPostgres store;
    // The update time is read before the tree: a write landing in between makes the
    // write-back refuse, never lets it bury that write.
    double updated = 0;
    if (const std::string why = notACase(handle, store, updated); !why.empty())
      throw ErrorRunTime(function, why);
    ORVAN_API_LOG(3, "Retrieving " << uuid << " of type " << handle.type()
                                   << " from persistent storage database");
    // Owned from the moment it exists, so a failure later in the restore frees it.
    std::unique_ptr<Node> node(
        NodeFactory().create(handle.type(), Orvan::Persistency::Defaults("", ""),
                             static_cast<uint32_t>(handle.id()), &store, nullptr, nullptr));
    std::unique_ptr<Model> model(my_cast<Model*>(node.get(), function));
    node.release();
    if (auto* flowsheet = dynamic_cast<FlowSheet*>(model.get())) {
      ORVAN_API_LOG(4, "Define cut streams convergence");
      flowsheet->restoreCuts();
    }
    ORVAN_API_LOG(4, "initializeNonPersistents");
    model->initializeNonPersistents();
    ORVAN_API_LOG(4, "Done");
    d_->model = std::move(model);
    d_->id = handle.id();
    d_->updated = updated;
  } catch (...) {
    apiFailure(function, ERROR_SERVER);
  }
}

Case::~Case() = default;

bool Case::isValid() const { return d_->model != nullptr; }

Model* Case::model() { return d_->model.get(); }

int Case::setTest() {
  d_->test = true;
  return ERROR_OK;
}

int Case::setCheck() {
  d_->check = true;
  return ERROR_OK;
}

namespace {

// Ruler, dump, ruler, the loud recalculation, ruler; the lines are headed by function,
// the operation that runs the check.
void checkRun(const char* function, Model& model) {
  ORVAN_API_LOG_AS(function, 1, equalsRuler);
  ORVAN_API_LOG_AS(function, 1, dump(model));
  ORVAN_API_LOG_AS(function, 1, dashRuler);
  {
    const VerbosityShift louder(10);  // for the one recalculation, however it ends
    model.calculate(0);
  }
  ORVAN_API_LOG_AS(function, 1, equalsRuler);
}

}  // namespace

int Case::check() {
  if (!d_->model) return ERROR_INVALID;
  try {
    checkRun(__PRETTY_FUNCTION__, *d_->model);
    return ERROR_OK;
  } catch (...) {
    return caseFailure(__PRETTY_FUNCTION__);
  }
}

int Case::calculateSync() {
  if (!d_->model) return ERROR_INVALID;
  try {
    Model& model = *d_->model;
    model.calculate(0);
    model.reportMessages();
    ORVAN_API_LOG(1, "Computation complete with " << model.errors.size() << " errors and "
                                                  << model.warnings.size() << " warnings");
    ORVAN_API_LOG(1, "Updating results to persistent storage");
    writeBack(false);
    ORVAN_API_LOG(1, "Updated results to persistent storage");
    if (d_->test) {
      ORVAN_API_LOG(1, equalsRuler);
      ORVAN_API_LOG(1, dump(model));
      ORVAN_API_LOG(1, equalsRuler);
    }
    if (d_->check) checkRun(__PRETTY_FUNCTION__, model);
    if (d_->test) ORVAN_API_LOG(1, "Now verifying solution");
    return ERROR_OK;
  } catch (...) {
    return caseFailure(__PRETTY_FUNCTION__);
  }
}

void Case::writeBack(bool texts) try {
  Model& model = *d_->model;
  PersistencyPostgres store;
  ::Persistency::Transaction transaction(store);
  if (store.lockedUpdateTime(d_->id) != d_->updated)
    throw ErrorRunTime(__PRETTY_FUNCTION__,
                       "case " + std::to_string(d_->id) +
                           " was changed by another writer since it was read: nothing written");
  model.update(&store);
  if (texts) store.updateText(d_->id, model.tag(), model.description(), model.fullTag());
  const double updated = store.lockedUpdateTime(d_->id);
  transaction.commit();
  d_->updated = updated;
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

int Case::calculate() { return ERROR_INVALID; }
int Case::abort() { return ERROR_INVALID; }
void Case::setCalculateRunningCallBack(CallBack*) {}
void Case::setCalculateFinishCallBack(CallBack*) {}
void Case::setIntermediateSensitivityResultsCallBack(CallBack*) {}
void Case::setSensitivityFinishCallBack(CallBack*) {}
void Case::setHomotopyRunningCallBack(CallBack*) {}
void Case::setHomotopyFinishCallBack(CallBack*) {}

double Case::get(const std::string& path, int& error) {
  if (!d_->model) {
    error = ERROR_INVALID;
    return 0.0;
  }
  try {
    const double value = d_->model->Q(path).toDouble();
    error = ERROR_OK;
    return value;
  } catch (...) {
    error = caseFailure(__PRETTY_FUNCTION__);
    return 0.0;
  }
}

double Case::get(const std::string& path, const std::string& unit, int& error) {
  if (!d_->model) {
    error = ERROR_INVALID;
    return 0.0;
  }
  try {
    const double value = d_->model->Q(path).toDouble(unit);
    error = ERROR_OK;
    return value;
  } catch (...) {
    error = caseFailure(__PRETTY_FUNCTION__);
    return 0.0;
  }
}

int Case::getInteger(const std::string& path, int& error) {
  if (!d_->model) {
    error = ERROR_INVALID;
    return 0;
  }
  try {
    const int value = d_->model->I(path);
    error = ERROR_OK;
    return value;
  } catch (...) {
    error = caseFailure(__PRETTY_FUNCTION__);
    return 0;
  }
}

std::string Case::getString(const std::string& path, int& error) {
  if (!d_->model) {
    error = ERROR_INVALID;
    return {};
  }
  try {
    std::string value = d_->model->S(path);
    error = ERROR_OK;
    return value;
  } catch (...) {
    error = caseFailure(__PRETTY_FUNCTION__);
    return {};
  }
}

namespace {

// Changes one text of the model and writes the model back; the old text comes back when
// the change is refused or cannot be stored, so memory and store keep agreeing. A text the
// case database cannot keep (unstorable gives why) is refused by name, as a null text is,
// with -83 and nothing changed.
template <class Get, class Set, class Unstorable, class WriteBack>
int changeText(Model* model, const char* text, Get get, Set set, Unstorable unstorable,
               WriteBack writeBack, const char* function) {
  if (!model) return Case::ERROR_INVALID;
  if (!text) return Case::ERROR_ARGUMENT;
  if (const std::string why = unstorable(std::string(text)); !why.empty()) {
    std::cerr << ErrorRunTime(function, why).message() << '\n';
    return Case::ERROR_ARGUMENT;
  }
  const std::string previous = get(*model);
  try {
    set(*model, std::string(text));
    writeBack();
    return Case::ERROR_OK;
  } catch (...) {
    try {
      set(*model, previous);
    } catch (...) {
    }
    return caseFailure(function);
  }
}

}  // namespace

int Case::setTag(const char* text) {
  return changeText(
      d_->model.get(), text, [](const Model& m) { return m.tag(); },
      [](Model& m, const std::string& t) { m.setTag(t); },
      [](const std::string& t) { return unstorableTexts(t, ""); }, [this] { writeBack(true); },
      __PRETTY_FUNCTION__);
}

int Case::setDescription(const char* text) {
  return changeText(
      d_->model.get(), text, [](const Model& m) { return m.description(); },
      [](Model& m, const std::string& t) { m.setDescription(t); },
      [](const std::string& t) { return unstorableTexts("", t); }, [this] { writeBack(true); },
      __PRETTY_FUNCTION__);
}

int Case::exportOds(const std::string& path) const {
  if (!d_->model) return ERROR_INVALID;
  const char* function = __PRETTY_FUNCTION__;
  try {
    const Model& model = *d_->model;
    writeSingleFile(path, function, [&](std::ofstream& out) { model.printOds(out); });
    return ERROR_OK;
  } catch (...) {
    return exportFailure(function);
  }
}

// The one table of every code's text, so that a code reads the same from both functions.
std::string Case::errorMessage(int code) { return User::errorMessage(code); }

}  // namespace Orvan::User
