// Integer, quantity and string variables of the PostgreSQL store: one row per
// variable in I, Q or S, found again by the owning node's stored id and the tag.

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "orvan/persistency/Integer.h"
#include "orvan/persistency/PersistencyPostgres.h"
#include "orvan/persistency/Persistent.h"
#include "orvan/persistency/Quantity.h"
#include "orvan/persistency/String.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"
#include "postgres/PersistencyPostgresResult.h"
#include "postgres/PersistencyPostgresText.h"
#include "postgres/PersistencyPostgresTree.h"

namespace {

// Moves maps of tagged variables between memory and the tables I, Q and S. Three templates hold
// the shared steps of insert, read and update, and a Scalar specialization per variable type
// supplies the SQL, the tree slot and the conversion of values. While a tree write is gathering,
// inserts and updates append to gathered_ and are sent later by writeGathered; otherwise they run
// at once in a transaction level of their own. Reads use the block loaded by beginTreeRead if the
// node lies inside it, and ask the server if not. Both kinds of update end in writeScalarUpdates,
// which checks that each variable had a row.
template <class V>
struct Scalar;

template <>
struct Scalar<Integer> {
  static constexpr const char* insert =
      "INSERT INTO I(NID,TAG,DESCRIPTION,VALUE) VALUES($1,$2,$3,$4)";
  // The column order is fixed: readScalars takes the tag from column 0 and set() the value from
  // column 1. The block read of the same slot must start with the same columns, as both results go
  // through set().
  static constexpr const char* read = "SELECT TAG,VALUE FROM I WHERE NID=$1";
  // unnest pairs the arrays by position: {7,7}, {"a","b"} and {1,2} become the rows (7,a,1) and
  // (7,b,2). RETURNING names the rows that matched, which writeScalarUpdates needs to find the
  // missing ones.
  static constexpr const char* update =
      "UPDATE I SET VALUE=u.v FROM unnest($1::integer[], $2::text[], $3::integer[]) AS "
      "u(nid, tag, v) WHERE I.NID=u.nid AND I.TAG=u.tag RETURNING I.NID, I.TAG";
  // Indexes the gathered tables, the gathered updates and the block's tables alike, so it must
  // agree with the order of readBlockTables.
  static constexpr int slot = TreeSlot::integers;
  static constexpr const char* copy = "COPY I(NID,TAG,DESCRIPTION,VALUE) FROM STDIN";
  // The columns after NID, TAG and DESCRIPTION, as fields of a COPY row.
  static bool copyColumns(const Integer& variable, std::string& out) {
    // The tab comes first because insertScalars ends the description without one; 42 is appended
    // as "\t42". Digits cannot hold a zero byte, so this never reports failure.
    out += '\t';
    out += std::to_string(variable.value);
    return true;
  }
  // The columns after NID, TAG and DESCRIPTION.
  static void columns(const Integer& variable, std::vector<std::string>& texts) {
    texts.push_back(std::to_string(variable.value));
  }
  static std::string valueText(const Integer& variable) { return std::to_string(variable.value); }
  static void set(Integer& variable, const PersistencyPostgres::Result& result, int row) {
    variable.value = result.integer(row, 1);
  }
  static std::string shown(const Integer& variable) { return std::to_string(variable.value); }
};

template <>
struct Scalar<String> {
  static constexpr const char* insert =
      "INSERT INTO S(NID,TAG,DESCRIPTION,VALUE) VALUES($1,$2,$3,$4)";
  static constexpr const char* read = "SELECT TAG,VALUE FROM S WHERE NID=$1";
  static constexpr const char* update =
      "UPDATE S SET VALUE=u.v FROM unnest($1::integer[], $2::text[], $3::text[]) AS "
      "u(nid, tag, v) WHERE S.NID=u.nid AND S.TAG=u.tag RETURNING S.NID, S.TAG";
  static constexpr int slot = TreeSlot::strings;
  static constexpr const char* copy = "COPY S(NID,TAG,DESCRIPTION,VALUE) FROM STDIN";
  static bool copyColumns(const String& variable, std::string& out) {
    out += '\t';
    // False for a text with a zero byte, which insertScalars turns into a failure naming the text.
    return appendCopyField(out, variable.value);
  }
  static void columns(const String& variable, std::vector<std::string>& texts) {
    texts.push_back(variable.value);
  }
  static std::string valueText(const String& variable) { return variable.value; }
  static void set(String& variable, const PersistencyPostgres::Result& result, int row) {
    variable.value = result.text(row, 1);
  }
  static std::string shown(const String& variable) { return variable.value; }
};

template <>
struct Scalar<Quantity> {
  static constexpr const char* insert =
      "INSERT INTO Q(NID,TAG,DESCRIPTION,VALUE,UNIT,INPUT,OUTPUT) VALUES($1,$2,$3,$4,$5,$6,$7)";
  // set() reads these columns by number, 0 to 4, so a change of order here must be made there and
  // in the block read too.
  static constexpr const char* read =
      "SELECT TAG,VALUE,TRIM(UNIT),INPUT,OUTPUT FROM Q WHERE NID=$1";
  // A value the caller set since the case was stored is an input from now on (models that
  // fill a variable unless the user set it read the flag back); a raised flag stays raised.
  static constexpr const char* update =
      "UPDATE Q SET VALUE=u.v, INPUT=Q.INPUT OR u.i FROM unnest($1::integer[], $2::text[], "
      "$3::double precision[], $4::boolean[]) AS u(nid, tag, v, i) "
      "WHERE Q.NID=u.nid AND Q.TAG=u.tag RETURNING Q.NID, Q.TAG";
  static constexpr int slot = TreeSlot::quantities;
  static constexpr const char* copy =
      "COPY Q(NID,TAG,DESCRIPTION,VALUE,UNIT,INPUT,OUTPUT) FROM STDIN";
  static bool copyColumns(const Quantity& variable, std::string& out) {
    out += '\t';
    appendNumber(out, variable.toDouble());
    out += '\t';
    if (!appendCopyField(out, variable.getUnit())) return false;
    out += variable.input() ? "\t1" : "\t0";
    out += variable.output() ? "\t1" : "\t0";
    return true;
  }
  // Four texts for $4 to $7, in the order of the insert's column list.
  static void columns(const Quantity& variable, std::vector<std::string>& texts) {
    texts.push_back(numberText(variable.toDouble()));
    texts.push_back(variable.getUnit());
    texts.push_back(variable.input() ? "1" : "0");
    texts.push_back(variable.output() ? "1" : "0");
  }
  // An update carries this number and the input flag; UNIT and OUTPUT keep what the row already
  // holds.
  static std::string valueText(const Quantity& variable) { return numberText(variable.toDouble()); }
  // The stored number in the stored unit; the flags already set stay set.
  static void set(Quantity& variable, const PersistencyPostgres::Result& result, int row) {
    variable = Value(result.number(row, 1), std::string(result.text(row, 2)));
    // The server writes booleans as "t" or "f". A NULL cell reads as empty text, whose first
    // character is the terminator, so the flag is left alone.
    if (result.text(row, 3)[0] == 't') variable.setInput();
    if (result.text(row, 4)[0] == 't') variable.setOutput();
  }
  static std::string shown(const Quantity& variable) {
    return numberText(variable.toDouble()) + " " + variable.getUnit() +
           " input = " + (variable.input() ? "true" : "false") +
           " output = " + (variable.output() ? "true" : "false");
  }
};

}  // namespace

template <class V>
void PersistencyPostgres::insertScalars(const char* function,
                                        const std::map<std::string, V*>& variables, int offset) {
  // Tested before anything else, so that an empty map neither writes out waiting rows nor drops
  // the loaded block.
  if (variables.empty()) return;
  ORVAN_LOG(4, "Entered");
  if (gathering()) {
    Gathered::Table& table = gathered_->tables[Scalar<V>::slot];
    table.function = function;
    table.copy = Scalar<V>::copy;
    std::string& out = table.rows;
    for (const auto& [tag, variable] : variables) {
      if (!variable->parent()) fail(function, "element has no parent");
      // Ids are stored relative to the offset: a parent with id 1005 and offset 1000 gives NID 5.
      // The finished line then looks like "5\ttag\tdescription\t42\n".
      out += std::to_string(static_cast<int>(variable->parent()->id()) - offset);
      out += '\t';
      if (!appendCopyField(out, variable->tag())) failZeroByte(function, variable->tag());
      out += '\t';
      if (!appendCopyField(out, variable->description()))
        failZeroByte(function, variable->description());
      if (!Scalar<V>::copyColumns(*variable, out))
        failZeroByte(function, Scalar<V>::valueText(*variable));
      out += '\n';
    }
    return;
  }
  // Rows still waiting go out before these. The block is then dropped, since it was read before
  // this insert and would not show the new rows.
  settle();
  forget();
  push_transaction();
  lock();
  std::vector<std::vector<std::string>> rows;
  rows.reserve(variables.size());
  for (const auto& [tag, variable] : variables) {
    if (!variable->parent()) fail(function, "element has no parent");
    // These three texts fill $1 to $3; columns() appends the rest from $4 on.
    rows.push_back({std::to_string(static_cast<int>(variable->parent()->id()) - offset),
                    variable->tag(), variable->description()});
    Scalar<V>::columns(*variable, rows.back());
    ORVAN_LOG(4, "inserting " << variable->tag());
  }
  run(function, Scalar<V>::insert, rows);
  unlock();
  pop_transaction();
  ORVAN_LOG(4, "Done");
}

// Variables without a row keep their present value, and rows whose tag is not in the map are
// skipped.
template <class V>
void PersistencyPostgres::readScalars(const char* function, int nid,
                                      std::map<std::string, V*>& variables) {
  if (variables.empty()) return;
  // Must come before blockRows: writing out waiting rows drops the block, which would leave
  // pointers into it dangling. It also lets the read see those rows.
  settle();
  const int* rows = nullptr;
  int count = 0;
  // Null means that the node is outside the block or none is loaded. A result with count 0 means
  // that the node has no rows here, and the server is not asked again.
  const Result* block = blockRows(Scalar<V>::slot, nid, rows, count);
  // Declared outside the branch because block points to it and the tags below are views into its
  // cells.
  Result own;
  if (!block) {
    lock();
    const std::string nidText = std::to_string(nid);
    own = run(function, Scalar<V>::read, {nidText.c_str()}, true);
    unlock();
    block = &own;
    count = own.rows();
  }
  const Result& result = *block;
  // Rows come back in the order they were written, which is tag order: the entry
  // after the last one found is tried first.
  auto next = variables.begin();
  for (int k = 0; k < count; ++k) {
    // Block rows of one node need not be adjacent: with rows = {4, 9} and count 2, rows 4 and 9
    // are read. The node's own result is simply read from 0 up.
    const int row = rows ? rows[k] : k;
    const std::string_view tag = result.text(row, 0);
    // The guess only saves a search. With variables a, b, c and rows a, c, the first matches at
    // once, the second misses b and is found by the lookup.
    auto found =
        (next != variables.end() && next->first == tag) ? next : variables.find(std::string(tag));
    if (found != variables.end()) next = std::next(found);
    if (found == variables.end()) {
      ORVAN_LOG(4, "skipping " << tag);
      continue;
    }
    Scalar<V>::set(*found->second, result, row);
    ORVAN_LOG(4, "reading " << tag << " = " << Scalar<V>::shown(*found->second));
  }
}

template <class V>
void PersistencyPostgres::updateScalars(const char* function, int nid,
                                        const std::map<std::string, V*>& variables) {
  if (variables.empty()) return;
  ORVAN_LOG(3, "Entered");
  // The rows of a tree's write-back wait and go out with those of every other node.
  Gathered alone;
  const bool gathered = gathering();
  // Gathered or alone, the rows are built in the same structure, so one function can write both.
  Gathered::ScalarUpdates& rows = (gathered ? *gathered_ : alone).scalarUpdates[Scalar<V>::slot];
  rows.function = function;
  rows.sql = Scalar<V>::update;
  // Makes writeScalarUpdates pass the inputs as $4, which only the statement for Q has.
  rows.flags = std::is_same_v<V, Quantity>;
  const std::string nidText = std::to_string(nid);
  for (const auto& [tag, variable] : variables) {
    // Each turn adds one entry to every list in use, so that index k means the same variable in
    // all of them.
    rows.nids.add(nidText);
    if (!rows.tags.add(tag)) failZeroByte(function, tag);
    const std::string value = Scalar<V>::valueText(*variable);
    if (!rows.values.add(value)) failZeroByte(function, value);
    if constexpr (std::is_same_v<V, Quantity>) rows.inputs.add(variable->input() ? "t" : "f");
    rows.owners.push_back(nid);
    // The address of the map's own key is kept, and the variable's pointer below. For gathered
    // rows both must stay valid until writeGathered has run.
    rows.keys.push_back(&tag);
    rows.variables.push_back(variable);
  }
  if (gathered) return;
  settle();
  forget();
  // A level of its own, so that an update called alone is still all or nothing.
  push_transaction();
  lock();
  writeScalarUpdates(alone, Scalar<V>::slot);
  unlock();
  pop_transaction();
  ORVAN_LOG(4, "Done");
}

// Opens no transaction and takes no lock itself: updateScalars and writeGathered do both around
// the call.
void PersistencyPostgres::writeScalarUpdates(Gathered& gathered, int slot) {
  Gathered::ScalarUpdates& rows = gathered.scalarUpdates[static_cast<size_t>(slot)];
  if (rows.empty()) return;
  // Every row in one statement: owners, tags and values as arrays, the rows found named
  // back, so that a variable without a row still fails the update.
  const Result updated =
      rows.flags
          ? run(rows.function, rows.sql,
                {rows.nids.done(), rows.tags.done(), rows.values.done(), rows.inputs.done()}, true)
          : run(rows.function, rows.sql, {rows.nids.done(), rows.tags.done(), rows.values.done()},
                true);
  // The views point into the cells of updated, which must therefore outlive this list.
  std::vector<std::pair<int, std::string_view>> found;
  found.reserve(static_cast<size_t>(updated.rows()));
  for (int row = 0; row < updated.rows(); ++row)
    found.emplace_back(updated.integer(row, 0), updated.text(row, 1));
  // The server promises no order for the returned rows, and the binary search needs them sorted by
  // owner, then tag.
  std::sort(found.begin(), found.end());
  // If (7,a) and (7,b) were sent and only (7,a) came back, the search for (7,b) misses and the
  // update fails with that variable's full tag.
  for (size_t k = 0; k < rows.owners.size(); ++k)
    if (!std::binary_search(found.begin(), found.end(),
                            std::pair<int, std::string_view>(rows.owners[k], *rows.keys[k])))
      fail(rows.function, "Record " + rows.variables[k]->fullTag() + " not found!");
}

void PersistencyPostgres::insert(const std::map<std::string, Integer*>& variables, int offset) {
  // __PRETTY_FUNCTION__ is expanded here rather than in the template, so failures name this
  // overload. Its text is static and thus still valid when gathered rows are written later.
  insertScalars(__PRETTY_FUNCTION__, variables, offset);
}
void PersistencyPostgres::read(int nid, std::map<std::string, Integer*>& variables) {
  readScalars(__PRETTY_FUNCTION__, nid, variables);
}
void PersistencyPostgres::update(int nid, const std::map<std::string, Integer*>& variables) {
  updateScalars(__PRETTY_FUNCTION__, nid, variables);
}

void PersistencyPostgres::insert(const std::map<std::string, Quantity*>& variables, int offset) {
  // All units are checked before the first row is gathered or sent. The update has no such check,
  // as it does not write the unit.
  for (const auto& [tag, variable] : variables) requireStorableUnit(variable->getUnit());
  insertScalars(__PRETTY_FUNCTION__, variables, offset);
}
void PersistencyPostgres::read(int nid, std::map<std::string, Quantity*>& variables) {
  readScalars(__PRETTY_FUNCTION__, nid, variables);
}
void PersistencyPostgres::update(int nid, const std::map<std::string, Quantity*>& variables) {
  updateScalars(__PRETTY_FUNCTION__, nid, variables);
}

void PersistencyPostgres::insert(const std::map<std::string, String*>& variables, int offset) {
  insertScalars(__PRETTY_FUNCTION__, variables, offset);
}
void PersistencyPostgres::read(int nid, std::map<std::string, String*>& variables) {
  readScalars(__PRETTY_FUNCTION__, nid, variables);
}
void PersistencyPostgres::update(int nid, const std::map<std::string, String*>& variables) {
  updateScalars(__PRETTY_FUNCTION__, nid, variables);
}
