#pragma once
#include <string>

#include "storage/Dataset.h"
#include "storage/Value.h"

namespace kesta {

// Field access to one subject row of the student with its subject's looked-up values, whether
// the row is the current row of a dataset or a row held in memory. The offer, cascade and
// cell-state rules read and write rows only through this, so the grid and a search over plans
// in memory share one copy of them.
class RowView {
 public:
  virtual ~RowView() = default;
  // The field's value; unknown fields throw std::logic_error.
  virtual const Value& value(const std::string& name) const = 0;
  virtual bool hasField(const std::string& name) const = 0;
  std::string asString(const std::string& name) const { return value(name).asString(); }
  long long asInt(const std::string& name, long long fallback = 0) const { return value(name).asInt(fallback); }
  bool isNull(const std::string& name) const { return value(name).isNull(); }
};

// A row that can be changed; setting a field runs whatever the field's owner runs on a change.
class RowEdit : public RowView {
 public:
  virtual void setValue(const std::string& name, const Value& value) = 0;
};

// The current row of a dataset (its edit buffer while editing).
class DatasetView : public RowView {
 public:
  explicit DatasetView(const Dataset& d) : d_(d) {}
  const Value& value(const std::string& name) const override { return d_.value(name); }
  bool hasField(const std::string& name) const override { return d_.hasField(name); }

 private:
  const Dataset& d_;
};

// The current row of a dataset in edit state; setValue fires the dataset's change handlers.
class DatasetEdit : public RowEdit {
 public:
  explicit DatasetEdit(Dataset& d) : d_(d) {}
  const Value& value(const std::string& name) const override { return d_.value(name); }
  bool hasField(const std::string& name) const override { return d_.hasField(name); }
  void setValue(const std::string& name, const Value& v) override { d_.setValue(name, v); }

 private:
  Dataset& d_;
};

}  // namespace kesta
