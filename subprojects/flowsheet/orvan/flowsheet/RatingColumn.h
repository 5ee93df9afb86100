#pragma once
// The base of the tray ratings that a distillation column embeds as children
// ("ratings[i]"): what every tray-column rating needs, the internal column diameter "Dc",
// a safety coefficient "eta", the gross cross-sectional area "Ac" and five dimensionless
// rating parameters. A rating has no ports and no equations; its one link to the process
// is "section", the column section whose hydraulic profile it rates, set by the owning
// column right after creation (null until then, never owned).
//
// Abstract: the concrete ratings (their type names begin with "RatingColumn", which is how
// a restored column finds them among its children) implement calculate, setup,
// initializeNonPersistents and objectiveFunction. "kLm" and "kLM" are written by no
// rating: they stay at 1 unless a user sets them.
#include <cstdint>

#include "orvan/core/Model.h"
#include "orvan/persistency/Quantity.h"

class ColumnSection;

class RatingColumn : public Model {
public:
  // "Dc" and "eta" flagged input, the other six output.
  RatingColumn(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
               Persistent* parent, Persistent* root);
  RatingColumn(const RatingColumn&) = delete;
  RatingColumn& operator=(const RatingColumn&) = delete;
  ~RatingColumn() override;

  Orvan::Utility::Category category() const override { return Orvan::Utility::Category::option; }

  ColumnSection* section = nullptr;

  Quantity Dc;
  Quantity eta;
  Quantity Ac;
  Quantity kLm;
  Quantity kLM;
  Quantity kGm;
  Quantity kGM;
  Quantity k;

protected:
  // Lines of the tray ratings are written at the verbosity sum plus this.
  static constexpr int logAdjustment = 11;
};
