#pragma once
// The engine's static helper class: numbers, geometry, colours, frame sequences and the
// compiled-in configuration files and plain file access. Never instantiated.
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/LocalStore.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/display/Bitmap.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Stage.h"
#include "platform/display/Tilemap.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"
#include "platform/runtime/Reflected.h"
#include "platform/runtime/Value.h"

namespace kettrin::utils {

using platform::ListPtr;
using platform::MapPtr;
using platform::Value;

// Objects moved by the geometry helpers: either public `x` and `y` fields or getX/setX and
// getY/setY accessors.
template <class T>
concept HasXYFields = requires(T& o) {
  o.x = 0.0;
  o.y = 0.0;
  static_cast<double>(o.x);
  static_cast<double>(o.y);
};
template <class T>
concept HasXYAccessors = requires(T& o) {
  static_cast<double>(o.getX());
  static_cast<double>(o.getY());
  o.setX(0.0);
  o.setY(0.0);
};
template <class T>
concept Positioned = HasXYFields<T> || HasXYAccessors<T>;

// Registered as "com.kettrin.utils.Utils": its variable statics and its operations can be read,
// written and called by name (a missing optional argument takes its default).
class Utils : public platform::Reflected {
  KETTRIN_REFLECTED(Utils)
 public:
  static constexpr int32_t INTEGER_MAX = 100000000;
  static constexpr double NUMBER_MAX_VALUE = 1.79769313486231e+308;
  static constexpr int32_t blackColor = static_cast<int32_t>(0xFF000000u);
  static constexpr double DEG = 57.29577951308402;
  static constexpr double RAD = 0.01745329251994278;

  static int32_t width;
  static int32_t height;
  static double elapsed;
  static double rate;
  static double _time;
  static double _updateTime;
  static double _renderTime;
  static double _gameTime;
  static double _flashTime;
  static int32_t _seed;
  static int32_t _getSeed;
  static std::optional<platform::Rectangle> bounds;
  // Written by setCamera and resetCamera; read by scripts only.
  static platform::Point camera;
  // Scratch points and rectangle of the geometry helpers and the collision masks.
  static platform::Point point;
  static platform::Point point2;
  static platform::Rectangle rect;
  // The shared origin; nobody may change it.
  static platform::Point zero;
  static platform::Matrix matrix;
  static platform::MapPtr _bitmap;
  static platform::Stage* stage;
  static double _volume;
  static double _pan;

  // Arrays of values, compared with the language's equality (platform::sameAs).
  // A null array contains nothing.
  static bool contains(const ListPtr& array, const Value& value);
  // The lowest matching index, -1 for none.
  static int32_t indexOf(const ListPtr& array, const Value& value);
  // Removes every matching element, in place; the others keep their order.
  static void removeValueFromArray(const ListPtr& array, const Value& value);
  // Empties the same array object (every holder sees it empty).
  static void clear(const ListPtr& array);

  // String-keyed maps.
  static bool mapContainsValue(const MapPtr& map, const Value& value);
  static int32_t mapCount(const MapPtr& map);
  // The keys when kind is exactly "keys", otherwise the values; in the map's order.
  static ListPtr mapToList(const MapPtr& map, std::string_view kind);
  // A shallow copy: the value objects are shared.
  static MapPtr copyMap(const MapPtr& map);
  // A deep copy: lists and maps are copied (shared parts and cycles stay shared within the
  // copy), everything else is the same value.
  static Value clone(const Value& value);

  // Cycling through options; an index outside the options gives null.
  static Value next(const Value& current, const ListPtr& options, bool loop = true);
  static Value prev(const Value& current, const ListPtr& options, bool loop = true);
  static Value swap(const Value& current, const Value& a, const Value& b);

  // Saved values in named local stores.
  using FlushCallback = std::function<void(bool)>;
  // Stores a deep copy; nothing is written to disk.
  static void saveToSharedObject(platform::LocalStore& store, const std::string& name, const Value& value);
  // A deep copy of the field, null when the store holds none.
  static Value loadFromSharedObject(platform::LocalStore& store, const std::string& name);
  // Hands the store to its writer and returns at once; onComplete (when given) hears, in a
  // later frame, true when written, false when not (logged).
  static void flushSharedObject(platform::LocalStore& store, const FlushCallback& onComplete);
  // Every map entry into the store (values shared, not copied), then a flush.
  static void saveMap(const MapPtr& map, std::string_view name, const FlushCallback& onComplete);
  // Every field of the store into the map (values shared); onComplete hears whether the store
  // had anything to load (false for a store never written).
  static void loadMap(const MapPtr& map, std::string_view name, const FlushCallback& onComplete);
  static void convertLegacySharedObject(platform::LocalStore& store, const std::string& name);

  // The display tree.
  // Calls f on every descendant (not the container itself), deepest first within a branch,
  // siblings in index order. Children removed by f while the walk runs are not visited.
  static void applyToAllChildren(platform::DisplayObjectContainer& container,
                                 const std::function<void(platform::DisplayObject&)>& f);
  // Empties the container and, recursively, every container and tile map below it.
  static void removeAllChildren(platform::DisplayObjectContainer& container);
  static void removeAllTiles(platform::Tilemap& tiles);
  // Turns mouse interaction off on every container of the subtree that has children.
  static void demouse(platform::DisplayObjectContainer& container);
  // (-r.x, -r.y) of the object's rectangle in its own space.
  static platform::Point getAnchorPoint(const platform::DisplayObject& object);

  // Camera point, volume and pan kept for scripts.
  static void setCamera(double x = 0, double y = 0);
  static void resetCamera();
  static double get_volume();
  // Raised to 0 when below; no upper bound.
  static double set_volume(double v);
  static double get_pan();
  // Limited to -1 .. 1.
  static double set_pan(double v);

  // Seconds since the previous call (or since the time set with set_time).
  static double timeFlag();
  static double set_time(double seconds);

  // Numbers.
  static int32_t sign(double x);
  static double approach(double from, double to, double amount);
  static double lerp(double a, double b, double t = 1);
  // Accepts the bounds in either order.
  static double clamp(double value, double min, double max);
  static double scale(double value, double min, double max, double min2, double max2);
  static double scaleClamp(double value, double min, double max, double min2, double max2);
  // True exactly for the text "true"; a null text gives false.
  static bool toBoolean(std::optional<std::string_view> text);

  // Geometry; angles in degrees, never negative.
  static double angle(double x1, double y1, double x2, double y2);
  static double distance(double x1, double y1, double x2 = 0, double y2 = 0);
  static double distanceSquared(double x1, double y1, double x2 = 0, double y2 = 0);
  static double distanceRects(double x1, double y1, double w1, double h1, double x2, double y2, double w2,
                              double h2);
  static double distanceRectPoint(double px, double py, double rx, double ry, double rw, double rh);

  template <Positioned O>
  static void stepTowards(O& object, double x, double y, double distance = 1);
  template <Positioned O, Positioned A>
  static void anchorTo(O& object, const A& anchor, double distance = 0);
  template <Positioned O>
  static void angleXY(O& object, double angle, double length = 1, double x = 0, double y = 0);
  template <Positioned O, Positioned A>
  static void rotateAround(O& object, const A& anchor, double angle = 0, bool relative = true);
  template <Positioned O>
  static void clampInRect(O& object, double x, double y, double width, double height, double padding = 0);

  // Colours, computed in unsigned 32 bits.
  static int32_t getColorRGB(int32_t r = 0, int32_t g = 0, int32_t b = 0);
  static int32_t getRed(int32_t color);
  static int32_t getGreen(int32_t color);
  static int32_t getBlue(int32_t color);
  static int32_t convertColor(int32_t color);
  static int32_t colorLerp(int32_t from, int32_t to, double t = 1);

  // from, from ± (skip + 1), ... up to and including `to`. A skip below 0 counts as 0.
  static std::vector<int32_t> frames(int32_t from, int32_t to, int32_t skip = 0);

  // Compiled-in files and plain files.
  // "/" then "." then "-" become "_"; nothing else changes.
  static std::string getFlatName(std::string_view path);
  static std::optional<std::string> getConfigText(std::string_view path);
  static std::optional<std::vector<uint8_t>> getConfigBytes(std::string_view path);
  // The class registered as "__ASSET__" + the flat name; null when there is none.
  static const platform::ClassInfo* getAssetClass(std::string_view path);
  // The whole file; empty when it is missing, unreadable or empty.
  static std::vector<uint8_t> loadBytes(const std::string& path);
  static std::string loadText(const std::string& path);
  // The compiled-in image as a new Bitmap (pixel snapping "auto", smoothing off); decoding is
  // done at once. Null when there is no such resource or it is not an image.
  static std::unique_ptr<platform::Bitmap> getConfigBitmap(std::string_view path);
  // The image file decoded as a transparent bitmap; null when no image could be read.
  static std::shared_ptr<platform::BitmapData> loadBitmapData(const std::string& path);
  // The whole bitmap as PNG into the file (created or replaced). A file that cannot be
  // written throws platform::Error with the reason.
  static void saveImage(const platform::BitmapData& bitmap, const std::string& path);

  static void resetStatics();

  Utils() = delete;

 private:
  template <Positioned O>
  static double getX(const O& o) {
    if constexpr (HasXYFields<O>) return o.x; else return o.getX();
  }
  template <Positioned O>
  static double getY(const O& o) {
    if constexpr (HasXYFields<O>) return o.y; else return o.getY();
  }
  template <Positioned O>
  static void setX(O& o, double v) {
    if constexpr (HasXYFields<O>) o.x = v; else o.setX(v);
  }
  template <Positioned O>
  static void setY(O& o, double v) {
    if constexpr (HasXYFields<O>) o.y = v; else o.setY(v);
  }
  template <Positioned O>
  static void setXY(O& o, double x, double y) {
    setX(o, x);
    setY(o, y);
  }
};

template <Positioned O>
void Utils::stepTowards(O& object, double x, double y, double distance) {
  point = platform::Point(x - getX(object), y - getY(object));
  if (point.length() <= distance) {
    setXY(object, x, y);
    return;
  }
  point.normalize(distance);
  setXY(object, getX(object) + point.x, getY(object) + point.y);
}

template <Positioned O, Positioned A>
void Utils::anchorTo(O& object, const A& anchor, double distance) {
  const double ax = getX(anchor);
  const double ay = getY(anchor);
  point = platform::Point(getX(object) - ax, getY(object) - ay);
  if (point.length() > distance) point.normalize(distance);
  setXY(object, ax + point.x, ay + point.y);
}

template <Positioned O>
void Utils::angleXY(O& object, double angle, double length, double x, double y) {
  const double a = angle * RAD;
  setXY(object, std::cos(a) * length + x, std::sin(a) * length + y);
}

template <Positioned O, Positioned A>
void Utils::rotateAround(O& object, const A& anchor, double angle, bool relative) {
  const double ax = getX(anchor);
  const double ay = getY(anchor);
  const double ox = getX(object);
  const double oy = getY(object);
  if (relative) angle += Utils::angle(ax, ay, ox, oy);
  const double d = distance(ax, ay, ox, oy);
  const double a = angle * RAD;
  setXY(object, ax + std::cos(a) * d, ay + std::sin(a) * d);
}

template <Positioned O>
void Utils::clampInRect(O& object, double x, double y, double width, double height, double padding) {
  setX(object, clamp(getX(object), x + padding, x + width - padding));
  setY(object, clamp(getY(object), y + padding, y + height - padding));
}

}  // namespace kettrin::utils
