#pragma once
// Two-fluid streams whose K-values are a table set by the user, one dimensionless
// volatility per component ("kVL[i]"): K_i = (mole fraction in "Vphase") / (mole fraction
// in "Lphase"). The table reaches the flash at every start estimate and stays fixed in
// between, so the split follows from Rachford-Rice with these K-values alone, whatever
// the temperature and pressure. The phases keep their own models for their properties.
//   StreamTabularLiquidVapor  - "PhaseIdeal<vapor>" beside "PhaseIdeal<liquid>";
//   StreamTabularLiquidLiquid - two "PhaseIdeal<liquid>" (distribution ratios).
// A caller's "embeddedTypePhase[0]" / "[1]" options take precedence over these defaults.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "orvan/core/Model.h"
#include "orvan/streams/StreamTwo.h"

// The table of volatilities; a base of the tabular streams only, whose Model it shares.
class Tabular : public virtual Model {
public:
  ~Tabular() override;

  std::vector<Quantity> kVL;

protected:
  Tabular(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
          Persistent* parent, Persistent* root);
  // Checks every entry within the sizes of the table, of the flash's K-values and of the
  // component list first; a negative, non-finite or dimensioned entry is refused with an
  // Error naming it and the K-values stay as they were. 0 keeps a component in "Lphase".
  void copyTable(std::vector<Value>& kvalues, const char* function) const;
};

namespace streamtabular {
struct LiquidVapor {
  static constexpr std::string_view typeName = "StreamTabularLiquidVapor";
  static constexpr const char* first = "PhaseIdeal<vapor>";
};
struct LiquidLiquid {
  static constexpr std::string_view typeName = "StreamTabularLiquidLiquid";
  static constexpr const char* first = "PhaseIdeal<liquid>";
};
}  // namespace streamtabular

template <class Kind>
class StreamTabular : public StreamTwo<FlashVl>, public Tabular {
public:
  StreamTabular(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                Persistent* parent, Persistent* root);
  StreamTabular(const StreamTabular& other);
  // Copies: the source is left unchanged.
  StreamTabular(StreamTabular&& other);
  ~StreamTabular() override;

  Stream& operator=(const Stream& other) override;
  Stream& operator=(Stream&& other) override;
  // Detached (id 0, no parent), the default phase types, the same variable values ("kVL"
  // included); its K-values are 1 until it is estimated.
  std::unique_ptr<Node> clone() const override;
  const std::string& type() const override { return type_; }
  // Copies "kVL" into the flash's K-values; pressure, temperature and flag are not read.
  void fillkvl(const Value& P, const Value& T, bool all) override;
  // StreamTwo's flash; a PH or PS end where the stream's H or S falls with T, or met on two
  // branches where it rises, is judged as in the one-fluid streams (RisingRoot).
  int solveFlash(bool simultaneous, bool skip) override;

  static constexpr std::string_view typeName = Kind::typeName;
  static const std::string type_;

private:
  // The scan of H or S along T that judges a PH or PS end, kept for the state and table it
  // was made at (RisingRoot).
  std::vector<double> risingRootScan_;
};

using StreamTabularLiquidVapor = StreamTabular<streamtabular::LiquidVapor>;
using StreamTabularLiquidLiquid = StreamTabular<streamtabular::LiquidLiquid>;

extern template class StreamTabular<streamtabular::LiquidVapor>;
extern template class StreamTabular<streamtabular::LiquidLiquid>;
