/*
 * Registers accepts and read so that a reader can be called by name with script values.
 */
#include "engine/io/AbstractReader.h"

#include <string>

#include "engine/io/RecordValue.h"
#include "engine/models/Resource.h"

namespace kettrin::io {

KETTRIN_REGISTER(AbstractReader, "com.kettrin.io.AbstractReader", ::platform::NoBase) {
  c.method("accepts", [](AbstractReader& r, std::span<const platform::Value> args) {
    return platform::Value(r.accepts(args.empty() ? std::string() : platform::ValueConvert<std::string>::from(args[0])));
  });
  c.method("read", [](AbstractReader& r, std::span<const platform::Value> args) {
    const RecordValue* record = args.empty() ? nullptr : args[0].as<RecordValue>();
    // Asks accepts() first, since read() expects a record of the accepted type. A missing argument
    // to accepts counts as an empty type name.
    if (!record || !r.accepts(record->typeName())) return platform::Value();
    return platform::Value(r.read(record->record()));
  });
}

}  // namespace kettrin::io
