#include "orvan/persistency/Item.h"

#include <utility>

#include "orvan/persistency/Persistent.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/TextUtilities.h"
#include "orvan/utility/UtfConverter.h"

const char Item::separator_ = ':';

namespace {

// The validity rules read a text only up to its first zero byte, but the whole
// std::string is kept and used as a map key and path, and the store's C interface cuts
// it at the zero: a tag with a zero inside would be checked on one text and stored as
// another, so such texts are refused.
bool whole(const std::string& text) { return text.find('\0') == std::string::npos; }

}  // namespace

Item::Item(const std::string& tag, const std::string& description, Persistent* parent)
    : parent_(parent) {
  const char* const function = __PRETTY_FUNCTION__;
  if (!whole(tag) || !valid_tag_strict(tag))
    throw ErrorInvalidCharacter(function, "tag", tag.c_str());
  if (!whole(description) || !valid_description(description))
    throw ErrorInvalidCharacter(function, "description", description.c_str());
  tag_ = tag;
  description_ = description;
}

Item::Item(const Item& other)
    : tag_(other.tag_), description_(other.description_), parent_(nullptr) {}

Item::Item(Item&& other) noexcept
    : tag_(std::move(other.tag_)),
      description_(std::move(other.description_)),
      // A root's parent is itself: the derived class makes the new element its own parent.
      parent_(other.ownParent() ? nullptr : other.parent_) {}

Item& Item::operator=(const Item& other) {
  tag_ = other.tag_;
  description_ = other.description_;
  return *this;
}

Item& Item::operator=(Item&& other) noexcept {
  if (this == &other) return *this;
  tag_ = std::move(other.tag_);
  description_ = std::move(other.description_);
  if (!other.ownParent()) parent_ = other.parent_;
  return *this;
}

bool Item::ownParent() const {
  return parent_ != nullptr && static_cast<const Item*>(parent_) == this;
}

std::string Item::fullTag() const {
  if (parent_ == nullptr || ownParent()) return tag_;
  return parent_->fullTag() + separator_ + tag_;
}

void Item::setTag(const std::string& tag) {
  if (!whole(tag) || !valid_tag(tag))
    throw ErrorInvalidCharacter(__PRETTY_FUNCTION__, "tag", tag.c_str());
  tag_ = tag;
}

void Item::setDescription(const std::string& description) {
  if (!whole(description) || !valid_description(description))
    throw ErrorInvalidCharacter(__PRETTY_FUNCTION__, "description", description.c_str());
  description_ = description;
}

void Item::setWideTag(const std::wstring& tag) { setTag(UtfConverter::ToUtf8(tag)); }

void Item::setWideDescription(const std::wstring& description) {
  setDescription(UtfConverter::ToUtf8(description));
}

bool Item::operator==(const Item& other) const {
  if (tag_ != other.tag_ || description_ != other.description_ || type() != other.type())
    return false;
  if ((parent_ == nullptr) != (other.parent_ == nullptr)) return false;
  return parent_ == nullptr || parent_->tag() == other.parent_->tag();
}
