#pragma once
// The data source every view reads and writes through. Addresses are 32-bit byte offsets from the
// start of the file; arithmetic on them wraps at 32 bits, as the format's addresses do.
#include <cstdint>
#include <string>
#include <string_view>

namespace kettrin::io::mbs {

class MbsType;

// base + offset with 32-bit wrap-around (never signed overflow).
constexpr std::int32_t mbsAddress(std::int32_t base, std::int32_t offset) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(offset));
}

class MbsIO {
 public:
  virtual ~MbsIO() = default;

  virtual bool readBool(std::int32_t address) = 0;
  virtual double readFloat(std::int32_t address) = 0;
  virtual std::int32_t readInt(std::int32_t address) = 0;
  // The text stays valid while the data source lives.
  virtual std::string_view readString(std::int32_t address) = 0;
  virtual void writeInt(std::int32_t address, std::int32_t value) = 0;
  virtual void writeBool(std::int32_t address, bool value) = 0;
  virtual void writeFloat(std::int32_t address, double value) = 0;
  virtual void writeString(std::int32_t address, std::string_view value) = 0;
  virtual bool isReader() const = 0;
  virtual bool isWriter() const = 0;
  virtual std::int32_t allocate(std::int32_t size) = 0;
  virtual void writeTypecode(std::int32_t address, const MbsType* type) = 0;
  virtual const MbsType* readTypecode(std::int32_t address) = 0;

  // The name of the file behind the source, for error texts; empty when there is none.
  virtual std::string sourceName() const { return {}; }

  // Called by a list view before it is walked: a source that knows its bytes refuses a block
  // whose elements do not lie inside them, so that no walk is driven by an impossible length.
  virtual void checkListBlock(std::int32_t address, std::int32_t length, std::int32_t elementSize) {
    (void)address;
    (void)length;
    (void)elementSize;
  }
};

}  // namespace kettrin::io::mbs
