/*
 * Converts stored attribute values and snippets into script values and behaviour instances.
 * readBehaviors goes through the enabled snippets, readBehaviorProperties through the attributes
 * of each, and convert picks the conversion from the attribute's declared type. Lists and maps can
 * hold one another, so toValue, readList and readMap call each other down to the plain values.
 */
#include "engine/io/AttributeValues.h"

#include <string>

#include "engine/io/mbs/snippet/MbsAttribute.h"
#include "engine/io/mbs/snippet/MbsAttributeDef.h"
#include "engine/io/mbs/snippet/MbsMapElement.h"
#include "engine/io/mbs/snippet/MbsSnippet.h"
#include "mbs/core/MbsBoolList.h"
#include "mbs/core/MbsDynamicList.h"
#include "mbs/core/MbsFloatList.h"
#include "mbs/core/MbsIntList.h"
#include "mbs/core/MbsList.h"
#include "mbs/core/MbsStringList.h"

namespace kettrin::io {

using platform::Value;
using platform::ValueList;
using platform::ValueMap;
using namespace kettrin::io::mbs;

namespace {

// Walks a primitive list from its first element into a script list.
template <class L, class Read>
Value primitives(L& list, Read read) {
  // Setting the list's own address again rewinds it, so a list that was already read gives its
  // elements from the start.
  list.setAddress(list.getAddress());
  auto out = std::make_shared<ValueList>();
  out->reserve(static_cast<std::size_t>(list.length()));
  for (int32_t i = 0; i < list.length(); ++i) out->push_back(read(list));
  return Value(out);
}

}  // namespace

// Goes by the kind of value actually stored, not by a declared type. None becomes a null value,
// and so does anything that no test matches.
Value AttributeValues::toValue(const MbsDynamic& v) {
  if (v.isNone()) return Value();
  if (v.isBool()) return Value(v.asBool());
  if (v.isInt()) return Value(v.asInt());
  if (v.isFloat()) return Value(v.asFloat());
  if (v.isString()) return Value(v.asString());
  if (auto d = v.as<MbsDynamicList>()) {
    d->setAddress(d->getAddress());
    auto out = std::make_shared<ValueList>();
    for (int32_t i = 0, n = d->length(); i < n; ++i) out->push_back(toValue(d->readObject()));
    return Value(out);
  }
  if (auto l = v.as<MbsIntList>()) return primitives(*l, [](MbsIntList& x) { return Value(x.readInt()); });
  if (auto l = v.as<MbsFloatList>()) return primitives(*l, [](MbsFloatList& x) { return Value(x.readFloat()); });
  if (auto l = v.as<MbsBoolList>()) return primitives(*l, [](MbsBoolList& x) { return Value(x.readBool()); });
  if (auto l = v.as<MbsStringList>()) return primitives(*l, [](MbsStringList& x) { return Value(x.readString()); });
  // Comes after the typed lists; readMap itself gives null when the elements are not map elements.
  if (auto l = v.as<MbsList>()) return readMap(l.get());
  // A record view has no script form.
  return Value();
}

Value AttributeValues::readList(MbsDynamicList* list) {
  // A missing list gives a null value, while an empty one gives an empty script list.
  if (!list) return Value();
  list->setAddress(list->getAddress());
  auto out = std::make_shared<ValueList>();
  const int32_t n = list->length();
  out->reserve(static_cast<std::size_t>(n));
  for (int32_t i = 0; i < n; ++i) out->push_back(toValue(list->readObject()));
  return Value(out);
}

Value AttributeValues::readMap(MbsList* list) {
  if (!list) return Value();
  // Only a list of map elements is a map; the element view of any other list is not one.
  if (list->getType() != MbsMapElement::descriptor()) return Value();
  list->setAddress(list->getAddress());
  auto out = std::make_shared<ValueMap>();
  const int32_t n = list->length();
  for (int32_t i = 0; i < n; ++i) {
    // The cast relies on the descriptor check above, which has made sure that the elements are map
    // elements.
    auto& element = static_cast<MbsMapElement&>(list->getNextObject());
    std::string key(element.getKey());
    MbsDynamic value = element.getValue();
    // Nested lists and maps are converted in full before the loop asks for the next element.
    if (auto d = value.as<MbsDynamicList>()) {
      out->set(key, readList(d.get()));
    } else if (auto m = value.as<MbsList>()) {
      out->set(key, readMap(m.get()));
    } else {
      out->set(key, toValue(value));
    }
  }
  return Value(out);
}

Value AttributeValues::convert(std::string_view type, const MbsDynamic& value) {
  // Only "list" and "map" force a shape, and a stored value of another shape then gives null. For
  // any other type name the stored value decides, so a type of "int" over a stored float still
  // gives a float.
  if (type == "list") {
    auto d = value.as<MbsDynamicList>();
    return d ? readList(d.get()) : Value();
  }
  if (type == "map") {
    auto m = value.as<MbsList>();
    return m ? readMap(m.get()) : Value();
  }
  return toValue(value);
}

Value AttributeValues::readAttribute(std::string_view type, MbsAttribute& record) {
  return convert(type, record.getValue());
}

Value AttributeValues::readAttributeDef(std::string_view type, MbsAttributeDef& record) {
  return convert(type, record.getDefaultValue());
}

// Keys are the attribute ids as decimal text, so id 12 is found under "12".
ValueMap AttributeValues::readBehaviorProperties(MbsRecordList<MbsAttribute>& list) {
  ValueMap out;
  const int32_t n = list.length();
  for (int32_t i = 0; i < n; ++i) {
    MbsAttribute& a = list.getNextObject();
    const int32_t id = a.getId();
    std::string type(a.getType());
    out.set(std::to_string(id), readAttribute(type, a));
  }
  return out;
}

// The result is never null, even when the list is empty or every snippet is disabled;
// ActorTypeReader adds its event behaviour to it without a check.
std::shared_ptr<BehaviorMap> AttributeValues::readBehaviors(MbsRecordList<MbsSnippet>& list) {
  auto out = std::make_shared<BehaviorMap>();
  const int32_t n = list.length();
  for (int32_t i = 0; i < n; ++i) {
    MbsSnippet& s = list.getNextObject();
    // A disabled snippet leaves no entry at all, and its properties are not read.
    if (!s.getEnabled()) continue;
    const int32_t id = s.getId();
    // The snippet view's own property list is read completely before the next snippet.
    auto values = readBehaviorProperties(s.getProperties());
    out->set(std::to_string(id), std::make_shared<behavior::BehaviorInstance>(id, std::move(values)));
  }
  return out;
}

}  // namespace kettrin::io
