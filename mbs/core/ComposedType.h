#pragma once
// A record type: an optional parent whose fields come first, then its own fields packed in
// declaration order with no alignment. Its instantiator makes a view of the type over a source.
#include <functional>
#include <memory>
#include <vector>

#include "mbs/core/MbsField.h"
#include "mbs/core/MbsType.h"

namespace kettrin::io::mbs {

class MbsList;

class ComposedType : public MbsType {
 public:
  using Instantiator = std::function<std::shared_ptr<MbsObject>(const std::shared_ptr<MbsIO>&)>;

  explicit ComposedType(std::string name) : MbsType(std::move(name), 0) {}

  // Sets the parent; the fields declared next are placed after the parent's.
  void inherit(const ComposedType* parent);
  // Appends a field at the current size and grows the size by the field type's size.
  MbsField* createField(std::string name, const MbsType* type);

  const ComposedType* getParent() const { return parent_; }
  // This type's own fields in declaration order; the parent's are not repeated.
  const std::vector<std::unique_ptr<MbsField>>& getFields() const { return fields_; }

  void setInstantiator(Instantiator f) { instantiator_ = std::move(f); }
  std::shared_ptr<MbsObject> createInstance(const std::shared_ptr<MbsIO>& data) const override;
  // A record list over `data` whose one element view is createInstance(data).
  std::shared_ptr<MbsList> createList(const std::shared_ptr<MbsIO>& data) const;

 protected:
  // For types rebuilt from a file, whose size is stored rather than summed.
  void setStoredSize(std::int32_t size) { size_ = size; }
  void addField(std::unique_ptr<MbsField> field) { fields_.push_back(std::move(field)); }
  void setParent(const ComposedType* parent) { parent_ = parent; }

 private:
  const ComposedType* parent_ = nullptr;
  std::vector<std::unique_ptr<MbsField>> fields_;
  Instantiator instantiator_;
};

}  // namespace kettrin::io::mbs
