#include "orvan/persistency/Quantity.h"

#include <utility>

const std::string Quantity::type_ = "Quantity";

Quantity::Quantity(const std::string& tag, const std::string& description, double value,
                   const std::string& unit, Persistent* parent)
    : Item(tag, description, parent), Value(value, unit) {}

Quantity::Quantity(const std::string& tag, const std::string& description, double value,
                   UnitArray unit, Persistent* parent)
    : Item(tag, description, parent), Value(value, unit) {}

Quantity::Quantity(const std::string& tag, const std::string& description, const Value& value,
                   Persistent* parent)
    : Item(tag, description, parent), Value(value) {}

Quantity::Quantity(Quantity&& other) noexcept
    : Item(std::move(static_cast<Item&>(other))), Value(static_cast<const Value&>(other)) {
  other.setParent(nullptr);
}
