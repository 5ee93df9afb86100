#pragma once
// A generic cascade: nStage stage units of the registered type "typeT", S[0] (top) to
// S[nStage-1] (bottom), through which nStreams couples of streams pass. Couple j (letter
// A, B, ... Q) enters one end of the row as the feed "F" + letter, runs from stage to stage
// through the stages' "in<j+1>" and "out<j+1>" and leaves the other end as the product named
// by its letter. Element j of "option" gives its direction: "topbottom" (S[0] to the bottom,
// streams of type "typeU") or "bottomtop" (the bottom to S[0], streams of type "typeV").
//
// Couples running against the reference couple "referenceStream" make the graph cyclic; set-up
// then tears every interior stream of those couples (the torn copies are "<stream>bis") and
// draws the graph before and after as "<tag>_Q1.dot" and "<tag>_Q2.dot". Before the first
// sequential pass of the first calculation each torn copy starts from its couple's feed, its
// pressure raised by i * deltaP[j] / nStage for the stage i the stream leaves.
//
// A deltaP that is not finite is recorded by name before a pass and stops it.
// Refused at construction, before any child exists: "nStage" or "nStreams" out of bounds
// (ErrorRunTime), a "referenceStream" that names no couple (ErrorRunTime), a direction other
// than the two texts, compared exactly (ErrorBrowsing).
#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <vector>

#include "orvan/flowsheet/FlowSheet.h"
#include "orvan/persistency/Integer.h"
#include "orvan/persistency/Quantity.h"
#include "orvan/persistency/String.h"

class InputCheck;

class MultiStage : public FlowSheet {
public:
  static constexpr std::string_view typeName = "MultiStage";
  static const std::string type_;

  MultiStage(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
             Persistent* parent, Persistent* root);
  ~MultiStage() override;

  // "S[i]".
  std::string stagename(int i) const;
  // The stream of couple j leaving stage i: the couple's letter alone at the couple's last
  // stage (its product), else letter + "[i]". ErrorRunTime for a couple that does not exist.
  std::string streamname(int j, int i) const;
  // streamname(j, i) + "bis", the torn copy.
  std::string cutstreamname(int j, int i) const;

  // Refuses a bad input of its own before any pass: an error on the unit naming it, and
  // nothing calculated; otherwise the flowsheet's solution.
  void go(Calculatable::SolutionMode mode, int level) override;
  void pre(Calculatable::SolutionMode mode, int level) override;
  void post(Calculatable::SolutionMode mode, int level) override;
  void makeUserEquations(std::list<Assignment*>::iterator& it) override;
  // Twice the number of stages, at least 10.
  int sequential() override;
  void setup() override;
  const std::string& type() const override { return type_; }

  std::vector<Quantity> deltaP;
  Integer nStage;
  Integer nStreams;
  Integer referenceStream;
  std::vector<String> option;
  String pressureoption;
  String typeT;
  String typeU;
  String typeV;

private:
  // The checks of the unit's own inputs, run by go and again by pre.
  void checkInputs_(InputCheck& check);
  // The direction of couple j: true for "bottomtop", false for "topbottom"; ErrorBrowsing
  // under function for any other text.
  bool bottomTop_(int j, const char* function) const;
  // The interior streams of couples running against the reference couple, as (j, i).
  std::vector<std::pair<int, int>> cutCouples_(const char* function) const;
  // Writes the graph, logging instead of failing when the file cannot be written.
  void printDotLogged_(const std::string& fileName);
};
