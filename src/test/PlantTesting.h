#pragma once
// What the kernel's plant tests share: the kernel initialised around every test, a private
// working directory (a calculation writes its schedule's drawings there), the global
// verbosity put back, and plants created by type name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "orvan/flowsheet/FlowSheet.h"
#include "orvan/persistency/Defaults.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/persistency/Quantity.h"
#include "orvan/utility/Diagnostic.h"
#include "orvan/utility/testing/ScratchDirectory.h"
#include "startup/Kernel.h"

namespace testplant {

class PlantTest : public testing::Test {
protected:
  void SetUp() override {
    testing::internal::CaptureStdout();
    initializeKernel();
    testing::internal::GetCapturedStdout();
    scratch_.emplace("orvan-plant");
  }
  void TearDown() override {
    verbosityGlobal = verbosity_;
    scratch_.reset();
    uninitializeKernel();
  }

  template <class T = FlowSheet>
  std::unique_ptr<T> create(
      const std::string& type,
      Orvan::Persistency::Defaults options = Orvan::Persistency::Defaults("CS", "plant")) {
    Node* node = NodeFactory().create(type, options, 0, nullptr, nullptr, nullptr);
    return std::unique_ptr<T>(dynamic_cast<T*>(node));
  }

  // A plant of the type (with its stage count where given), set up quietly.
  std::unique_ptr<FlowSheet> setUpPlant(const std::string& type, int stages = 0) {
    Orvan::Persistency::Defaults options("CS", "plant");
    if (stages > 0) options("stages", stages);
    auto p = create<FlowSheet>(type, options);
    testing::internal::CaptureStdout();
    p->setup();
    testing::internal::GetCapturedStdout();
    return p;
  }

  std::optional<orvantesting::ScratchDirectory> scratch_;
  int verbosity_ = verbosityGlobal;
};

// A plant of a registered class under a type name the factory does not know: its
// calculation can take nothing from a new plant of its type.
template <class P>
class Unlisted : public P {
public:
  explicit Unlisted(const Orvan::Persistency::Defaults& d)
      : Model(d, 0, nullptr, nullptr, nullptr),
        VertexBase(d, 0, nullptr, nullptr, nullptr),
        P(d, 0, nullptr, nullptr, nullptr) {}
  const std::string& type() const override { return name_; }

private:
  std::string name_ = "Unlisted" + std::string(P::typeName);
};

inline double rel(double a, double b) { return std::fabs(a - b) / std::max(std::fabs(b), 1e-300); }

// An error's text without its figures: the same error at figures within a solve's tolerance.
inline std::string words(const std::string& text) {
  std::string w;
  for (const char ch : text)
    if (!std::isdigit(static_cast<unsigned char>(ch)) && ch != '.') w += ch;
  return w;
}

// What a user reads of a calculated plant: every number it publishes (each quantity of
// every object inside it, by full path, with its SI unit) and every error it records, depth
// first.
struct PlantState {
  struct Number {
    double value;
    std::string unit;
  };
  std::map<std::string, Number> numbers;
  std::vector<std::string> errors;
};

inline void gather(Node& node, PlantState& state) {
  if (auto* object = dynamic_cast<Object*>(&node))
    for (const Quantity& q : object->quantities())
      state.numbers[object->fullTag() + "." + q.tag()] = {q.toDouble(), q.getUnit()};
  if (auto* model = dynamic_cast<Model*>(&node))
    state.errors.insert(state.errors.end(), model->errors.value.begin(),
                        model->errors.value.end());
  for (Node& child : node.children()) gather(child, state);
}

inline PlantState stateOf(Node& plant) {
  PlantState state;
  gather(plant, state);
  return state;
}

// Where two states differ, one line each: a number more than tolerance apart relative to the
// larger of the two (NaN equals NaN: a number without a value is the same on both sides), an
// error count or any error's words. A number that is zero but for rounding (a unit's balance
// defect, an adiabatic stage's duty) is compared against the plant's own scale in its unit:
// two such numbers within 1e-3 tolerance of the largest number of that unit in the plant
// are the same (1e-16 kg/s against 5e-17 kg/s beside flows of kg/s). Empty where they agree.
inline std::vector<std::string> differences(const PlantState& got, const PlantState& want,
                                            double tolerance = 1e-9) {
  std::map<std::string, double> scale;
  for (const auto& [path, n] : want.numbers)
    if (std::isfinite(n.value))
      scale[n.unit] = std::max(scale[n.unit], std::fabs(n.value));
  std::vector<std::string> off;
  for (const auto& [path, w] : want.numbers) {
    const auto it = got.numbers.find(path);
    if (it == got.numbers.end()) {
      off.push_back(path + " missing");
      continue;
    }
    const double g = it->second.value;
    const double gap = std::fabs(g - w.value);
    const bool same = (std::isnan(g) && std::isnan(w.value)) || g == w.value ||
                      gap <= tolerance * std::max(std::fabs(g), std::fabs(w.value)) ||
                      gap <= 1e-3 * tolerance * scale[w.unit];
    if (!same) {
      std::ostringstream line;
      line.precision(12);
      line << path << " " << g << " against " << w.value;
      off.push_back(line.str());
    }
  }
  if (got.errors.size() != want.errors.size())
    off.push_back(std::to_string(got.errors.size()) + " errors against " +
                  std::to_string(want.errors.size()));
  for (std::size_t i = 0; i < std::min(got.errors.size(), want.errors.size()); ++i)
    if (words(got.errors[i]) != words(want.errors[i]))
      off.push_back("error " + std::to_string(i) + " \"" + got.errors[i] + "\" against \"" +
                    want.errors[i] + "\"");
  for (std::size_t i = got.errors.size(); i < want.errors.size(); ++i)
    off.push_back("missing error \"" + want.errors[i] + "\"");
  for (std::size_t i = want.errors.size(); i < got.errors.size(); ++i)
    off.push_back("extra error \"" + got.errors[i] + "\"");
  return off;
}

// The differences as one text for a failure message: the count and the first few.
inline std::string shown(const std::vector<std::string>& off, std::size_t most = 8) {
  std::string text = std::to_string(off.size()) + " differences";
  for (std::size_t i = 0; i < std::min(off.size(), most); ++i) text += "\n  " + off[i];
  return text;
}

}  // namespace testplant
