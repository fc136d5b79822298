/*
 * Turns files and layer data saved by Tiled into JSON and tile IDs. A file is read whole, its
 * first visible character decides between the XML and the JSON parser, and the XML branch rebuilds
 * by hand the JSON shape that the other branch gets from its parser. Layer data goes from base64
 * through an optional unpacker to 32-bit IDs, with the expected tile count capping the output.
 * Failures are thrown as Error with a phrase that lacks its subject, so a caller can put the file
 * or layer name in front. Templates keeps what it has parsed, so placing the same template again
 * costs no second read.
 */
#include "tools/builder/Tiled.h"

#include <zlib.h>
#include <zstd.h>
#include <zstd_errors.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include <pugixml.hpp>

namespace fs = std::filesystem;

namespace tools::tiled {

namespace {

// Binary mode hands the parsers the bytes as stored, so the offset in an XML error counts bytes of
// the file itself.
std::string fileText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw Error("cannot be read");
  std::ostringstream buf;
  buf << in.rdbuf();
  return buf.str();
}

// Empty or blank text counts as not XML and so goes to the JSON parser, which reports it.
bool looksLikeXml(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  return first != std::string::npos && text[first] == '<';
}

// Collects 6 bits per character and emits a byte once 8 are held. "TWE=" brings 18 bits: 0x4D and
// 0x61 come out, and the last 2 bits are padding and are dropped. Whitespace is skipped because
// the text may be indented or wrapped; other foreign characters are refused.
std::vector<std::uint8_t> base64(const std::string& text) {
  std::vector<std::uint8_t> out;
  out.reserve(text.size() / 4 * 3);
  std::uint32_t bits = 0;
  int held = 0;
  bool ended = false;
  for (char c : text) {
    int v;
    if (c >= 'A' && c <= 'Z') v = c - 'A';
    else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
    else if (c >= '0' && c <= '9') v = c - '0' + 52;
    else if (c == '+') v = 62;
    else if (c == '/') v = 63;
    else if (c == '=') {
      ended = true;
      continue;
    } else if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
      continue;
    } else {
      throw Error("holds base64 data with the character '" + std::string(1, c) + "'");
    }
    // Only padding and whitespace may follow the first '='.
    if (ended) throw Error("holds base64 data that goes on after its end");
    // Old bits shift out at the top of the word without harm: at most 12 of the low bits are still
    // needed at this point.
    bits = (bits << 6) | static_cast<std::uint32_t>(v);
    held += 6;
    if (held >= 8) {
      held -= 8;
      out.push_back(static_cast<std::uint8_t>(bits >> held));
    }
  }
  return out;
}

// Unpacks a zlib or gzip stream into at most `limit` bytes; more is refused.
std::vector<std::uint8_t> inflateData(const std::vector<std::uint8_t>& packed, std::size_t limit, bool gzip) {
  z_stream z{};
  // Window bits of 15 accept the largest zlib window; adding 16 makes zlib expect a gzip header
  // instead of a zlib one.
  if (inflateInit2(&z, gzip ? 15 + 16 : 15) != Z_OK) throw Error("cannot be unpacked: zlib does not start");
  // The spare byte makes an oversized stream visible: for 100 tiles the limit is 400, and a count
  // of 401 proves there was more.
  std::vector<std::uint8_t> out(limit + 1);
  z.next_in = const_cast<Bytef*>(packed.data());
  z.avail_in = static_cast<uInt>(packed.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  // One call is enough because all the input is present and the output has a fixed cap.
  // Z_STREAM_END comes back only if the stream finished within it.
  const int rc = inflate(&z, Z_FINISH);
  // Message and count are taken before inflateEnd lets go of the stream's state.
  const std::string message = z.msg ? z.msg : "";
  const std::size_t got = z.total_out;
  inflateEnd(&z);
  // Tested before rc, since a full output buffer also stops short of Z_STREAM_END and would
  // otherwise be reported as data that ends early.
  if (got > limit) throw Error("unpacks to more than " + std::to_string(limit / 4) + " tiles");
  if (rc != Z_STREAM_END)
    throw Error(std::string("cannot be unpacked (") + (gzip ? "gzip" : "zlib") + ": " +
                (message.empty() ? "the data ends early" : message) + ")");
  out.resize(got);
  return out;
}

// Same contract as inflateData: at most `limit` bytes, with one spare byte to notice an excess.
std::vector<std::uint8_t> unzstd(const std::vector<std::uint8_t>& packed, std::size_t limit) {
  std::vector<std::uint8_t> out(limit + 1);
  const std::size_t got = ZSTD_decompress(out.data(), out.size(), packed.data(), packed.size());
  if (ZSTD_isError(got)) {
    // Raised when the content does not fit even with the spare byte; content of exactly limit + 1
    // bytes does fit and is caught by the size test further down.
    if (ZSTD_getErrorCode(got) == ZSTD_error_dstSize_tooSmall)
      throw Error("unpacks to more than " + std::to_string(limit / 4) + " tiles");
    throw Error(std::string("cannot be unpacked (zstd: ") + ZSTD_getErrorName(got) + ")");
  }
  if (got > limit) throw Error("unpacks to more than " + std::to_string(limit / 4) + " tiles");
  out.resize(got);
  return out;
}

// A number as Tiled's JSON writes it: whole numbers as integers.
Json number(const std::string& text, const std::string& what) {
  std::size_t used = 0;
  double v = 0;
  try {
    // stod stops at the first character it can't use, so "12px" gives used = 2 against a size of 4
    // and is refused. Text without a number and values out of range throw, and the handler maps
    // both to used = 0.
    v = std::stod(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used == 0 || used != text.size() || !std::isfinite(v)) throw Error(what + " \"" + text + "\" is not a number");
  // Below 9e15, just under 2^53, a double holds whole numbers exactly, so the conversion loses
  // nothing: "32.0" becomes 32, while "0.5" stays a double.
  if (std::floor(v) == v && std::fabs(v) < 9e15) return static_cast<std::int64_t>(v);
  return v;
}

// Relies on number() returning an integer for whole values: "3.0" passes as 3, "2.5" is refused,
// and so is a whole value too large for number() to convert.
Json wholeNumber(const std::string& text, const std::string& what) {
  Json v = number(text, what);
  if (!v.is_number_integer()) throw Error(what + " \"" + text + "\" is not a whole number");
  return v;
}

// Declared ahead because a class property holds a property list of its own, so the two functions
// call each other.
Json xmlProperties(const pugi::xml_node& list, const std::string& where);

// One <property>, typed as Tiled's JSON form types it.
Json xmlProperty(const pugi::xml_node& p, const std::string& where) {
  const std::string name = p.attribute("name").as_string();
  const std::string type = p.attribute("type") ? p.attribute("type").as_string() : "string";
  const std::string what = where + "property \"" + name + "\"";
  Json out{{"name", name}, {"type", type}};
  if (p.attribute("propertytype")) out["propertytype"] = p.attribute("propertytype").as_string();
  // A text with line breaks may be stored as the element's content instead of in the attribute.
  const std::string text = p.attribute("value") ? p.attribute("value").as_string() : p.text().as_string();
  if (type == "int" || type == "object") {
    out["value"] = wholeNumber(text, what);
  } else if (type == "float") {
    out["value"] = number(text, what);
  } else if (type == "bool") {
    if (text != "true" && text != "false") throw Error(what + " \"" + text + "\" is not true or false");
    out["value"] = text == "true";
  } else if (type == "class") {
    // Members collapse to name and value, and their own types are dropped. If a name occurs twice,
    // the later value wins.
    Json members = Json::object();
    for (const Json& m : xmlProperties(p.child("properties"), where)) members[m["name"].get<std::string>()] = m["value"];
    out["value"] = members;
  } else {
    out["value"] = text;
  }
  return out;
}

// A null node has no children, so a class property without a list gives an empty array.
Json xmlProperties(const pugi::xml_node& list, const std::string& where) {
  Json out = Json::array();
  for (const pugi::xml_node& p : list.children("property")) out.push_back(xmlProperty(p, where));
  return out;
}

// load_buffer works on its own copy, so the text may go away. Nodes are only handles into the
// document, which callers must keep alive while they use them.
pugi::xml_document parseXml(const std::string& text) {
  pugi::xml_document doc;
  const pugi::xml_parse_result r = doc.load_buffer(text.data(), text.size());
  if (!r)
    throw Error(std::string("is not valid XML: ") + r.description() + " at offset " + std::to_string(r.offset));
  return doc;
}

// Splits at whitespace, then at the first comma: "0,0 16,8" gives two points. A third number, as
// in "1,2,3", leaves "2,3" for number(), which refuses it. Empty text gives an empty array.
Json points(const std::string& text, const std::string& what) {
  Json out = Json::array();
  std::istringstream in(text);
  std::string pair;
  while (in >> pair) {
    const auto comma = pair.find(',');
    if (comma == std::string::npos) throw Error(what + " holds \"" + pair + "\", which is not x,y");
    out.push_back(Json{{"x", number(pair.substr(0, comma), what)}, {"y", number(pair.substr(comma + 1), what)}});
  }
  return out;
}

// A template's <object> in the shape of a map's JSON object.
Json xmlObject(const pugi::xml_node& o) {
  // Attributes arrive as text, so the numeric ones are converted by key; keys not named here pass
  // through as strings.
  Json out = Json::object();
  for (const pugi::xml_attribute& a : o.attributes()) {
    const std::string key = a.name();
    const std::string what = "the object's \"" + key + "\"";
    if (key == "id" || key == "gid") out[key] = wholeNumber(a.as_string(), what);
    else if (key == "x" || key == "y" || key == "width" || key == "height" || key == "rotation")
      out[key] = number(a.as_string(), what);
    else if (key == "visible") out[key] = std::string(a.as_string()) != "0";
    else if (key == "class") out["type"] = a.as_string();  // the name Tiled 1.9 used for the type
    else out[key] = a.as_string();
  }
  // In XML a shape is a child element, in JSON a flag or a list on the object itself.
  if (o.child("ellipse")) out["ellipse"] = true;
  if (o.child("point")) out["point"] = true;
  if (auto p = o.child("polygon")) out["polygon"] = points(p.attribute("points").as_string(), "its polygon");
  if (auto p = o.child("polyline")) out["polyline"] = points(p.attribute("points").as_string(), "its polyline");
  if (auto t = o.child("text")) out["text"] = Json{{"text", t.text().as_string()}};
  if (auto props = o.child("properties")) out["properties"] = xmlProperties(props, "");
  return out;
}

}  // namespace

std::vector<std::uint32_t> layerGids(const Json& layer, std::size_t count) {
  const auto data = layer.find("data");
  if (data == layer.end()) throw Error("has no tile data");
  // Without an "encoding" field the data is taken to be a plain list.
  const std::string encoding = layer.value("encoding", std::string("csv"));
  std::vector<std::uint32_t> gids;
  if (encoding == "csv") {
    if (!data->is_array()) throw Error("has tile data that is not a list");
    if (data->size() > count)
      throw Error("holds " + std::to_string(data->size()) + " tiles, not " + std::to_string(count));
    for (const Json& g : *data) {
      // Checked as 64-bit before narrowing, so an ID is never cut off. The full unsigned 32-bit
      // range is allowed, including values with the top bit set.
      if (!g.is_number_integer() || g.get<std::int64_t>() < 0 || g.get<std::int64_t>() > 0xFFFFFFFFll)
        throw Error("holds the tile ID " + g.dump() + ", which is not a tile ID");
      gids.push_back(g.get<std::uint32_t>());
    }
    return gids;
  }
  if (encoding != "base64") throw Error("has the layer format \"" + encoding + "\", which is neither csv nor base64");
  if (!data->is_string()) throw Error("has base64 tile data that is not a text");
  const std::vector<std::uint8_t> stored = base64(data->get<std::string>());
  const std::string compression = layer.value("compression", std::string());
  // A stored tile takes 4 bytes.
  const std::size_t limit = count * 4;
  std::vector<std::uint8_t> bytes;
  if (compression.empty()) bytes = stored;
  else if (compression == "zlib") bytes = inflateData(stored, limit, false);
  else if (compression == "gzip") bytes = inflateData(stored, limit, true);
  else if (compression == "zstd") bytes = unzstd(stored, limit);
  else throw Error("has the compression \"" + compression + "\", which is not zlib, gzip or zstd");
  if (bytes.size() % 4 != 0) throw Error("holds " + std::to_string(bytes.size()) + " bytes of tiles, not whole tiles");
  // Matters for uncompressed data; the unpackers have already refused anything above the limit.
  if (bytes.size() > limit)
    throw Error("holds " + std::to_string(bytes.size() / 4) + " tiles, not " + std::to_string(count));
  gids.reserve(bytes.size() / 4);
  // Tile IDs are little-endian whatever the host: the bytes 2A 01 00 00 give 0x12A, which is 298.
  for (std::size_t i = 0; i < bytes.size(); i += 4)
    gids.push_back(static_cast<std::uint32_t>(bytes[i]) | static_cast<std::uint32_t>(bytes[i + 1]) << 8 |
                   static_cast<std::uint32_t>(bytes[i + 2]) << 16 | static_cast<std::uint32_t>(bytes[i + 3]) << 24);
  return gids;
}

// A JSON tileset is returned whole, while an XML one yields only its type, name and properties. A
// caller that needs another field from .tsx files must add it here.
Json readTileset(const fs::path& file) {
  const std::string text = fileText(file);
  if (!looksLikeXml(text)) {
    try {
      return Json::parse(text);
    } catch (const Json::parse_error& e) {
      throw Error(std::string("is not valid JSON: ") + e.what());
    }
  }
  const pugi::xml_document doc = parseXml(text);
  const pugi::xml_node set = doc.child("tileset");
  if (!set) throw Error("is XML without a <tileset>");
  Json out{{"type", "tileset"}, {"name", set.attribute("name").as_string()}};
  if (auto props = set.child("properties")) out["properties"] = xmlProperties(props, "");
  return out;
}

// The returned reference stays valid while further templates load, because a std::map does not
// move its entries. An entry is added only after parsing succeeds, so a failed template is tried
// again on the next call.
const Json& Templates::load(const std::string& name) {
  if (auto it = loaded_.find(name); it != loaded_.end()) return it->second;
  const std::string text = fileText(folder_ / name);
  Json object;
  if (looksLikeXml(text)) {
    const pugi::xml_document doc = parseXml(text);
    const pugi::xml_node o = doc.child("template").child("object");
    if (!o) throw Error("is XML without a <template> holding an <object>");
    object = xmlObject(o);
  } else {
    Json t;
    try {
      t = Json::parse(text);
    } catch (const Json::parse_error& e) {
      throw Error(std::string("is not valid JSON: ") + e.what());
    }
    if (!t.is_object() || !t.contains("object") || !t["object"].is_object()) throw Error("holds no object");
    object = t["object"];
  }
  return loaded_.emplace(name, std::move(object)).first->second;
}

Json Templates::resolve(const Json& object) {
  const auto ref = object.find("template");
  if (ref == object.end()) return object;
  if (!ref->is_string()) throw Error("names a template that is not a file name");
  const std::string name = ref->get<std::string>();
  Json out;
  try {
    // A copy, so the changes below leave the stored template as it was.
    out = load(name);
  } catch (const Error& e) {
    // Joins two phrases into one: "takes its template a.tx, which cannot be read".
    throw Error("takes its template " + name + ", which " + e.what());
  }
  // The template's id belongs to the template file; the placed object brings its own in the loop
  // below.
  out.erase("id");
  // Fields are replaced whole: a template 16 wide and 8 high, placed with width 32, comes out 32
  // by 8. Properties are held back because replacing their list would lose those the object
  // doesn't repeat.
  for (auto it = object.begin(); it != object.end(); ++it) {
    if (it.key() == "template" || it.key() == "properties") continue;
    out[it.key()] = it.value();
  }
  // Properties merge by name: the object's own replace the template's.
  const auto own = object.find("properties");
  if (own != object.end() && own->is_array()) {
    Json merged = out.contains("properties") && out["properties"].is_array() ? out["properties"] : Json::array();
    for (const Json& p : *own) {
      const std::string pname = p.is_object() ? p.value("name", std::string()) : std::string();
      auto same = std::find_if(merged.begin(), merged.end(),
                               [&](const Json& q) { return q.is_object() && q.value("name", std::string()) == pname; });
      // A replaced property keeps the template's position, and new ones go to the end.
      if (same != merged.end()) *same = p;
      else merged.push_back(p);
    }
    out["properties"] = merged;
  }
  return out;
}

}  // namespace tools::tiled
