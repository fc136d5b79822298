#pragma once
// Turns a behaviour definition record of "behaviors.mbs" into a Behavior definition whose
// attributes carry their default values.
#include <memory>

namespace kettrin::behavior {
class Attribute;
class Behavior;
}  // namespace kettrin::behavior
namespace kettrin::io::mbs {
class MbsAttributeDef;
class MbsSnippetDef;
}  // namespace kettrin::io::mbs

namespace kettrin::io {

class BehaviorReader {
 public:
  static std::shared_ptr<behavior::Behavior> readBehavior(mbs::MbsSnippetDef& record);
  // Every attribute of an event script is hidden.
  static std::shared_ptr<behavior::Attribute> readAttribute(mbs::MbsAttributeDef& record, bool attachedEvent);
};

}  // namespace kettrin::io
