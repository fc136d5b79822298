/*
 * Converts a stored behaviour definition into a Behavior with a map of its attributes.
 * readBehavior walks the attribute list once and passes each element to readAttribute, which
 * leaves the default value to AttributeValues. The map is keyed by the attribute ID as decimal
 * text, so attribute 12 is found under "12".
 */
#include "engine/io/BehaviorReader.h"

#include <string>

#include "engine/behavior/Attribute.h"
#include "engine/behavior/Behavior.h"
#include "engine/io/AttributeValues.h"
#include "engine/io/mbs/snippet/MbsAttributeDef.h"
#include "engine/io/mbs/snippet/MbsSnippetDef.h"

namespace kettrin::io {

using namespace kettrin::io::mbs;

std::shared_ptr<behavior::Behavior> BehaviorReader::readBehavior(MbsSnippetDef& record) {
  const int32_t id = record.getId();
  std::string name(record.getName());
  std::string classname(record.getClassname());
  // Needed before the loop, since it overrides the stored hidden flag of the attributes.
  const bool attachedEvent = record.getAttachedEvent();
  std::string type(record.getType());
  auto& list = record.getAttributes();
  behavior::AttributeMap attributes;
  for (int32_t i = 0, n = list.length(); i < n; ++i) {
    MbsAttributeDef& element = list.getNextObject();
    const int32_t attrID = element.getId();
    attributes.set(std::to_string(attrID), readAttribute(element, attachedEvent));
  }
  return std::make_shared<behavior::Behavior>(nullptr, nullptr, id, std::move(name), std::move(classname), true, true,
                                              std::move(attributes), std::move(type), attachedEvent);
}

std::shared_ptr<behavior::Attribute> BehaviorReader::readAttribute(MbsAttributeDef& record, bool attachedEvent) {
  const int32_t id = record.getId();
  std::string name(record.getName());
  std::string fullname(record.getFullname());
  const bool hidden = attachedEvent ? true : record.getHidden();
  std::string type(record.getType());
  // Has to run before type is moved into the Attribute below, because the type name selects the
  // conversion of the value.
  platform::Value value = AttributeValues::readAttributeDef(type, record);
  return std::make_shared<behavior::Attribute>(id, std::move(name), std::move(fullname), std::move(value),
                                               std::move(type), platform::Value(), hidden);
}

}  // namespace kettrin::io
