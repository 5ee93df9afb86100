#pragma once
// The equations that close a flowsheet's sequential loop. Each pass of a sequential solution
// computes the units in order; then every value the pass had to guess (the state of a torn
// stream, or a value a flowsheet model fixes by its own specification) is moved towards what
// the pass computed for it. An Assignment is one such equation lhs := rhs; the
// SequentialAssembly keeps them in assembly order with one Scaler each (the i-th scaler
// belongs to the i-th assignment, which the simultaneous set-up relies on), registers the
// flowsheet's cuts, and applies the direct or the Wegstein step to all of them.
//
// In a simultaneous solution the same assignments are equations of the Newton system: every
// left-hand side is an unknown with its scaler, and (lhs - rhs) * scale its residual.
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "orvan/core/Scaler.h"
#include "orvan/utility/Diagnostic.h"
#include "orvan/utility/Enumerations.h"
#include "orvan/value/Value.h"

class Stream;

// One torn stream: in() is the torn copy (fed from the source, its state converged), out()
// the torn stream (now running to the sink, its computed state the target).
class Cut {
public:
  Cut(Stream* in, Stream* out) : in_(in), out_(out) {}
  Stream* in() const { return in_; }
  Stream* out() const { return out_; }

private:
  Stream* in_;
  Stream* out_;
};

class Assignment : public Diagnostic {
public:
  Assignment(Value& lhs, const Value& rhs, std::string tag);
  ~Assignment() override;

  double lhs() const { return LHSP->toDouble(); }
  double rhs() const { return RHS.toDouble(); }
  // "Equation <tag>: <lhs> = <rhs>" and a line end.
  std::ostream& print(std::ostream& out) const;
  void printme() const;
  // lhs += (rhs - lhs)(1 - damping), clipped to |lhs| * maxChange unless maxChange is 1.
  void directstep(double damping, double maxChange);
  // The secant step on g with the previous pair; plain substitution when either side did
  // not move.
  void wegsteinstep();
  // |rhs - oldLHS| / (|mean| + 1): relative for large values, absolute for small ones.
  double delta() const;

  std::string tag;
  Value* LHSP;
  Value RHS;
  Value oldLHS;
  Value oldRHS;
  Value scale;
  std::string description;
};

class SequentialAssembly : public virtual Diagnostic {
public:
  SequentialAssembly();
  SequentialAssembly(const SequentialAssembly&) = delete;
  SequentialAssembly& operator=(const SequentialAssembly&) = delete;
  // Whether the assignment at it takes part; a flowsheet reads its switch vector.
  virtual bool isAssignmentActive(std::list<Assignment*>::iterator& it) const = 0;
  virtual ~SequentialAssembly();

  // Appends a and takes ownership; returns a.
  Assignment* operator<<(Assignment* a);
  int neqs() const { return static_cast<int>(ass_.size()); }
  void print() const;
  double deltaseq() const;
  void directstep();
  void wegsteinstep();
  // Both require 0 <= value < 1 (ErrorRunTime otherwise, nothing changed); a maximum
  // change once set cannot be brought back to 1 (no limit).
  void setDamping(double d);
  double damping() const { return damping_; }
  void setMaxChange(double c);
  double maxChange() const { return maxChange_; }
  // Deletes every assignment and its scaler, keeping assignment i paired with scaler i.
  void purgeAss();
  // Refreshes the assignment at it (and advances it) or, at the end of the list, creates a
  // new one with its scaler; see the class comment.
  void makeAssignment(std::list<Assignment*>::iterator& it, Value& lhs, Value rhs, std::string tag,
                      std::string description, int index, Orvan::Utility::ScalingMode mode,
                      double xmin, double xmax, Value scale);
  // Registers (tag, in, out); a cut already under tag is replaced.
  void addCut(std::string tag, Stream* in, Stream* out);
  void removeCut(std::string tag);

  const std::map<std::string, std::unique_ptr<Cut>>& cuts() const { return cuts_; }
  const std::list<Assignment*>& assignments() const { return ass_; }
  // Where makeAssignment refreshes from (the first assignment) and creates at (the end).
  std::list<Assignment*>::iterator refreshFrom() { return ass_.begin(); }
  std::list<Assignment*>::iterator createAt() { return ass_.end(); }
  const std::vector<Scaler*>& scalers() const { return scalers_; }

protected:
  double damping_;
  double maxChange_;
  std::map<std::string, std::unique_ptr<Cut>> cuts_;
  std::list<Assignment*> ass_;
  std::vector<Scaler*> scalers_;
};
