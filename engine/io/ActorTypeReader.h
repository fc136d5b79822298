#pragma once
// Builds actor types with their body definitions and attached behaviours.
#include "engine/io/AbstractReader.h"

namespace kettrin::io {

class ActorTypeReader : public AbstractReader {
 public:
  bool accepts(std::string_view type) const override;
  std::shared_ptr<models::Resource> read(const mbs::MbsDynamic& record) override;
};

}  // namespace kettrin::io
