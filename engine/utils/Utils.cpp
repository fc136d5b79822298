/*
 * Implements the engine's stateless helpers for collections, numbers, geometry and colours next to
 * a set of shared static values such as the clock, volume and camera. Lists and maps arrive as
 * shared pointers, and a null one is treated as empty. Saving goes from a value or map into a
 * local store and then through flushSharedObject, which reports back later. Compiled-in resources
 * are looked up by a flattened path, and plain files go through loadBytes. The registration at the
 * end makes much of this callable by name and fills in default arguments there.
 */
#include "engine/utils/Utils.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <map>

#include "engine/utils/ByNameLimits.h"
#include "engine/utils/IntMath.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/Embedded.h"
#include "platform/runtime/Errors.h"
#include "platform/runtime/Log.h"
#include "platform/system/Clock.h"

namespace kettrin::utils {

using intmath::bits;
using intmath::fromBits;
using intmath::toInt;

// These starting values are repeated in resetStatics, so a static added or changed here needs the
// same treatment there.
int32_t Utils::width = 0;
int32_t Utils::height = 0;
double Utils::elapsed = 0;
double Utils::rate = 1;
double Utils::_time = 0;
double Utils::_updateTime = 0;
double Utils::_renderTime = 0;
double Utils::_gameTime = 0;
double Utils::_flashTime = 0;
int32_t Utils::_seed = 0;
int32_t Utils::_getSeed = 0;
std::optional<platform::Rectangle> Utils::bounds;
platform::Point Utils::camera;
platform::Point Utils::point;
platform::Point Utils::point2;
platform::Rectangle Utils::rect;
platform::Point Utils::zero;
platform::Matrix Utils::matrix;
platform::MapPtr Utils::_bitmap = std::make_shared<platform::ValueMap>();
platform::Stage* Utils::stage = nullptr;
double Utils::_volume = 1;
double Utils::_pan = 0;

bool Utils::contains(const ListPtr& array, const Value& value) {
  if (!array) return false;
  // The test comes before the decrement, so the unsigned index runs from size - 1 down to 0 and an
  // empty list never enters the body.
  for (std::size_t i = array->size(); i-- > 0;) {
    if (platform::sameAs((*array)[i], value)) return true;
  }
  return false;
}

int32_t Utils::indexOf(const ListPtr& array, const Value& value) {
  if (!array) return -1;
  for (std::size_t i = 0; i < array->size(); ++i) {
    if (platform::sameAs((*array)[i], value)) return static_cast<int32_t>(i);
  }
  return -1;
}

void Utils::removeValueFromArray(const ListPtr& array, const Value& value) {
  if (!array) return;
  // Walking backwards means an erase shifts only elements that were already checked. Removing 1
  // from [1, 1, 2] erases index 1, then index 0, and leaves [2]; a forward walk would step over
  // the second 1.
  for (std::size_t i = array->size(); i-- > 0;) {
    if (i < array->size() && platform::sameAs((*array)[i], value)) array->erase(array->begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void Utils::clear(const ListPtr& array) {
  if (array) array->clear();
}

bool Utils::mapContainsValue(const MapPtr& map, const Value& value) {
  if (!map) return false;
  for (const auto& entry : *map) {
    if (platform::sameAs(entry.second, value)) return true;
  }
  return false;
}

// Counts by visiting the entries, so the cost grows with the map.
int32_t Utils::mapCount(const MapPtr& map) {
  if (!map) return 0;
  int32_t n = 0;
  for (const auto& entry : *map) {
    (void)entry;
    ++n;
  }
  return n;
}

ListPtr Utils::mapToList(const MapPtr& map, std::string_view kind) {
  auto out = std::make_shared<platform::ValueList>();
  // A null map still gives a new, empty list, so the caller can iterate over the result without a
  // null test.
  if (!map) return out;
  const bool keys = kind == "keys";
  for (const auto& [key, value] : *map) out->push_back(keys ? Value(key) : value);
  return out;
}

MapPtr Utils::copyMap(const MapPtr& map) {
  auto out = std::make_shared<platform::ValueMap>();
  if (!map) return out;
  for (const auto& [key, value] : *map) out->set(key, value);
  return out;
}

namespace {

// Copies lists and maps; a list or map met twice (shared, or a cycle) becomes one copy.
class Cloner {
 public:
  Value copy(const Value& v) {
    if (v.isList()) {
      // Identity is the address of the underlying list, not its content: two separate lists with
      // equal items become two separate copies.
      const void* id = v.list().get();
      if (auto it = done_.find(id); it != done_.end()) return it->second;
      Value out = Value::newList();
      // The copy is recorded before its items are filled in. A list that contains itself then
      // finds this entry on the way down and the recursion ends; recording it afterwards would
      // recurse without end.
      done_.emplace(id, out);
      out.list()->reserve(v.list()->size());
      for (const Value& item : *v.list()) out.list()->push_back(copy(item));
      return out;
    }
    if (v.isMap()) {
      const void* id = v.map().get();
      if (auto it = done_.find(id); it != done_.end()) return it->second;
      Value out = Value::newMap();
      // Recorded ahead of the entries for the same reason as with lists, since a map can be
      // reached again through its own values.
      done_.emplace(id, out);
      for (const auto& [key, item] : *v.map()) out.map()->set(key, copy(item));
      return out;
    }
    return v;
  }

 private:
  // From the address of a source list or map to its copy. It lasts for one Cloner, and clone makes
  // a new one per call, so two calls never share copies.
  std::map<const void*, Value> done_;
};

}  // namespace

Value Utils::clone(const Value& value) { return Cloner().copy(value); }

// A current value that is not among the options has index -1, so the step forward lands on the
// first option. indexOf reports the first match, so options should be distinct: with [a, b, a, c],
// stepping from a always gives b, and c is never reached.
Value Utils::next(const Value& current, const ListPtr& options, bool loop) {
  const int64_t n = options ? static_cast<int64_t>(options->size()) : 0;
  if (n == 0) return Value();
  const int64_t i = indexOf(options, current);
  // With three options, looping from index 2 gives (2 + 1) % 3 = 0, while without looping the
  // index stays at 2.
  const int64_t at = loop ? (i + 1) % n : std::min(i + 1, n - 1);
  return at >= 0 && at < n ? (*options)[static_cast<std::size_t>(at)] : Value();
}

Value Utils::prev(const Value& current, const ListPtr& options, bool loop) {
  const int64_t n = options ? static_cast<int64_t>(options->size()) : 0;
  if (n == 0) return Value();
  const int64_t i = indexOf(options, current);
  // n is added before the remainder because C++ keeps the sign of a negative operand. From index 0
  // of three options this gives (0 - 1 + 3) % 3 = 2; without looping the index stays at 0.
  const int64_t at = loop ? (i - 1 + n) % n : std::max<int64_t>(i - 1, 0);
  return at >= 0 && at < n ? (*options)[static_cast<std::size_t>(at)] : Value();
}

// Anything that is not a gives a, so a current value matching neither of the two also ends up at
// a.
Value Utils::swap(const Value& current, const Value& a, const Value& b) {
  return platform::sameAs(current, a) ? b : a;
}

void Utils::saveToSharedObject(platform::LocalStore& store, const std::string& name, const Value& value) {
  // Cloning cuts the stored value off from the caller's lists and maps, so later edits to them do
  // not reach the store. A flush has to follow before the value gets to disk.
  store.data().set(name, clone(value));
}

Value Utils::loadFromSharedObject(platform::LocalStore& store, const std::string& name) {
  const Value* found = store.data().find(name);
  // Cloned again on the way out, so that a caller changing the loaded lists or maps does not alter
  // what the store holds.
  return found ? clone(*found) : Value();
}

// The callback is captured by copy because it runs after this function has returned, when the
// caller's reference may be gone.
void Utils::flushSharedObject(platform::LocalStore& store, const FlushCallback& onComplete) {
  // Written by the store's writer; the outcome comes back in a later frame.
  store.flushLater([onComplete](const std::optional<std::string>& error) {
    if (error) KLOG("Error: Failed to flush save file: " + *error);
    if (onComplete) onComplete(!error);
  });
}

// This merges: keys already in the store but absent from the map stay there. A null map adds
// nothing, yet the flush still happens and is reported.
void Utils::saveMap(const MapPtr& map, std::string_view name, const FlushCallback& onComplete) {
  platform::LocalStore& store = platform::LocalStore::open(name);
  if (map) {
    for (const auto& [key, value] : *map) store.data().set(key, value);
  }
  flushSharedObject(store, onComplete);
}

// Also a merge: map keys the store does not hold keep their values. Unlike saveMap, the callback
// runs before this function returns.
void Utils::loadMap(const MapPtr& map, std::string_view name, const FlushCallback& onComplete) {
  platform::LocalStore& store = platform::LocalStore::open(name);
  if (map) {
    for (const auto& [key, value] : store.data()) map->set(key, value);
  }
  // Values set in memory but not yet flushed count as something to load, hence the second test.
  if (onComplete) onComplete(store.onDisk() || !store.data().empty());
}

void Utils::convertLegacySharedObject(platform::LocalStore&, const std::string&) {}

void Utils::applyToAllChildren(platform::DisplayObjectContainer& container,
                               const std::function<void(platform::DisplayObject&)>& f) {
  // The count is taken once, so children that f appends to this container are not visited. The
  // live count is tested as well, so that the index stays in range when f removes some.
  const int n = container.numChildren();
  for (int i = 0; i < n && i < container.numChildren(); ++i) {
    platform::DisplayObject* child = container.getChildAt(i);
    if (child == nullptr) continue;
    if (auto* inner = child->asContainer()) applyToAllChildren(*inner, f);
    f(*child);
  }
}

void Utils::removeAllChildren(platform::DisplayObjectContainer& container) {
  while (container.numChildren() > 0) {
    platform::DisplayObject* child = container.getChildAt(0);
    // The branch below is emptied while child is still attached; the pointer is not used after
    // removeChild, so nothing here relies on the child outliving its removal.
    if (auto* inner = child->asContainer()) removeAllChildren(*inner);
    if (auto* tiles = dynamic_cast<platform::Tilemap*>(child)) removeAllTiles(*tiles);
    container.removeChild(child);
  }
}

void Utils::removeAllTiles(platform::Tilemap& tiles) {
  while (tiles.numTiles() > 0) tiles.removeTile(tiles.getTileAt(0));
}

void Utils::demouse(platform::DisplayObjectContainer& container) {
  const int n = container.numChildren();
  for (int i = 0; i < n && i < container.numChildren(); ++i) {
    platform::DisplayObject* child = container.getChildAt(i);
    if (auto* inner = child ? child->asContainer() : nullptr) demouse(*inner);
    // Being inside the loop is what leaves a childless container unchanged; moving these two calls
    // out would switch it off too.
    container.setMouseEnabled(false);
    container.setMouseChildren(false);
  }
}

// A rectangle starting at (-10, -20) gives (10, 20), the offset from its top left corner to the
// object's own origin.
platform::Point Utils::getAnchorPoint(const platform::DisplayObject& object) {
  const platform::Rectangle r = object.getRect(&object);
  return platform::Point(-r.x, -r.y);
}

void Utils::setCamera(double x, double y) {
  camera.x = x;
  camera.y = y;
}

void Utils::resetCamera() { setCamera(0, 0); }

double Utils::get_volume() { return _volume; }

// Returns the value after limiting, so passing -0.5 stores 0 and gives 0 back.
double Utils::set_volume(double v) {
  if (v < 0) v = 0;
  if (v != _volume) _volume = v;
  return v;
}

double Utils::get_pan() { return _pan; }

double Utils::set_pan(double v) {
  if (v < -1) v = -1;
  if (v > 1) v = 1;
  if (v != _pan) _pan = v;
  return v;
}

// With _time at 1.5 and the timer at 2000 ms, this returns 0.5 and moves _time to 2. Each call
// restarts the measurement, so two callers would shorten each other's intervals. A time set ahead
// of the timer gives a negative result.
double Utils::timeFlag() {
  const int32_t ms = platform::getTimer();
  const double now = ms > 0 ? ms / 1000.0 : 0.0;
  const double since = now - _time;
  _time = now;
  return since;
}

double Utils::set_time(double seconds) {
  _time = seconds;
  return seconds;
}

// NaN fails both comparisons and gives 0.
int32_t Utils::sign(double x) {
  if (x < 0) return -1;
  if (x > 0) return 1;
  return 0;
}

// Moves by amount without passing the target: from 0 to 10 by 3 gives 3, and from 9 to 10 by 3
// gives 10. The amount must not be negative, as that moves away from the target.
double Utils::approach(double from, double to, double amount) {
  if (to > from) {
    const double v = from + amount;
    return to < v ? to : v;
  }
  const double v = from - amount;
  return to > v ? to : v;
}

// t is not limited, so lerp(2, 6, 1.5) gives 8.
double Utils::lerp(double a, double b, double t) { return (b - a) * t + a; }

// When the bounds come reversed, the second half swaps their roles: clamp(12, 10, 0) gives 10.
// scaleClamp relies on this, since its output range may run downwards.
double Utils::clamp(double value, double min, double max) {
  if (max > min) {
    const double r = value < max ? value : max;
    return r > min ? r : min;
  }
  const double r = value < min ? value : min;
  return r > max ? r : max;
}

// Maps one range onto another: 5 in 0..10 becomes 150 in 100..200, and 15 becomes 250, as nothing
// is limited here. min and max must differ, because their difference is the divisor.
double Utils::scale(double value, double min, double max, double min2, double max2) {
  return ((value - min) / (max - min)) * (max2 - min2) + min2;
}

double Utils::scaleClamp(double value, double min, double max, double min2, double max2) {
  return clamp(scale(value, min, max, min2, max2), min2, max2);
}

bool Utils::toBoolean(std::optional<std::string_view> text) { return text && *text == "true"; }

double Utils::angle(double x1, double y1, double x2, double y2) {
  // atan2 yields -180 to 180 degrees, and negative results are moved up by a full turn: a target
  // straight along negative y gives -90 and so 270. Two equal points give 0.
  const double a = std::atan2(y2 - y1, x2 - x1) * DEG;
  return a < 0 ? a + 360 : a;
}

double Utils::distance(double x1, double y1, double x2, double y2) {
  return std::sqrt(distanceSquared(x1, y1, x2, y2));
}

// Leaves out the square root, which is enough when distances are only compared; the other side
// must then be squared too.
double Utils::distanceSquared(double x1, double y1, double x2, double y2) {
  const double dx = x2 - x1;
  const double dy = y2 - y1;
  return dx * dx + dy * dy;
}

double Utils::distanceRects(double x1, double y1, double w1, double h1, double x2, double y2, double w2,
                            double h2) {
  // The comparisons are strict, so rectangles that merely touch do not overlap, but the gap
  // computed below is then 0 all the same. Sizes are taken to be non-negative.
  const bool overlapX = x1 < x2 + w2 && x2 < x1 + w1;
  const bool overlapY = y1 < y2 + h2 && y2 < y1 + h1;
  if (overlapX && overlapY) return 0;
  // With a shared span on one axis, the nearest points face each other and the distance is the
  // plain gap on the other axis.
  if (overlapX) return y1 > y2 ? y1 - (y2 + h2) : y2 - (y1 + h1);
  if (overlapY) return x1 > x2 ? x1 - (x2 + w2) : x2 - (x1 + w1);
  // Without overlap on either axis, the nearest points are two corners, picked by which rectangle
  // lies further along each axis. For (0, 0, 10, 10) and (13, 14, 5, 5) they are (10, 10) and (13,
  // 14), which gives 5.
  if (x1 > x2) {
    if (y1 > y2) return distance(x1, y1, x2 + w2, y2 + h2);
    return distance(x1, y1 + h1, x2 + w2, y2);
  }
  if (y1 > y2) return distance(x1 + w1, y1, x2, y2 + h2);
  return distance(x1 + w1, y1 + h1, x2, y2);
}

double Utils::distanceRectPoint(double px, double py, double rx, double ry, double rw, double rh) {
  // Edges count as inside here, so a point on the border has distance 0.
  const bool inX = px >= rx && px <= rx + rw;
  const bool inY = py >= ry && py <= ry + rh;
  if (inX && inY) return 0;
  if (inX) return py > ry ? py - (ry + rh) : ry - py;
  if (inY) return px > rx ? px - (rx + rw) : rx - px;
  // Both coordinates are outside by now, so px > rx can only mean beyond the right edge, and py >
  // ry beyond the bottom. The point (13, 14) against (0, 0, 10, 10) is measured from corner (10,
  // 10) and gives 5.
  if (px > rx) {
    if (py > ry) return distance(px, py, rx + rw, ry + rh);
    return distance(px, py, rx + rw, ry);
  }
  if (py > ry) return distance(px, py, rx, ry + rh);
  return distance(px, py, rx, ry);
}

int32_t Utils::getColorRGB(int32_t r, int32_t g, int32_t b) {
  // Nothing is masked, unlike in RGB::setRGBi, so each component must be 0 to 255: a green of 256
  // would set the lowest bit of red.
  return fromBits((bits(r) << 16) | (bits(g) << 8) | bits(b));
}

int32_t Utils::getRed(int32_t color) { return fromBits((bits(color) >> 16) & 0xFF); }
int32_t Utils::getGreen(int32_t color) { return fromBits((bits(color) >> 8) & 0xFF); }
int32_t Utils::getBlue(int32_t color) { return fromBits(bits(color) & 0xFF); }

int32_t Utils::convertColor(int32_t color) {
  // The addition wraps in 32 bits and turns a top byte of 0xFF into 0: 0xFF112233 becomes
  // 0x112233. Another top byte is raised by one instead, so this suits fully opaque colours.
  if (color < 0) return fromBits(bits(color) + 0x1000000u);
  return color;
}

int32_t Utils::colorLerp(int32_t from, int32_t to, double t) {
  // Both ends return their colour untouched, which also keeps t strictly between 0 and 1 in the
  // loop.
  if (t <= 0) return from;
  if (t >= 1) return to;
  const uint32_t f = bits(from);
  const uint32_t g = bits(to);
  uint32_t out = 0;
  for (int shift = 24; shift >= 0; shift -= 8) {
    const int32_t a = static_cast<int32_t>((f >> shift) & 0xFF);
    const int32_t b = static_cast<int32_t>((g >> shift) & 0xFF);
    // All four bytes are blended separately, the top one included. As t is a fraction, the result
    // lies between a and b, fits its byte and cannot spill into the next. From 0 to 200 at 0.5
    // gives 100.
    const int32_t v = a + toInt(static_cast<double>(b - a) * t);
    out |= bits(v) << shift;
  }
  return fromBits(out);
}

std::vector<int32_t> Utils::frames(int32_t from, int32_t to, int32_t skip) {
  // A step of 0 or less would never reach `to`; the running value is 64-bit so that a range
  // ending near the Int limits cannot wrap around.
  const int64_t step = skip < 0 ? 1 : static_cast<int64_t>(skip) + 1;
  std::vector<int32_t> out;
  // frames(1, 6, 1) steps by 2 and gives 1, 3, 5, so the end is left out when a step passes over
  // it. Equal ends take the second branch and give a single value.
  if (from < to) {
    for (int64_t v = from; v <= to; v += step) out.push_back(static_cast<int32_t>(v));
  } else {
    for (int64_t v = from; v >= to; v -= step) out.push_back(static_cast<int32_t>(v));
  }
  return out;
}

// Different paths can end up the same: "a/b.png" and "a-b.png" both become "a_b_png". Resource
// paths therefore have to stay distinct after flattening.
std::string Utils::getFlatName(std::string_view path) {
  std::string name(path);
  for (char& c : name) {
    if (c == '/' || c == '.' || c == '-') c = '_';
  }
  return name;
}

// An empty optional means that no resource was found, which is a different answer from an empty
// text.
std::optional<std::string> Utils::getConfigText(std::string_view path) {
  auto found = platform::embedded::find(getFlatName(path));
  if (!found) return std::nullopt;
  return std::string(*found);
}

std::optional<std::vector<uint8_t>> Utils::getConfigBytes(std::string_view path) {
  auto found = platform::embedded::find(getFlatName(path));
  if (!found) return std::nullopt;
  return std::vector<uint8_t>(found->begin(), found->end());
}

const platform::ClassInfo* Utils::getAssetClass(std::string_view path) {
  return platform::ClassRegistry::find("__ASSET__" + getFlatName(path));
}

std::vector<uint8_t> Utils::loadBytes(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return {};
  std::vector<uint8_t> bytes;
  uint8_t chunk[65536];
  std::size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
  // A read error (a folder, an I/O failure) gives nothing rather than a partial content.
  const bool failed = std::ferror(file) != 0;
  // The error flag has to be read before this call, since the stream may not be used once closed.
  // Closing ahead of both returns keeps the handle from leaking on failure.
  std::fclose(file);
  if (failed) return {};
  return bytes;
}

// The bytes are taken over unchanged: line endings and a leading byte order mark stay in the text.
std::string Utils::loadText(const std::string& path) {
  std::vector<uint8_t> bytes = loadBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

std::unique_ptr<platform::Bitmap> Utils::getConfigBitmap(std::string_view path) {
  auto bytes = getConfigBytes(path);
  if (!bytes) return nullptr;
  auto data = platform::BitmapData::decode(*bytes, std::string(path));
  if (!data) return nullptr;
  return std::make_unique<platform::Bitmap>(std::move(data), "auto", false);
}

std::shared_ptr<platform::BitmapData> Utils::loadBitmapData(const std::string& path) {
  const std::vector<uint8_t> bytes = loadBytes(path);
  // loadBytes answers a missing, unreadable or empty file in the same way, so this single test
  // covers all three before decoding.
  if (bytes.empty()) return nullptr;
  return platform::BitmapData::decode(bytes, path);
}

void Utils::saveImage(const platform::BitmapData& bitmap, const std::string& path) {
  // Encoding comes before the open, which truncates an existing file; if encoding throws, the old
  // content is still there.
  const std::vector<uint8_t> bytes = bitmap.encodePng();
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) throw platform::Error("Cannot write " + path + ": " + std::strerror(errno));
  const std::size_t written = bytes.empty() ? 0 : std::fwrite(bytes.data(), 1, bytes.size(), file);
  // Buffered data may be written only by fclose, so a full disk can first show up here and its
  // result counts as much as the byte count. The file is closed before either is judged.
  const bool closed = std::fclose(file) == 0;
  if (written != bytes.size() || !closed) throw platform::Error("Cannot write " + path + ": " + std::strerror(errno));
}

void Utils::resetStatics() {
  width = 0;
  height = 0;
  elapsed = 0;
  rate = 1;
  _time = 0;
  _updateTime = 0;
  _renderTime = 0;
  _gameTime = 0;
  _flashTime = 0;
  _seed = 0;
  _getSeed = 0;
  bounds.reset();
  camera = platform::Point();
  point = platform::Point();
  point2 = platform::Point();
  rect = platform::Rectangle();
  zero = platform::Point();
  matrix = platform::Matrix();
  // A new map replaces the old one instead of clearing it, so whoever still holds the old map
  // keeps its entries.
  _bitmap = std::make_shared<platform::ValueMap>();
  // Only the pointer is dropped; the stage itself is not destroyed here.
  stage = nullptr;
  _volume = 1;
  _pan = 0;
}

namespace {

using platform::asNumber;

// Only null takes the fallback; a given 0 is kept. flagOr treats an explicit false the same way.
double numberOr(const Value& v, double fallback) { return v.isNull() ? fallback : asNumber(v); }
bool flagOr(const Value& v, bool fallback) { return v.isNull() ? fallback : platform::asBoolean(v); }

// An object moved by name through its "x" and "y" fields.
struct NamedXY {
  // The accessors below satisfy HasXYAccessors, which lets the geometry templates move such an
  // object. The pointer is borrowed and used without a null test, so it should come from named().
  platform::Reflected* o;
  double getX() const { return asNumber(o->getField("x")); }
  double getY() const { return asNumber(o->getField("y")); }
  void setX(double v) { o->setField("x", Value(v)); }
  void setY(double v) { o->setField("y", Value(v)); }
};

platform::Reflected* named(const Value& v) {
  auto* o = v.as<platform::Reflected>();
  // Throwing here means the wrappers below never build a NamedXY around a null pointer.
  if (o == nullptr) throw platform::ScriptError("Not an object with x and y: " + v.toString());
  return o;
}

}  // namespace

// A function pointer carries no default arguments, so functions with optional ones are wrapped in
// lambdas that take a Value and replace null by the default. Those defaults repeat the ones in the
// class declaration and have to change together with them.
KETTRIN_REGISTER(Utils, "com.kettrin.utils.Utils", ::platform::NoBase) {
  c.staticField("width", &Utils::width);
  c.staticField("height", &Utils::height);
  c.staticField("elapsed", &Utils::elapsed);
  c.staticField("rate", &Utils::rate);
  c.staticField("_time", &Utils::_time);
  c.staticField("_updateTime", &Utils::_updateTime);
  c.staticField("_renderTime", &Utils::_renderTime);
  c.staticField("_gameTime", &Utils::_gameTime);
  c.staticField("_flashTime", &Utils::_flashTime);
  c.staticField("_seed", &Utils::_seed);
  c.staticField("_getSeed", &Utils::_getSeed);
  c.staticField("_volume", &Utils::_volume);
  c.staticField("_pan", &Utils::_pan);
  c.staticField("_bitmap", &Utils::_bitmap);

  c.staticMethod("contains", &Utils::contains);
  c.staticMethod("indexOf", &Utils::indexOf);
  c.staticMethod("removeValueFromArray", &Utils::removeValueFromArray);
  c.staticMethod("clear", &Utils::clear);
  c.staticMethod("mapContainsValue", &Utils::mapContainsValue);
  c.staticMethod("mapCount", &Utils::mapCount);
  c.staticMethod("mapToList", +[](const MapPtr& m, const std::string& kind) { return Utils::mapToList(m, kind); });
  c.staticMethod("copyMap", &Utils::copyMap);
  c.staticMethod("clone", &Utils::clone);
  c.staticMethod("next", +[](Value cur, ListPtr opts, Value loop) { return Utils::next(cur, opts, flagOr(loop, true)); });
  c.staticMethod("prev", +[](Value cur, ListPtr opts, Value loop) { return Utils::prev(cur, opts, flagOr(loop, true)); });
  c.staticMethod("swap", &Utils::swap);

  c.staticMethod("setCamera", +[](Value x, Value y) { Utils::setCamera(numberOr(x, 0), numberOr(y, 0)); });
  c.staticMethod("resetCamera", &Utils::resetCamera);
  c.staticMethod("get_volume", &Utils::get_volume);
  c.staticMethod("set_volume", &Utils::set_volume);
  c.staticMethod("get_pan", &Utils::get_pan);
  c.staticMethod("set_pan", &Utils::set_pan);
  c.staticMethod("timeFlag", &Utils::timeFlag);
  c.staticMethod("set_time", &Utils::set_time);
  c.staticMethod("resetStatics", &Utils::resetStatics);

  c.staticMethod("sign", &Utils::sign);
  c.staticMethod("approach", &Utils::approach);
  c.staticMethod("lerp", +[](double a, double b, Value t) { return Utils::lerp(a, b, numberOr(t, 1)); });
  c.staticMethod("clamp", &Utils::clamp);
  c.staticMethod("scale", &Utils::scale);
  c.staticMethod("scaleClamp", &Utils::scaleClamp);
  c.staticMethod("toBoolean", +[](std::optional<std::string> text) {
    // The view points into text, which lives until the call has returned.
    return Utils::toBoolean(text ? std::optional<std::string_view>(*text) : std::nullopt);
  });
  c.staticMethod("angle", &Utils::angle);
  c.staticMethod("distance", +[](double x1, double y1, Value x2, Value y2) {
    return Utils::distance(x1, y1, numberOr(x2, 0), numberOr(y2, 0));
  });
  c.staticMethod("distanceSquared", +[](double x1, double y1, Value x2, Value y2) {
    return Utils::distanceSquared(x1, y1, numberOr(x2, 0), numberOr(y2, 0));
  });
  c.staticMethod("distanceRects", &Utils::distanceRects);
  c.staticMethod("distanceRectPoint", &Utils::distanceRectPoint);
  // From (0, 0) towards (3, 4), the default distance of 1 moves the object to (0.6, 0.8); a
  // distance of 5 or more puts it exactly on the target.
  c.staticMethod("stepTowards", +[](Value o, double x, double y, Value d) {
    NamedXY obj{named(o)};
    Utils::stepTowards(obj, x, y, numberOr(d, 1));
  });
  // Pulls the object to within d of the anchor: at (10, 0) with the anchor at (0, 0), a d of 4
  // gives (4, 0). The default of 0 puts it on the anchor.
  c.staticMethod("anchorTo", +[](Value o, Value anchor, Value d) {
    NamedXY obj{named(o)};
    const NamedXY at{named(anchor)};
    Utils::anchorTo(obj, at, numberOr(d, 0));
  });
  c.staticMethod("angleXY", +[](Value o, double angle, Value length, Value x, Value y) {
    NamedXY obj{named(o)};
    Utils::angleXY(obj, angle, numberOr(length, 1), numberOr(x, 0), numberOr(y, 0));
  });
  // By default the angle is added to the object's present direction from the anchor; with relative
  // false it is the final direction. The distance is kept either way.
  c.staticMethod("rotateAround", +[](Value o, Value anchor, Value angle, Value relative) {
    NamedXY obj{named(o)};
    const NamedXY at{named(anchor)};
    Utils::rotateAround(obj, at, numberOr(angle, 0), flagOr(relative, true));
  });
  // Padding narrows the area from both sides: x = 0, w = 100 and padding 10 keep the object's x
  // within 10..90.
  c.staticMethod("clampInRect", +[](Value o, double x, double y, double w, double h, Value padding) {
    NamedXY obj{named(o)};
    Utils::clampInRect(obj, x, y, w, h, numberOr(padding, 0));
  });

  c.staticMethod("getColorRGB", &Utils::getColorRGB);
  c.staticMethod("getRed", &Utils::getRed);
  c.staticMethod("getGreen", &Utils::getGreen);
  c.staticMethod("getBlue", &Utils::getBlue);
  c.staticMethod("convertColor", &Utils::convertColor);
  c.staticMethod("colorLerp", +[](int32_t from, int32_t to, Value t) { return Utils::colorLerp(from, to, numberOr(t, 1)); });
  c.staticMethod("frames", +[](int32_t from, int32_t to, int32_t skip) {
    // As Utils::frames steps: every skip+1-th value from `from` to `to`, at least one.
    const int64_t step = skip < 0 ? 1 : int64_t{skip} + 1;
    // Widened to 64 bits before subtracting, since the distance between two Ints can exceed the
    // Int range.
    const int64_t span = from < to ? int64_t{to} - from : int64_t{from} - to;
    // The count is worked out and checked before any list is built, so the limit applies before
    // memory is used. From 1 to 6 with skip 1 it is 5 / 2 + 1 = 3, matching 1, 3, 5.
    ByNameLimits::check("Utils.frames values", span / step + 1, ByNameLimits::RANGE_VALUES);
    auto out = std::make_shared<platform::ValueList>();
    for (int32_t f : Utils::frames(from, to, skip)) out->push_back(Value(f));
    return out;
  });

  c.staticMethod("getFlatName", +[](const std::string& path) { return Utils::getFlatName(path); });
  c.staticMethod("getConfigText", +[](const std::string& path) { return Utils::getConfigText(path); });
  c.staticMethod("loadText", &Utils::loadText);
}

}  // namespace kettrin::utils
