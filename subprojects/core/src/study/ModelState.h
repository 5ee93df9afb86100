#pragma once

// The whole state of a model's subtree as a study leaves it between calculations: the
// numbers of every quantity, quantity vector and matrix (in SI, their derivatives dropped),
// and every integer, text and list (iteration counts, options, messages). Restoring it
// brings back exactly the model that was taken, not only its scalars.

#include <string>
#include <utility>
#include <vector>

class Object;
class Quantity;
class QuantityVector;
class QuantityMatrix;
class Integer;
class IntegerVector;
class String;
class StringVector;

namespace study {

class ModelState {
public:
  explicit ModelState(Object& model);
  // With keepMessages the error and warning lists stay as they are: they tell why the
  // state was restored.
  void restore(bool keepMessages = false) const;

private:
  void take_(Object& object);

  std::vector<std::pair<Quantity*, double>> quantities_;
  std::vector<std::pair<QuantityVector*, std::vector<double>>> vectors_;
  std::vector<std::pair<QuantityMatrix*, std::vector<double>>> matrices_;
  std::vector<std::pair<Integer*, int>> integers_;
  std::vector<std::pair<IntegerVector*, std::vector<int>>> integerVectors_;
  std::vector<std::pair<String*, std::string>> strings_;
  std::vector<std::pair<StringVector*, std::vector<std::string>>> lists_;
};

}  // namespace study
