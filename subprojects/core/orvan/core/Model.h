#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "orvan/persistency/Integer.h"
#include "orvan/persistency/MyCast.h"
#include "orvan/persistency/Object.h"
#include "orvan/persistency/StringVector.h"
#include "orvan/utility/Enumerations.h"

class ObjectiveNleAd;

// The base of everything that calculates: units, streams, phases, reactions, embedded
// options and flowsheets. Adds the calculation counter (a model is pristine while it is
// 0), the error and warning lists of the last computation with their gathering from the
// subtree, per-component vector variables, and the calculation interface.
class Model : public Object {
public:
  Model(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store, Persistent* parent,
        Persistent* root);
  // Copies register their own counter and lists.
  Model(const Model& other);
  // Member by member; every variable keeps its parent.
  Model& operator=(const Model& other);
  ~Model() override;

  // A component named where an index is accepted: looked up in the component list.
  const Value& Q_(const std::string& tag, const std::string& component) const override;
  const Value& Q_(const std::string& tag, int i, const std::string& component) const override;

  virtual Orvan::Utility::Category category() const = 0;
  virtual void calculate(int level) = 0;
  virtual void setup() = 0;
  // Iteration limit of the Newton solver when the model is solved simultaneously.
  virtual int32_t maximumIterations() const { return 200; }
  // Rebuilds what is not stored, after construction or restoration.
  virtual void initializeNonPersistents() = 0;
  // The model's equation system, or null when it has none.
  virtual ObjectiveNleAd* objectiveFunction() = 0;
  // Reports (ModelPrint.cc, ModelXml.cc, ModelHtml.cc, ModelOds.cc, ModelSvg.cc).
  virtual void printSvg(const char* fileName, bool tiny, bool raster, int offset);
  virtual void printXml(const char* directory, Model* preceding, Model* following) const;
  std::ostream& print(std::ostream& out, bool strings, bool quantities, bool integers,
                      bool children) const;
  std::ostream& printFull(std::ostream& out) const;
  void printXmlToc(std::ofstream& out, int indent) const;
  void printHtml(const char* directory) const;
  void printOds(std::ofstream& out) const;
  void printRecursiveStreamsToOds_(std::ofstream& out, const Model* m, int& counter) const;
  void printStreamsToOds_(std::ofstream& out, const Model* m, int& counter) const;
  void printStreamToOds_(std::ofstream& out, const Model* s, int& counter) const;
  void printSvgAll(const char* directory, bool tiny, bool raster, int offset,
                   std::vector<std::string>& files);
  std::ostream& printSvgXlink(std::ostream& out, const std::string& reference, double width,
                              double height) const;

  void setCalculated() { nCalculations.increment(1); }
  void setPristine();
  bool isPristine() const { return nCalculations.value == 0; }
  void setPristineRecursive();
  void setRunTime(double seconds) { runTime = seconds; }

  // Empty messages are ignored.
  void setError(std::string message);
  void setWarning(std::string message);
  // Log and append, also an empty message.
  void reportError(std::string message);
  void reportWarning(std::string message);
  // Gathers the messages of every descendant, each marked " @ " and the tags of the path
  // from this model's child down to where it was recorded.
  void reportMessages();
  // Empties the lists of this model and of every descendant.
  void resetErrors();

  // Clears the input flag of every quantity of the subtree.
  void unSetInput();
  // One quantity per component, tagged tag[i] and described by the component's name. An
  // empty vector is filled; one of exactly NCOMPONENTS elements is registered again; any
  // other size is refused, since growing it would move registered elements.
  void addComponentVectorVariable(std::vector<Quantity>& vector, const std::string& tag,
                                  const std::string& description, Value initial);

  // The children of one kind that the options ask for: new ones (typed by the string
  // options optionKey[k], tagged tagPrefix[k]) or, when restoring, the existing children
  // whose type begins with typeKey, ordered by the number in their tag's last brackets
  // ("R[2]" before "R[10]"). A count above Connectivity::maxPortNumber is refused before
  // anything is allocated: a stored or given count may be any int.
  template <class T>
  void addSubObjects(int adjust, Orvan::Persistency::Defaults defaults, Persistency* store,
                     int count, const std::string& optionKey, const std::string& typeKey,
                     const std::string& tagPrefix, const std::string& description,
                     std::vector<T*>& vec);

  double runTime = 0.0;  // duration of the last calculation; not stored
  Integer nCalculations;
  StringVector errors;
  StringVector warnings;

private:
  void subObjectsLog_(const char* function, int level, int adjust, const std::string& text);
  void subObjectsCount_(const char* function, int count, const std::string& typeKey);
  std::vector<Node*> subObjectsStored_(const std::string& typeKey);
  [[noreturn]] void subObjectsInconsistent_(const char* function, const std::string& typeKey,
                                            std::size_t matched, int count);
  Node* subObjectNew_(const char* function, int adjust,
                      const Orvan::Persistency::Defaults& defaults, int k,
                      const std::string& optionKey, const std::string& typeKey,
                      const std::string& tagPrefix, const std::string& description);
};

template <class T>
void Model::addSubObjects(int adjust, Orvan::Persistency::Defaults defaults, Persistency* store,
                          int count, const std::string& optionKey, const std::string& typeKey,
                          const std::string& tagPrefix, const std::string& description,
                          std::vector<T*>& vec) {
  const char* function = __PRETTY_FUNCTION__;
  subObjectsLog_(function, 3, adjust,
                 "Entered with count = " + std::to_string(count) + " and typeKey = " + typeKey);
  subObjectsCount_(function, count, typeKey);
  vec.resize(count > 0 ? static_cast<std::size_t>(count) : 0, nullptr);
  if (store) {
    const std::vector<Node*> found = subObjectsStored_(typeKey);
    for (std::size_t k = 0; k < found.size() && k < vec.size(); ++k)
      vec[k] = my_cast<T*>(found[k], function);
    if (found.size() != vec.size()) subObjectsInconsistent_(function, typeKey, found.size(), count);
  } else {
    for (int k = 0; k < count; ++k)
      vec[static_cast<std::size_t>(k)] = my_cast<T*>(
          subObjectNew_(function, adjust, defaults, k, optionKey, typeKey, tagPrefix, description),
          function);
  }
  subObjectsLog_(function, 4, adjust, "Done");
}
