#pragma once
// Builds a Sound from an "MbsMusic" record of the resource data.
#include <memory>
#include <string_view>

#include "engine/io/AbstractReader.h"

namespace kettrin::io {

class SoundReader : public AbstractReader {
 public:
  bool accepts(std::string_view type) const override;
  std::shared_ptr<models::Resource> read(const mbs::MbsDynamic& record) override;
};

}  // namespace kettrin::io
