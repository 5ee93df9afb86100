#include "orvan/user/Handle.h"

#include <utility>

#include "orvan/persistency/PersistencyPostgres.h"
#include "orvan/user/ApiFailure.h"
#include "orvan/user/ErrorCode.h"
#include "orvan/utility/Error.h"

namespace Orvan::User {

struct Handle::Private {
  int id = 0;
  std::string uuid = "invalid";
  std::string type;
  std::string tag;
  std::string description;
  double created_at = 0;
  double modified_at = 0;
};

namespace {
// The fields read from a row, committed to a handle only once the whole read succeeded.
struct Row {
  int id = 0;
  std::string uuid, type, tag, description;
  double created = 0, updated = 0;
};
}  // namespace

Handle::Handle() : d_(std::make_unique<Private>()) {}

Handle::Handle(int id) : d_(std::make_unique<Private>()) {
  d_->id = id;
  try {
    Row row;
    int parent = -1, root = -1;
    {
      PersistencyPostgres store;
      try {
        store.retrieveObject(id, row.uuid, row.tag, row.description, row.type, parent, root,
                             row.created, row.updated);
      } catch (Error&) {
        // A script holding a wrong id reads which id names nothing; a store that failed
        // otherwise keeps its own message.
        if (id < 0 || store.countRows("N", id) == 0)
          throw ErrorRunTime(__PRETTY_FUNCTION__, "no case " + std::to_string(id));
        throw;
      }
    }
    d_->uuid = std::move(row.uuid);
    d_->type = std::move(row.type);
    d_->tag = std::move(row.tag);
    d_->description = std::move(row.description);
    d_->created_at = row.created;
    d_->modified_at = row.updated;
  } catch (...) {
    apiFailure(__PRETTY_FUNCTION__, ERROR_SERVER);
    d_->uuid = "invalid";
  }
}

Handle::Handle(std::string uuid) : d_(std::make_unique<Private>()) {
  d_->uuid = uuid;
  try {
    Row row;
    int parent = -1, root = -1;
    {
      PersistencyPostgres store;
      store.retrieveObject(uuid, row.id, row.tag, row.description, row.type, parent, root,
                           row.created, row.updated);
    }
    d_->id = row.id;
    d_->type = std::move(row.type);
    d_->tag = std::move(row.tag);
    d_->description = std::move(row.description);
    d_->created_at = row.created;
    d_->modified_at = row.updated;
  } catch (...) {
    apiFailure(__PRETTY_FUNCTION__, ERROR_SERVER);
    // The invalid handle a failed creation returns: id 0 names a real case, the first
    // one stored, so a script that reads the id of a handle by uuid never finds one there.
    d_->id = -1;
    d_->uuid = "invalid";
  }
}

Handle::Handle(int id, std::string uuid, std::string type, std::string tag, std::string description,
               double created_at, double modified_at)
    : d_(std::make_unique<Private>(Private{id, std::move(uuid), std::move(type), std::move(tag),
                                           std::move(description), created_at, modified_at})) {}

Handle::Handle(const Handle& other) : d_(std::make_unique<Private>(*other.d_)) {}

Handle& Handle::operator=(const Handle& other) {
  *d_ = *other.d_;
  return *this;
}

Handle::~Handle() = default;

int Handle::id() const { return d_->id; }
std::string Handle::toString() const { return d_->uuid; }
std::string Handle::type() const { return d_->type; }
std::string Handle::tag() const { return d_->tag; }
std::string Handle::description() const { return d_->description; }
double Handle::created_at() const { return d_->created_at; }
double Handle::modified_at() const { return d_->modified_at; }

bool Handle::operator<(const Handle& other) const { return d_->uuid < other.d_->uuid; }

bool Handle::isValid() const {
  const std::string& u = d_->uuid;
  if (u.size() != 36) return false;
  for (std::size_t i = 0; i < u.size(); ++i) {
    const char c = u[i];
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (c != '-') return false;
    } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
      return false;
    }
  }
  return true;
}

}  // namespace Orvan::User
