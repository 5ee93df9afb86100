#include "orvan/streams/FlashBase.h"

FlashBase::FlashBase()
    : T_(T0),
      P_(P0),
      Pset_(P0),
      Tset_(T0),
      Hset_(0.0, "J/kmol"),
      Sset_(0.0, "J/kmol/K"),
      rhoset_(0.0, "kmol/m3") {}

FlashBase::~FlashBase() = default;
