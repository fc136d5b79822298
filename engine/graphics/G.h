#pragma once
// The drawing context handed to drawing listeners. It turns drawing in logical game units into
// calls on a platform Graphics surface: coordinates are multiplied by the scale, placed from
// the origin (the screen, or the top-left corner of the actor drawn for), moved by the camera
// while drawing for an actor of the scrolling scene, and drawn with the current stroke, fill,
// alpha and font. Text is rendered with bitmap fonts into images cached from frame to frame.
// Reachable by name as "com.kettrin.graphics.G".
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/geom/Matrix.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"
#include "platform/runtime/Reflected.h"

namespace platform {
class BitmapData;
class Graphics;
}  // namespace platform

namespace kettrin::models {
class Actor;
class Font;
}  // namespace kettrin::models

namespace kettrin::graphics {

// A drawing surface and, when an engine object owns it (an actor layer its overlay, the engine
// its transition layer), that owner: the surface reads as null once its owner is freed, so a
// context kept past a scene change draws nothing on the old scene's layers.
class Surface {
 public:
  Surface() = default;
  Surface(platform::Graphics* surface) : surface_(surface) {}
  Surface(platform::Graphics* surface, const platform::Object* owner) : surface_(surface), owner_(owner) {}

  platform::Graphics* get() const { return owner_.gone() ? nullptr : surface_; }
  platform::Graphics* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }

 private:
  platform::Graphics* surface_ = nullptr;
  platform::Ref<const platform::Object> owner_;
};

// One cached text image and the ageing passes it has left.
struct TemporaryImage {
  int32_t lifetime = 0;
  std::shared_ptr<platform::BitmapData> img;
};

class G : public platform::Reflected {
  KETTRIN_REFLECTED(G)
 public:
  G();
  ~G() override;

  Surface graphics;
  double x = 0;
  double y = 0;
  double scaleX;  // Engine::SCALE when made
  double scaleY;
  double alpha = 1;
  int32_t strokeSize = 0;
  int32_t fillColor = 0;
  int32_t strokeColor = 0;
  // The context's own default font resource (ID -1, atlas 0, no name, marked default).
  platform::Ref<models::Font> defaultFont;
  platform::Ref<models::Font> font;
  platform::Matrix mtx;
  platform::Rectangle rect, rect2;
  platform::Point point, point2;
  bool drawPoly = false;
  int32_t pointCounter = 0;
  double firstX = 0;
  double firstY = 0;
  bool drawActor = false;
  platform::Ref<models::Actor> actor;

  // Text images by key, and every key once (the ageing pass walks the list).
  static std::unordered_map<std::string, TemporaryImage> drawnStringCache;
  static std::vector<std::string> drawnStringCacheKeys;

  void resetGraphicsSettings();
  void setFont(models::Font* font);
  void resetFont();
  void startGraphics();
  void endGraphics();
  void translate(double dx, double dy);
  void moveTo(double x, double y);
  void translateToScreen();
  void translateToActor(models::Actor* actor);
  std::string getCacheKey(const std::string& text, const models::Font* font, double alpha) const;

  void drawString(const std::string& text, double x, double y);
  void drawLine(double x1, double y1, double x2, double y2);
  void fillPixel(double x, double y);
  void drawRect(double x, double y, double w, double h);
  void fillRect(double x, double y, double w, double h);
  void drawRoundRect(double x, double y, double w, double h, double corner);
  void fillRoundRect(double x, double y, double w, double h, double corner);
  void drawCircle(double x, double y, double r);
  void fillCircle(double x, double y, double r);
  void beginFillPolygon();
  void beginDrawPolygon();
  void addPointToPolygon(double x, double y);
  void endDrawingPolygon();
  // `angle` in radians; the matrix is accepted and not used.
  void drawImage(const std::shared_ptr<platform::BitmapData>& image, double x, double y, double angle = 0,
                 const platform::Matrix* matrix = nullptr);

  // rgb + (alpha << 24), wrapping to 32 bits.
  static int32_t toARGB(int32_t rgb, int32_t alpha);
  // Ages every cached text image by one pass; disposes and forgets the expired ones.
  static void visitStringCache();
  // For the game reload; the text cache is kept.
  static void resetStatics();

 private:
  std::unique_ptr<models::Font> ownDefaultFont_;
  bool polygonShifted_ = false;
};

}  // namespace kettrin::graphics
