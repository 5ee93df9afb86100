#pragma once
// One stage of gas compression with intercooling: the compressor "C" raises the pressure,
// the flash drum "COOL" cools the compressed mixture (S03) and separates the condensate.
// One inlet ("in1", S02, the gas), two outlets: "out1" (S04, compressed gas) and "out2"
// (S05, condensate). The stage has no variables of its own: it is driven through its units'
// ("C.P", "C.option", "C.theta", "C.etaM", "C.etaE", "COOL.T", "COOL.P"; results "C.We" and
// "COOL.duty"). Its pre, post, setup and makeUserEquations do nothing, so the specifications
// stay as the user or an owning train set them. Every option of the stage reaches both units.
#include <cstdint>
#include <list>
#include <string>
#include <string_view>

#include "orvan/flowsheet/FlowSheet.h"

class CompressionStage : public FlowSheet {
public:
  static constexpr std::string_view typeName = "CompressionStage";
  static const std::string type_;

  CompressionStage(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                   Persistent* parent, Persistent* root);
  ~CompressionStage() override;

  void pre(Calculatable::SolutionMode, int) override {}
  void post(Calculatable::SolutionMode, int) override {}
  void makeUserEquations(std::list<Assignment*>::iterator&) override {}
  // Leaves "C" and "COOL" as they are.
  void setup() override {}
  const std::string& type() const override { return type_; }

private:
  // The units and streams of a new stage.
  void build_(const Orvan::Persistency::Defaults& defaults);
};
