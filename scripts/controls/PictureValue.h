#pragma once
// A picture carried in a value: pictures have no value form of their own, so the controls menu
// hands a window image to the resize block, and gets the result back, as a handle to one of
// these. The holder lives as long as its owner keeps it; a value that outlives it reads as null.
#include <memory>

#include "engine/behavior/Script.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/Value.h"

namespace scripts::controls {

class PictureValue : public platform::Object {
 public:
  explicit PictureValue(kettrin::behavior::Script::Picture p) : picture(std::move(p)) {}
  kettrin::behavior::Script::Picture picture;

  // The picture a value refers to; null for any other value.
  static kettrin::behavior::Script::Picture of(const platform::Value& v) {
    if (!v.isObject()) return nullptr;
    auto* holder = dynamic_cast<PictureValue*>(v.object());
    return holder != nullptr ? holder->picture : nullptr;
  }
};

}  // namespace scripts::controls
