#include "engine/io/AbstractReader.h"

#include <string>

namespace kettrin::io {

KETTRIN_REGISTER(AbstractReader, "com.kettrin.io.AbstractReader", ::platform::NoBase) {
  c.method("accepts", [](AbstractReader& r, std::span<const platform::Value> args) {
    return platform::Value(r.accepts(args.empty() ? std::string() : platform::ValueConvert<std::string>::from(args[0])));
  });
}

}  // namespace kettrin::io
