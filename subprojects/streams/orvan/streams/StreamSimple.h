#pragma once
// A mass-balance-only stream with NV vapour, NL liquid and NS solid phases of the mass-only
// phase types, besides its total phase "PhaseSimpleTotal". Its flash settles temperature
// and pressure only; the split follows the routing table of StreamBaseSimple. The members
// are defined in StreamSimple.cc for the five registered instances:
//   StreamSimple<0, 1, 0> "StreamSimpleLiquid"       StreamSimple<0, 0, 1> "StreamSimpleSolid"
//   StreamSimple<1, 0, 0> "StreamSimpleVapor"        StreamSimple<0, 1, 1>
//   "StreamSimpleLiquidSolid" StreamSimple<1, 1, 1> "StreamSimpleLiquidSolidVapor"
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "orvan/streams/Flash.h"
#include "orvan/streams/StreamBaseSimple.h"

template <int NV, int NL, int NS>
class StreamSimple : public StreamBaseSimple, public Flash {
  static_assert(NV + NL + NS >= 1, "a stream holds at least one phase");
  static_assert(NV >= 0 && NV <= 1, "a stream holds at most one vapour phase");

public:
  StreamSimple(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
               Persistent* parent, Persistent* root);
  StreamSimple(const std::string& tag, const std::string& description);
  StreamSimple(uint32_t id, Persistency* store);
  // Detached copies (id 0, no parent) with the source's options and variable values; the
  // moving form copies too and leaves its source unchanged.
  StreamSimple(const StreamSimple& other);
  StreamSimple(StreamSimple&& other);
  ~StreamSimple() override;

  Stream& operator=(const Stream& other) override;
  Stream& operator=(Stream&& other) override;
  StreamSimple& operator=(const StreamSimple& other);
  StreamSimple& operator=(StreamSimple&& other);
  std::unique_ptr<Node> clone() const override;
  const std::string& type() const override { return type_; }
  ObjectiveNleAd* objectiveFunction() override;
  // No equilibrium: nothing written, 0 residuals.
  int calculateResidualsEquilibrium(std::vector<Value>& residuals, uint32_t offset) override;

  // The registered names of the five instances; "" for any other.
  static constexpr std::string_view typeName =
      NV == 0 && NL == 1 && NS == 0   ? "StreamSimpleLiquid"
      : NV == 0 && NL == 0 && NS == 1 ? "StreamSimpleSolid"
      : NV == 1 && NL == 0 && NS == 0 ? "StreamSimpleVapor"
      : NV == 0 && NL == 1 && NS == 1 ? "StreamSimpleLiquidSolid"
      : NV == 1 && NL == 1 && NS == 1 ? "StreamSimpleLiquidSolidVapor"
                                      : "";
  static const std::string type_;
};

template <>
const std::string StreamSimple<0, 1, 0>::type_;
template <>
const std::string StreamSimple<0, 0, 1>::type_;
template <>
const std::string StreamSimple<1, 0, 0>::type_;
template <>
const std::string StreamSimple<0, 1, 1>::type_;
template <>
const std::string StreamSimple<1, 1, 1>::type_;

using StreamSimpleLiquid = StreamSimple<0, 1, 0>;
using StreamSimpleSolid = StreamSimple<0, 0, 1>;
using StreamSimpleVapor = StreamSimple<1, 0, 0>;
using StreamSimpleLiquidSolid = StreamSimple<0, 1, 1>;
using StreamSimpleLiquidSolidVapor = StreamSimple<1, 1, 1>;
