/*
 * Lets scripts read data records by field name. The two forms of of turn a record view or a
 * decoded value into a script value, and field finds a name in the record's type and decodes what
 * is stored there. They rest on valueAt, listAt and recordAt, which call each other: lists are
 * copied out at once with their nested lists, while a record inside them is boxed and its fields
 * are read when a getter asks.
 */
#include "engine/io/RecordValue.h"

#include "engine/io/mbs/Typedefs.h"
#include "mbs/core/ComposedType.h"
#include "mbs/core/MbsDynamicHelper.h"
#include "mbs/core/MbsError.h"
#include "mbs/core/MbsIntList.h"
#include "mbs/core/MbsTypes.h"

namespace kettrin::io {

using mbs::MbsTypes;
using platform::Value;

namespace {

Value recordAt(const std::shared_ptr<mbs::MbsIO>& data, const mbs::MbsType* type, std::int32_t address) {
  std::shared_ptr<mbs::MbsObject> view = type->createInstance(data);
  view->setAddress(address);
  return Value(std::make_shared<RecordValue>(std::move(view)));
}

// Declared ahead because valueAt and listAt call each other: a list may hold lists.
Value listAt(const std::shared_ptr<mbs::MbsIO>& data, std::int32_t block);

// The value of type `type` stored at `address` (a field or a list element).
Value valueAt(const std::shared_ptr<mbs::MbsIO>& data, const mbs::MbsType* type, std::int32_t address) {
  // Types are told apart by identity, not by name. A type that matches none of these tests is
  // taken for a record whose fields begin at address itself.
  if (type == MbsTypes::BOOLEAN) return Value(data->getBool(address));
  if (type == MbsTypes::INTEGER) return Value(data->getInt(address));
  if (type == MbsTypes::FLOAT) return Value(data->getFloat(address));
  if (type == MbsTypes::STRING) return Value(data->getString(address));
  // The field holds the address of the list block, not the block, so that integer is read first.
  if (type == MbsTypes::LIST) return listAt(data, data->getInt(address));
  if (type == MbsTypes::DYNAMIC) return RecordValue::of(mbs::MbsDynamicHelper::readDynamic(data, address));
  return recordAt(data, type, address);  // an embedded record
}

// The list block at `block` as a list of values; address 0 is the empty list.
Value listAt(const std::shared_ptr<mbs::MbsIO>& data, std::int32_t block) {
  Value out = Value::newList();
  if (block == 0) return out;
  // Any list view reads the block's length and stored element type.
  mbs::MbsIntList head(data);
  head.setAddress(block);
  // Without an element type no element could be decoded, so the list stays empty.
  if (!head.type) return out;
  std::int32_t at = head.elementAddress;
  for (std::int32_t i = 0; i < head.length(); ++i, at = mbs::mbsAddress(at, head.elementSize)) {
    out.list()->push_back(valueAt(data, head.type, at));
  }
  return out;
}

}  // namespace

std::string RecordValue::typeName() const { return view_->getMbsType()->getName(); }

Value RecordValue::of(const mbs::MbsObject* view) {
  if (!view) return Value();
  try {
    return recordAt(view->getSource(), view->getMbsType(), view->getAddress());
  } catch (const mbs::MbsError&) {
    // An error while the view is made or placed reaches the script as null, not as an exception.
    return Value();
  }
}

Value RecordValue::of(const mbs::MbsDynamic& value) {
  const auto& v = value.storage();
  if (auto* b = std::get_if<bool>(&v)) return Value(*b);
  if (auto* i = std::get_if<std::int32_t>(&v)) return Value(*i);
  if (auto* f = std::get_if<double>(&v)) return Value(*f);
  if (auto* s = std::get_if<std::string_view>(&v)) return Value(*s);
  if (auto* l = std::get_if<std::shared_ptr<mbs::MbsListBase>>(&v)) return listAt((*l)->getSource(), (*l)->getAddress());
  if (auto* r = std::get_if<std::shared_ptr<mbs::MbsObject>>(&v)) return of(r->get());
  return Value();
}

Value RecordValue::field(std::string_view name) const {
  // Climbs from the record's own type to its parents, so a field of the same name in the child
  // wins. A type that is not composed ends the loop at once and gives null.
  for (auto* t = dynamic_cast<const mbs::ComposedType*>(view_->getMbsType()); t; t = t->getParent()) {
    for (const auto& f : t->getFields()) {
      if (f->getName() != name) continue;
      try {
        // The field's address counts from the start of the record: a field at 8 in a record at 200
        // is read at 208.
        return valueAt(view_->getSource(), f->getType(), mbs::mbsAddress(view_->getAddress(), f->getAddress()));
      } catch (const mbs::MbsError&) {
        return Value();
      }
    }
  }
  return Value();
}

// The getters of every record type of the data files, each reading its field by name.
#define KETTRIN_RECORD_GETTER(kind, name, Cap, ...) \
  c.method("get" #Cap, [](RecordValue& r, std::span<const Value>) { return r.field(#name); });

// A field listed with name across and Cap Across becomes getAcross and calls field("across"). The
// lookup happens at call time in the record's own type, so one getter serves all record types that
// have such a field.
KETTRIN_REGISTER(RecordValue, "com.kettrin.io.mbs.MbsObject", ::platform::NoBase) {
  c.method("getMbsType", &RecordValue::typeName);
  KMBS_RESOURCE_FIELDS(KETTRIN_RECORD_GETTER)
  KMBS_BACKGROUND_FIELDS(KETTRIN_RECORD_GETTER)
  KMBS_MUSIC_FIELDS(KETTRIN_RECORD_GETTER)
  KMBS_FONT_FIELDS(KETTRIN_RECORD_GETTER)
  KMBS_TILESET_FIELDS(KETTRIN_RECORD_GETTER)
  KMBS_TILE_FIELDS(KETTRIN_RECORD_GETTER)
  KMBS_SPRITE_FIELDS(KETTRIN_RECORD_GETTER)
  KMBS_ANIMATION_FIELDS(KETTRIN_RECORD_GETTER)
  KMBS_ANIM_SHAPE_FIELDS(KETTRIN_RECORD_GETTER)
  KMBS_ACTOR_TYPE_FIELDS(KETTRIN_RECORD_GETTER)
  KMBS_SNIPPET_FIELDS(KETTRIN_RECORD_GETTER)
  KMBS_ATTRIBUTE_FIELDS(KETTRIN_RECORD_GETTER)
  KMBS_POINT_FIELDS(KETTRIN_RECORD_GETTER)
  KMBS_CIRCLE_FIELDS(KETTRIN_RECORD_GETTER)
  KMBS_POLYGON_FIELDS(KETTRIN_RECORD_GETTER)
}

#undef KETTRIN_RECORD_GETTER

}  // namespace kettrin::io
