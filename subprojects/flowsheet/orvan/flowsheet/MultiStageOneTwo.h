#pragma once
// A cascade of nStage stages in series, each with one inflow ("in1") and two outflows:
// "out1" feeds the next stage, "out2" (the crossflow) goes to the mixer "MIX". Seen from
// outside: the feed "FEED" enters S[0] ("in1"), "OUT1" leaves the last stage ("out1") and
// "OUT2" the mixer ("out2"). Stage type "typeT" (default "CompressionStage"), inflow-outflow
// stream type "typeU" ("StreamVapor") and crossflow type "typeV" ("StreamLiquid") are options
// handed on, with all other options, to every child.
//
// Abstract: a derived class supplies pre and post, through which it drives the stages.
// Set-up draws the graph as "<tag>_Q1.dot"; a file that cannot be written is logged and the
// set-up goes on.
#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <vector>

#include "orvan/flowsheet/FlowSheet.h"
#include "orvan/persistency/Integer.h"
#include "orvan/persistency/Quantity.h"
#include "orvan/persistency/String.h"

class MultiStageOneTwo : public FlowSheet {
public:
  static constexpr std::string_view typeName = "MultiStageOneTwo";
  static const std::string type_;

  // "nStage" has the exclusive bounds 0 and 2147483647 (ErrorRunTime before any child),
  // default 1.
  MultiStageOneTwo(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                   Persistent* parent, Persistent* root);
  ~MultiStageOneTwo() override;

  // "S[i]".
  std::string stagename(int i) const;
  // The capital letter k (0 is "A") + "[i]": A[i] stage to stage, B[i] crossflow.
  std::string streamname(int k, int i) const;

  void makeUserEquations(std::list<Assignment*>::iterator& it) override;
  // 3, announced on standard output at every call.
  int sequential() override;
  void setup() override;
  const std::string& type() const override { return type_; }

  Integer nStage;
  std::vector<Quantity> deltaP;
  String pressureoption;
  String typeT;
  String typeU;
  String typeV;

private:
  // The stages, the mixer and the streams of a new cascade.
  void build_(const Orvan::Persistency::Defaults& defaults);
};
