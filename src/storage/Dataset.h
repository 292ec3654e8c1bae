#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "storage/Connection.h"
#include "storage/Statement.h"
#include "storage/Value.h"

struct sqlite3;

namespace kesta {

// Thrown by a before-post handler to refuse a save; the row stays in edit state.
class PostAborted : public std::runtime_error {
 public:
  PostAborted() : std::runtime_error("post aborted") {}
};

// Thrown by setValue for a field marked read-only: a locked cell keeps its value.
class ReadOnlyFieldError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// The rows of one query with a current row: a scrollable cursor with field access by name,
// and, when a base table and key are set, editing through Edit/Insert/Post/Cancel.
// Post writes only the base table's changed columns, finds the row by its key only, and
// re-runs the query afterwards (returning to the row by its key). Looked-up columns (from a
// join) and calculated fields are never written.
class Dataset {
 public:
  enum class State { Inactive, Browse, Edit, Insert };

  explicit Dataset(Connection& connection);
  ~Dataset();
  Dataset(const Dataset&) = delete;
  Dataset& operator=(const Dataset&) = delete;

  // Statement text with named parameters (":ID", ":SID"); closes the dataset.
  void setSql(const std::string& sql);
  const std::string& sql() const { return sql_; }
  void setParam(const std::string& name, const Value& value);
  // Makes the dataset editable: rows are written to table and identified by keyField.
  void setBaseTable(const std::string& table, const std::string& keyField);
  // The field that tells rows apart, so that refreshRow reads one row again instead of all; a
  // read-only dataset needs no base table for that.
  void setKeyField(const std::string& keyField) { keyField_ = keyField; }
  // A field whose value the calc-fields handler computes for each row.
  void addCalculatedField(const std::string& name);

  void open();
  void close();
  bool active() const { return state_ != State::Inactive; }
  // Runs the query again and returns to the row with the current key (or the first row).
  void requery();
  // Reads the row with the key again after it was changed by a statement of its own (its place in
  // the query unchanged); runs the whole query again when the row cannot be read alone.
  void refreshRow(const Value& key);
  // Takes over the row with the key from another dataset that runs the same query with the same
  // parameters, instead of reading it again: for a row the other dataset has just posted and read
  // back. The row is found by its key, hidden by the other dataset's filter or not, so a post that
  // moved the other dataset to another row cannot hand that row over. False (nothing changed)
  // when that cannot be done or either dataset has no row with the key.
  bool takeRow(const Dataset& from, const Value& key);

  // Navigation over the rows the filter accepts.
  void first();
  void next();
  void prior();
  void last();
  bool eof() const;
  bool bof() const { return bof_; }
  int recordCount() const { return static_cast<int>(visible_.size()); }
  int recNo() const { return cursor_; }  // 0-based; -1 when empty
  void moveTo(int recNo);
  // Moves to the first row whose field equals value (text comparison, optionally case-insensitive).
  bool locate(const std::string& field, const Value& value, bool caseInsensitive = false);

  // Field access on the current row (or the edit buffer while editing).
  bool hasField(const std::string& name) const;
  // The field's place in fieldNames() (found in any spelling), -1 when there is none.
  int fieldPlace(const std::string& name) const { return fieldIndex(name); }
  const std::vector<std::string>& fieldNames() const { return names_; }
  // The place of the first field whose name equals that of the field at `field`, ignoring case
  // (`field` itself unless an earlier field has the name).
  int firstFieldNamedAs(int field) const { return firstSameName_.at(static_cast<size_t>(field)); }
  const Value& value(const std::string& name) const;
  // The field at a place of fieldNames(), for loops over many rows that know their columns' places.
  const Value& valueAt(int field) const;
  std::string asString(const std::string& name) const { return value(name).asString(); }
  long long asInt(const std::string& name, long long fallback = 0) const { return value(name).asInt(fallback); }
  bool isNull(const std::string& name) const { return value(name).isNull(); }
  // Tells apart the readings of the current row: unique in the process and renewed whenever the
  // row is read from the file again, so whoever derived something from a row may keep it while
  // the stamp stays the same.
  std::uint64_t rowStamp() const;
  // Needs Edit or Insert state (or a calc-fields handler for calculated fields); fires the
  // field's change handler afterwards. Throws std::logic_error for read-only or unknown fields.
  void setValue(const std::string& name, const Value& value);
  void setReadOnly(const std::string& name, bool readOnly);
  bool isReadOnly(const std::string& name) const;
  // True when the field comes from the base table (and so is written by Post).
  bool isBaseField(const std::string& name) const;
  // True when the field was set since the row entered edit or insert state.
  bool isModified(const std::string& name) const;
  // True in insert state, and in edit state when some field now holds another value than when
  // the edit began (setting a field to the value it had is no change).
  bool hasChanges() const;

  State state() const { return state_; }
  // Whether the last completed post inserted a new row (for the after-post handler).
  bool lastPostInserted() const { return lastPostInserted_; }
  // Whether the last completed post read its row back alone (the other rows were not re-read).
  bool lastPostReadAlone() const { return lastPostReadAlone_; }
  void edit();
  void insert();
  // Runs before-post (which may throw PostAborted), writes, requeries, runs after-post.
  void post();
  void cancel();

  // Events bound by the data module.
  std::function<void(Dataset&)> beforePost;
  std::function<void(Dataset&)> afterPost;
  std::function<void(Dataset&)> afterEdit;
  std::function<void(Dataset&)> onNewRecord;
  std::function<void(Dataset&)> onCalcFields;
  std::function<bool(const Dataset&)> onFilterRecord;
  // May be bound before the dataset is opened.
  void setFieldChangeHandler(const std::string& field, std::function<void(Dataset&)> handler);
  // Re-applies the filter (after the filter's inputs changed).
  void refilter();

  Connection& connection() { return connection_; }

 private:
  int fieldIndex(const std::string& name) const;  // -1 when unknown
  int requireField(const std::string& name) const;
  void loadRows();
  void computeCalcFields(std::vector<Value>& row);
  void applyFilter(const Value& keepKey);
  const std::vector<Value>& currentRow() const;

  Connection& connection_;
  std::string sql_;
  std::map<std::string, Value> params_;
  std::string baseTable_;
  std::string keyField_;
  std::vector<std::string> calcFields_;

  void finalizeStatement();
  // Binds the named parameters of a statement of the query, the last one to lastValue when given.
  void bindParams(Statement& stmt, const Value* lastValue) const;
  // Reads the row with the key again in place; false when that cannot be done.
  bool reloadRow(const Value& key);
  // Puts values in the place of the row whose key field holds the key, with a new stamp.
  bool replaceRow(int keyIndex, const Value& key, std::vector<Value> values);
  // Whether a column of these decides which rows the query yields or their order.
  bool writesSelection(const std::vector<int>& columns) const;

  // The prepared statements are kept between runs of the same query, since a click re-runs the
  // student's rows several times.
  // Keyed by: sql_ on the connection handle stmtDb_. Invalidated by: setSql, close, and a
  // handle that differs from stmtDb_ (the connection was opened again).
  Statement stmt_;
  Statement rowStmt_;  // the query narrowed to one key
  sqlite3* stmtDb_ = nullptr;
  std::vector<std::string> names_;
  std::unordered_map<std::string, int> exactIndex_;  // field name as the query spells it
  std::unordered_map<std::string, int> lowerIndex_;  // lower-case, for any other spelling
  std::vector<int> firstSameName_;                   // see firstFieldNamedAs
  std::vector<bool> baseField_;
  std::vector<bool> readOnly_;
  std::vector<std::vector<Value>> rows_;
  // Row stamps, one per row of rows_ (see rowStamp).
  // Keyed by: the row's place in rows_.
  // Invalidated by: every reading of the row (loadRows renews all, reloadRow/takeRow the row's).
  std::vector<std::uint64_t> stamps_;
  std::vector<int> visible_;
  int cursor_ = -1;
  bool eof_ = true;
  bool bof_ = true;

  State state_ = State::Inactive;
  std::vector<Value> buffer_;
  std::vector<Value> original_;
  std::vector<bool> modified_;
  // The row a filter or calc-fields handler is looking at.
  std::vector<Value>* probe_ = nullptr;
  bool inCalc_ = false;
  bool lastPostInserted_ = false;
  bool lastPostReadAlone_ = false;
  std::map<std::string, std::function<void(Dataset&)>> changeHandlers_;  // by lower-case field name
};

// Whether the query yields at least one row. Opening probes with it before a normalising
// statement, so a file that needs nothing is not written (and a read-only file can be opened).
bool AnyRow(Connection& connection, const std::string& sql);

}  // namespace kesta
