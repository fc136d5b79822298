#pragma once
// The forms in which Tiled saves what a map refers to, turned into the JSON shapes the map
// reader reads: tile layer data in base64 (plain, zlib, gzip or zstd), tilesets in XML (.tsx)
// or JSON, and objects placed from templates (.tx in XML, .tj in JSON).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace tools::tiled {

using Json = nlohmann::ordered_json;

// What is wrong, worded to follow the name of the thing it is about.
struct Error : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The tile IDs of a tile layer as stored in its "data": a list, or base64 text (by the layer's
// "encoding" and "compression"). A layer that unpacks to more than `count` tiles is refused;
// fewer are returned as they are, for the caller to report.
std::vector<std::uint32_t> layerGids(const Json& layer, std::size_t count);

// A tileset file (XML or JSON, told apart by its content) as Tiled's JSON form of it.
Json readTileset(const std::filesystem::path& file);

// Objects as placed: an object that names a template takes the template's fields and
// properties where it gives none of its own. Templates are read once per reader.
class Templates {
 public:
  explicit Templates(std::filesystem::path mapFolder) : folder_(std::move(mapFolder)) {}
  Json resolve(const Json& object);

 private:
  const Json& load(const std::string& name);
  std::filesystem::path folder_;
  std::map<std::string, Json> loaded_;
};

}  // namespace tools::tiled
