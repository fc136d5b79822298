#pragma once
// Builds an ImageBackground, or a ScrollingBackground when it drifts, from an "MbsBackground"
// record of the resource data.
#include <memory>
#include <string_view>

#include "engine/io/AbstractReader.h"

namespace kettrin::io {

class BackgroundReader : public AbstractReader {
  KETTRIN_REFLECTED(BackgroundReader)

 public:
  bool accepts(std::string_view type) const override;
  std::shared_ptr<models::Resource> read(const mbs::MbsDynamic& record) override;
};

}  // namespace kettrin::io
