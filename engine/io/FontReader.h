#pragma once
// Builds fonts from MbsFont records (never the default font).
#include "engine/io/AbstractReader.h"

namespace kettrin::io {

class FontReader : public AbstractReader {
 public:
  bool accepts(std::string_view type) const override;
  std::shared_ptr<models::Resource> read(const mbs::MbsDynamic& record) override;
};

}  // namespace kettrin::io
