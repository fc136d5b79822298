// Visibility, filters, blend mode and the drawing of an actor's frame into a drawing context.
#include "engine/Config.h"
#include "engine/Engine.h"
#include "engine/graphics/BitmapAnimation.h"
#include "engine/graphics/G.h"
#include "engine/models/Actor.h"
#include "engine/models/actor/Animation.h"
#include "engine/utils/Utils.h"

namespace kettrin::models {

namespace {

constexpr int32_t kNormalBlendMode = 10;

}  // namespace

// drawActor holds the choice even while there is no current animation to show or hide.
void Actor::enableActorDrawing() {
  drawActor = true;
  if (currAnimation != nullptr) currAnimation->setVisible(true);
}

void Actor::disableActorDrawing() {
  drawActor = false;
  if (currAnimation != nullptr) currAnimation->setVisible(false);
}

// Filters add up: two already set and one passed in give three. A new list is built instead of
// extending the old one, so whoever still holds the old list does not see it change. Null adds
// nothing but still installs a fresh copy.
void Actor::setFilter(const platform::FilterList* filters) {
  auto next = std::make_shared<platform::FilterList>();
  if (bitmapFilters) *next = *bitmapFilters;
  if (filters != nullptr) next->insert(next->end(), filters->begin(), filters->end());
  bitmapFilters = next;
  if (currAnimation != nullptr) currAnimation->set_filter(bitmapFilters);
}

void Actor::clearFilters() {
  bitmapFilters = nullptr;
  if (currAnimation != nullptr) currAnimation->set_filter(nullptr);
}

void Actor::setBlendMode(int32_t mode) { platform::Sprite::setBlendMode(mode); }
void Actor::resetBlendMode() { platform::Sprite::setBlendMode(kNormalBlendMode); }

std::shared_ptr<platform::BitmapData> Actor::getCurrentImage() {
  return currAnimation != nullptr ? currAnimation->getCurrentImage() : nullptr;
}

// Draws the current frame into g, shifted and turned to match the actor. The offsets stay 0 for an
// actor that is not turned.
void Actor::drawImage(graphics::G& g) {
  if (currAnimation == nullptr) return;
  double ox = 0, oy = 0;
  // Any turned actor: the image is drawn rotated about its corner, so shift it back.
  if (realAngle != 0) {
    drawMatrix.identity();
    // The point is minus half the scaled size, so translating by its negative moves by plus half:
    // a cacheWidth of 40 at SCALE 2 gives -40 and a shift of +40. Scale and rotation then act on
    // that shift, and the place is added last; changing this order changes tx and ty, the only
    // values read from the matrix here.
    transformPoint.x = -(cacheWidth / 2) * Engine::SCALE;
    transformPoint.y = -(cacheHeight / 2) * Engine::SCALE;
    drawMatrix.translate(-transformPoint.x, -transformPoint.y);
    drawMatrix.scale(realScaleX, realScaleY);
    drawMatrix.rotate(realAngle * utils::Utils::RAD);
    drawMatrix.translate(colX * Engine::SCALE, colY * Engine::SCALE);
    ox = transformMatrix.tx - drawMatrix.tx;
    oy = transformMatrix.ty - drawMatrix.ty;
  }
  // The animation is made visible for the time of the drawing, so a hidden actor can be drawn as
  // well. Both ways out below put the earlier state back.
  const bool wasVisible = currAnimation->visible();
  currAnimation->setVisible(true);
  // With disposeImages on, a model whose image cannot be read at the moment is left out of the
  // drawing.
  if (Config::disposeImages && currAnimation->model != nullptr && !currAnimation->model->checkImageReadable()) {
    currAnimation->setVisible(wasVisible);
    return;
  }
  g.drawImage(currAnimation->getCurrentImage(), ox, oy, realAngle * utils::Utils::RAD);
  currAnimation->setVisible(wasVisible);
}

std::string Actor::toString() const {
  if (name().empty()) return "Unknown Actor " + std::to_string(ID);
  return "[Actor " + std::to_string(ID) + "," + name() + "]";
}

}  // namespace kettrin::models
