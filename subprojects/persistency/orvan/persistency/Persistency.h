#pragma once

// The abstract store behind every saved case. Back ends (PostgreSQL, SQLite, and the
// in-memory store of the tests) implement the pure virtual operations; the base keeps
// the transaction depth and a few helpers that work through the virtual interface.
//
// Safety rules every back end relies on and keeps:
// - Every value reaching a statement is passed as a value (bind it as a parameter);
//   the interface never hands SQL text around.
// - Table names reaching `purge`, `countRows`, `remove` and `countCID` have already
//   been checked against the twelve schema names (see `isTable`), so a back end may
//   use them as identifiers.
// - A transaction that fails is abandoned with `rollback_transaction`, which resets the
//   depth; `Transaction` does it from its destructor, so nothing half-written is
//   ever committed.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "orvan/utility/Diagnostic.h"

class Persistent;
class Integer;
class IntegerVector;
class Quantity;
class QuantityVector;
class QuantityMatrix;
class String;
class StringVector;

class Persistency : public Diagnostic {
public:
  using Children = std::vector<std::pair<int, std::string>>;

  Persistency() = default;
  virtual ~Persistency() {}
  Persistency(const Persistency&) = delete;
  Persistency& operator=(const Persistency&) = delete;

  // ---- transactions -----------------------------------------------------------
  // When the depth is 0 begin a transaction; add 1 to the depth; return the new depth.
  virtual int push_transaction() = 0;
  // Below depth 1 nothing; else subtract 1 and commit when the depth reaches 0.
  // A failing commit must leave no transaction open and the depth at 0.
  virtual void pop_transaction() = 0;

  // ---- tables (names are checked, then handed to the protected hooks) ---------
  // nid -1: every row of the table; table "N": the row with ID nid; other tables:
  // the rows with NID nid.
  void purge(const std::string& table, int nid);
  // Rows of the table with that ID (all rows when id is negative).
  int countRows(const std::string& table, int id);
  // The first id of a new tree's block: above every stored block (largest ID + RANGE over
  // N); a store that keeps a sequence of ids also above every id it gave before, so that
  // a removed case's ids are never given again.
  virtual int getId() = 0;
  // Delete the row of the table with that ID.
  void remove(int id, const std::string& table);
  // Rows of the table with that NID (all rows when nid is negative).
  int countCID(int nid, const std::string& table);

  // ---- node rows --------------------------------------------------------------
  // Write the N row of the element with ID = id() - offset and return that ID.
  virtual int insertObject(const Persistent& element, int offset) = 0;
  // Read the N row with that ID; times in seconds since the epoch.
  virtual void retrieveObject(int id, std::string& uuid, std::string& tag, std::string& description,
                              std::string& type, int& parent, int& root, double& created,
                              double& updated) = 0;
  // The same, looked up by UUID.
  virtual void retrieveObject(const std::string& uuid, int& id, std::string& tag,
                              std::string& description, std::string& type, int& parent, int& root,
                              double& created, double& updated) = 0;
  // Append (ID, TYPE) of every row whose PARENT is id, the row id excluded,
  // in increasing ID.
  virtual void retrieveChildren(int id, Children& children) = 0;
  // Delete the N rows id .. id + RANGE - 1 and every variable and element row of them.
  virtual void removeObject(int id) = 0;
  // Set UPDATED_AT of the N row id to the current time.
  virtual void update(int id) = 0;

  // ---- locks (no caller in the library) ---------------------------------------
  virtual int try_lock(int id, std::string& user, int seconds) = 0;
  virtual int check_lock(int id, std::string& user) = 0;
  virtual int release_lock(int id, std::string& user) = 0;

  // Units are stored as their text and read back through the unit table: a back end calls
  // this on every quantity unit before it writes anything, so that a unit the table cannot
  // name (a product such as m^5) is refused with ErrorUnit instead of stored unreadable.
  static void requireStorableUnit(const std::string& unit);
  // The same for a quantity vector or matrix, whose elements are stored in SI under the one
  // unit of the first: an element of another unit (or without one beside elements with
  // one) would come back in the first's, so it is refused with ErrorUnit as well.
  static void requireStorableUnits(const QuantityVector& variable);
  static void requireStorableUnits(const QuantityMatrix& variable);

  // ---- variables: insert (NID = parent's id - offset, in tag order), read (set the
  // registered variables that node nid has rows for; vectors are resized to the stored
  // count first), update (stored values become the in-memory ones) --------------
  virtual void insert(const std::map<std::string, Integer*>& variables, int offset) = 0;
  virtual void read(int nid, std::map<std::string, Integer*>& variables) = 0;
  virtual void update(int nid, const std::map<std::string, Integer*>& variables) = 0;

  // Values in SI through `bound`, unit text, input and output flags.
  virtual void insert(const std::map<std::string, Quantity*>& variables, int offset) = 0;
  virtual void read(int nid, std::map<std::string, Quantity*>& variables) = 0;
  virtual void update(int nid, const std::map<std::string, Quantity*>& variables) = 0;

  virtual void insert(const std::map<std::string, String*>& variables, int offset) = 0;
  virtual void read(int nid, std::map<std::string, String*>& variables) = 0;
  virtual void update(int nid, const std::map<std::string, String*>& variables) = 0;

  virtual void insert(const std::map<std::string, IntegerVector*>& variables, int offset) = 0;
  virtual void read(int nid, std::map<std::string, IntegerVector*>& variables) = 0;
  virtual void update(int nid, const std::map<std::string, IntegerVector*>& variables) = 0;

  virtual void insert(const std::map<std::string, QuantityVector*>& variables, int offset) = 0;
  virtual void read(int nid, std::map<std::string, QuantityVector*>& variables) = 0;
  virtual void update(int nid, const std::map<std::string, QuantityVector*>& variables) = 0;

  // Header with unit, flags and ROWS; element values by columns.
  virtual void insert(const std::map<std::string, QuantityMatrix*>& variables, int offset) = 0;
  virtual void read(int nid, std::map<std::string, QuantityMatrix*>& variables) = 0;
  virtual void update(int nid, const std::map<std::string, QuantityMatrix*>& variables) = 0;

  virtual void insert(const std::map<std::string, StringVector*>& variables, int offset) = 0;
  virtual void read(int nid, std::map<std::string, StringVector*>& variables) = 0;
  virtual void update(int nid, const std::map<std::string, StringVector*>& variables) = 0;

  // ---- added for safe stores --------------------------------------------------
  // Abandon the open transaction, if any, and set the depth to 0. Safe at any depth
  // (a no-op when nothing is open); must not throw.
  virtual void rollback_transaction() noexcept = 0;
  // RANGE of the N row with that ID; a missing row fails as retrieveObject does in
  // that store, or gives 0. Restoring uses it to keep children inside their parent's
  // stored block, so a corrupt tree cannot make restoration recurse forever.
  virtual int retrieveRange(int id) = 0;

  // ---- whole trees ------------------------------------------------------------
  // Between beginTreeWrite and endTreeWrite the rows of one tree are written (inserted
  // or written back), inside the caller's transaction: a store may gather them and write each table at once in
  // endTreeWrite, which then reports a failure (and rolls back) as the single call
  // would have. Writes outside, and every read, go to the store at once. The pair
  // nests; rollback_transaction drops whatever was gathered.
  virtual void beginTreeWrite() {}
  virtual void endTreeWrite() {}
  // While the tree stored at id is restored: a store may read the tree's block of
  // every table at once and answer the reads inside the block from it until
  // endTreeRead. Any write forgets what was read. The pair nests.
  virtual void beginTreeRead(int /*id*/) {}
  virtual void endTreeRead() noexcept {}

  // ---- non-virtual ------------------------------------------------------------
  int transaction_depth() const { return transactionDepth_; }
  void init() {}
  void destroy() {}
  void lock() {}
  void unlock() {}
  // Empties all twelve tables in one transaction, element tables before their
  // headers and N last.
  void purgeAll();
  // Stored value of the Integer tagged `tag` under node nid, -1 when there is none.
  int readInteger(int nid, const std::string& tag);
  // Stored value of the String tagged `tag` under node nid, empty when there is none.
  std::string readString(int nid, const std::string& tag);

  // The twelve schema tables, in the order purgeAll empties them.
  static const std::vector<std::string>& tables();
  static bool isTable(const std::string& name);

  // Scoped transaction: push on construction, pop on commit(); destroyed without
  // commit (an exception on the way) it rolls the whole store transaction back.
  class Transaction {
  public:
    explicit Transaction(Persistency& store);
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction();
    void commit();

  private:
    Persistency& store_;
    bool done_ = false;
  };

  // Scoped restore of a tree: beginTreeRead on construction, endTreeRead on
  // destruction.
  class TreeRead {
  public:
    TreeRead(Persistency& store, int id);
    TreeRead(const TreeRead&) = delete;
    TreeRead& operator=(const TreeRead&) = delete;
    ~TreeRead();

  private:
    Persistency& store_;
  };

protected:
  // Called with a checked table name only.
  virtual void purgeTable(const std::string& table, int nid) = 0;
  virtual int countTableRows(const std::string& table, int id) = 0;
  virtual void removeRow(int id, const std::string& table) = 0;
  virtual int countTableNid(int nid, const std::string& table) = 0;

  int transactionDepth_ = 0;
};
