#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "orvan/core/ObjectiveNleInterface.h"
#include "orvan/value/Value.h"

// An equation system over automatically differentiated unknowns. The unknowns
// are pointers to Values owned by model objects (never owned here); the
// residuals are owned. An evaluation with a Jacobian pushes a derivative
// context with one direction per unknown, seeds unknown i in direction i,
// lets calculateResiduals compute the residuals with Value arithmetic, reads
// column j of the Jacobian from direction j and pops the context again.
//
// Compressed Jacobians: above five unknowns every number then carries sorted
// (direction, derivative) pairs on the heap. When the Newton solver allows it
// and the last exact evaluation's pattern (each residual's directions, zeros
// included) can be coloured with at most five colours so that no two unknowns
// of one residual share a colour, the evaluation pushes five directions
// instead, seeds unknown j in direction colour(j) and reads element (i, j)
// from residual i's direction colour(j): the same arithmetic on inline
// derivatives, so the same matrix while the pattern holds. A residual that has
// gained a dependency shows it by a derivative in a colour its row does not use,
// or, hidden in a colour it uses, by the check slot: seeded with a weight per
// unknown (distinct within a colour), it must equal the weighted sum of the row's
// expanded elements. Either sends the evaluation back to the exact form, which
// records the pattern again.
class ObjectiveNleAuto : public ObjectiveNleInterface {
public:
  explicit ObjectiveNleAuto(std::string tag);
  ~ObjectiveNleAuto() override;

  void operator()(double* x, double* y, Jacobian* J) override;
  void scalex(double* x) override;
  void unscalex(double* x) override;
  void unscaleSolution(double* x) override;
  void allowCompressedJacobian(bool allow) override { compressionAllowed_ = allow; }
  bool lastJacobianCompressed() const override { return lastCompressed_; }
  bool compressedJacobianReady() const override;
  // The colour count of the recorded pattern, 0 when there is none fit for
  // compression; for tests and tuning.
  int jacobianColours() const { return coloured_ ? colours_ : 0; }
  virtual void prepare_(double* x, Jacobian* J);
  virtual unsigned size() const;
  // Writes the n residuals at offset .. offset + n - 1 and returns n.
  virtual int calculateResiduals(std::vector<Value>& residuals, uint32_t offset) = 0;

  void addUnknown(Value* value, const std::string& tag);
  void changeUnknown(unsigned i, Value* value, const std::string& tag);
  Value* unknown(unsigned i) const { return xp_[i]; }
  const std::string& unknownTag(unsigned i) const { return tags_[i]; }

  const std::string& tagof() const { return tagof_; }
  void settagof(std::string tag) { tagof_ = std::move(tag); }
  void appendtagof(const std::string& s);

  // x[i] = unknown i in SI; true when at least one unknown is missing.
  bool init(double* x);
  void setx(unsigned i, Value& v);
  void setValue(unsigned i, double v) { xp_[i]->value_rw().Val() = v; }
  // Seeds unknown i in its direction, and a compressed evaluation's check slot.
  void setActive(unsigned i) {
    Active& a = xp_[i]->value_rw();
    a.setActive(direction_(i));
    if (compressing_) a.seedCheck(checkWeight_[i]);
  }
  void copyresults(double* x);
  void clearderivatives();
  void inactivate();
  void print() const;

  void packResults_(double* x, double* y, Jacobian* J);
  // Equations that keep every unknown where it is: value 0, derivatives of the unknown.
  int zero_residuals(std::vector<Value>& residuals, uint32_t offset);

  std::vector<Value> residuals;

  // The full tag of an unknown that is a stored Quantity, or false.
  static bool quantityTag(const Value* v, std::string& tag);

protected:
  // The derivative context of one evaluation. Pushed by prepare_ (or
  // unscalex) and popped on the normal path by packResults_; the guard in
  // operator() pops it, with the unknowns released, when an error leaves
  // the evaluation half-way, so no unknown stays active and the context
  // stack stays balanced.
  void pushContext_();
  void pushContext_(int directions);
  void popContext_();
  void abandonEvaluation_();
  // The residuals into y and, with a Jacobian, its columns times the scales dx/dX (sums
  // receives each column's sum); false when there is no Jacobian to fill.
  bool writeResults_(double* y, Jacobian* J, const double* scales, double* sums);
  // The end of an evaluation with a Jacobian: unknowns inactive, context popped.
  void releaseUnknowns_();
  // Called by prepare_ before the unknowns are set: with a Jacobian, whether
  // it seeds by colour, and the context pushed; without, whether the pass
  // clears the inline derivatives that compressed evaluations left.
  void beginEvaluation_(Jacobian* J);
  // True (once) when a compressed evaluation found a residual depending on
  // a colour its recorded row does not have: the pattern has grown, it is
  // forgotten and the evaluation must be repeated in exact form.
  bool repeatExactly_();
  bool patternGrew() const { return patternGrew_; }
  // The unscaling evaluation: residuals at x with no unknown active. After
  // compressed evaluations a first pass in five directions clears the inline
  // derivatives they left in the model's numbers; the last pass is the exact
  // form's, as without compression.
  void evaluateUnscaled_(double* x);
  class EvaluationGuard {
  public:
    explicit EvaluationGuard(ObjectiveNleAuto& f) : f_(f) {}
    ~EvaluationGuard() { f_.abandonEvaluation_(); }
    EvaluationGuard(const EvaluationGuard&) = delete;
    EvaluationGuard& operator=(const EvaluationGuard&) = delete;

  private:
    ObjectiveNleAuto& f_;
  };

  std::string tagof_;
  std::vector<Value*> xp_;
  std::vector<std::string> tags_;
  // The column sums of a Jacobian fill, and n column scales of 1 for unscaled
  // unknowns, kept between evaluations so that a Newton step allocates nothing.
  std::vector<double> sums_;
  const double* unitScales_(unsigned n) {
    if (ones_.size() != n) ones_.assign(n, 1.0);
    return ones_.data();
  }

private:
  // The direction unknown i is seeded in.
  int direction_(unsigned i) const { return compressing_ ? colour_[i] : static_cast<int>(i); }
  void chooseForm_(Jacobian* J);
  void recordPattern_();
  // No pair store can have been filled since this system's last unscaling pass
  // cleared its numbers' pairs.
  bool pairsClean_() const;
  // The model still holds its last residual evaluation with no derivatives
  // left in its numbers, which the end of a solve may keep.
  bool holdsCleanEvaluation_() const;
  bool expandCompressed_(Jacobian* J, const double* scales, double* sums);
  // Residual i's derivatives in the five directions into d; true when they show
  // a dependency the recorded row lacks or a non-finite one (see expandCompressed_).
  bool rowGrew_(unsigned i, double* d) const;
  // The compressed evaluation's residuals into y and its values straight
  // into the Jacobian's analysed pattern (which mappedOnto_ has mapped), in
  // one pass: 1 done, 0 the pattern has grown, -1 the values' nonzeros are
  // not the analysed pattern (the general fill must do).
  int fillAnalysed_(Jacobian* J, double* y, const double* scales, double* sums);
  bool mappedOnto_(Jacobian* J);

  bool contextPushed_ = false;
  bool compressionAllowed_ = false;
  bool compressing_ = false;
  bool lastCompressed_ = false;
  bool patternGrew_ = false;
  // The fill of a compressed evaluation has released the unknowns already.
  bool unknownsReleased_ = false;
  // Compressed evaluations have left inline derivatives in the model's numbers.
  bool denseLeft_ = false;
  // This residual pass runs in five directions to clear them (see beginEvaluation_).
  bool clearing_ = false;
  // The last evaluation was one of residuals alone and ran to its end.
  bool residualsHeld_ = false;
  // An unscaling at the end of a solve (see unscaleSolution).
  bool settling_ = false;
  // The count of sparse contexts pushed when the last unscaling pass had cleared the pairs.
  std::uint64_t pairsClearedAt_ = UINT64_MAX;
  // The recorded pattern in compressed-row form, the colour of each unknown,
  // the colours each row uses (bit c for colour c) and the expanded values.
  bool coloured_ = false;
  int colours_ = 0;
  std::vector<int> patternStart_;
  std::vector<int> patternColumn_;
  std::vector<unsigned char> colour_;
  std::vector<unsigned char> rowColours_;
  // The check slot's seed of each unknown: 1 + (its rank among the unknowns of its colour
  // + half an irrational fractional part of its own, one per unknown of the system) over
  // their count. Two of one colour differ by at least 1 / (2 count), and no pattern of
  // rational coefficients in a row cancels their differences, within a colour or across
  // colours (weights in arithmetic progression are blind to a hidden c u(k-1) + c u(k+1)
  // beside a used u(k)). The one check slot is all the derivative store has room for: a
  // second check direction would widen every number's lanes.
  std::vector<double> checkWeight_;
  std::vector<double> irrationalParts_;
  std::vector<double> expanded_;
  // Work space of the colouring, kept so that a solve allocates nothing for it.
  std::vector<int> columnStart_;
  std::vector<int> columnRow_;
  std::vector<int> nextRow_;
  // The place of each recorded pattern entry in the Jacobian's analysed
  // pattern, for the analysis with serial mapped_ (0: none); refused_ is an
  // analysis the pattern could not be mapped onto.
  std::vector<int> positions_;
  std::uint64_t mapped_ = 0;
  std::uint64_t refused_ = 0;
  // The unknowns' pair stores, held aside during the unscaling pass in the
  // sparse form (which needs numbers without pairs) and handed back after it
  // instead of being freed and allocated again.
  std::vector<std::vector<std::pair<int, double>>*> keptPairs_;
  std::vector<double> ones_;
};
