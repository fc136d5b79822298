#pragma once
// The data source every view reads and writes through. Addresses are 32-bit byte offsets from the
// start of the file; arithmetic on them wraps at 32 bits, as the format's addresses do.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace kettrin::io::mbs {

class MbsType;

// The big-endian 32-bit value at p, as one load and a byte swap.
inline std::int32_t loadBigEndian(const std::uint8_t* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap32(v);
  return static_cast<std::int32_t>(v);
}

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

  // Single values for views: straight from the bytes when the source holds them in memory and
  // the value lies wholly inside them, through the virtual read otherwise (a writer, or an address
  // at or past the end, which the source answers as it always does).
  std::int32_t getInt(std::int32_t address) {
    const auto a = static_cast<std::uint32_t>(address);
    if (a < directSize_ && directSize_ - a >= 4) {
      return loadBigEndian(directBytes_ + a);
    }
    return readInt(address);
  }
  double getFloat(std::int32_t address) {
    const auto a = static_cast<std::uint32_t>(address);
    if (a < directSize_ && directSize_ - a >= 4)
      return static_cast<double>(std::bit_cast<float>(static_cast<std::uint32_t>(loadBigEndian(directBytes_ + a))));
    return readFloat(address);
  }
  // n values of 4 bytes, `stride` bytes apart from `address`, into out: one range check and a
  // tight loop when they lie in memory, value by value otherwise.
  void getInts(std::int32_t address, std::int32_t stride, std::int32_t n, std::int32_t* out) {
    if (n <= 0) return;
    const auto a = static_cast<std::uint32_t>(address);
    const std::uint64_t span = static_cast<std::uint64_t>(n - 1) * static_cast<std::uint32_t>(stride) + 4;
    if (stride == 4 && a < directSize_ && directSize_ - a >= span) {
      const std::uint8_t* p = directBytes_ + a;
      for (std::int32_t i = 0; i < n; ++i) out[i] = loadBigEndian(p + 4 * static_cast<std::size_t>(i));
      return;
    }
    for (std::int32_t i = 0; i < n; ++i) out[i] = getInt(mbsAddress(address, static_cast<std::int32_t>(static_cast<std::uint32_t>(i) * static_cast<std::uint32_t>(stride))));
  }
  bool getBool(std::int32_t address) {
    const auto a = static_cast<std::uint32_t>(address);
    if (a < directSize_) return directBytes_[a] != 0;
    return readBool(address);
  }

  // The name of the file behind the source, for error texts; empty when there is none.
  virtual std::string sourceName() const { return {}; }

  // Called by a list view before it is walked: a source that knows its bytes refuses a block
  // whose elements do not lie inside them, so that no walk is driven by an impossible length.
  virtual void checkListBlock(std::int32_t address, std::int32_t length, std::int32_t elementSize) {
    (void)address;
    (void)length;
    (void)elementSize;
  }

 protected:
  // The bytes of a source that reads from memory, published for the direct reads above.
  void setDirectBytes(const std::uint8_t* bytes, std::size_t size) {
    directBytes_ = bytes;
    directSize_ = bytes ? size : 0;
  }

 private:
  const std::uint8_t* directBytes_ = nullptr;
  std::size_t directSize_ = 0;
};

}  // namespace kettrin::io::mbs
