// Layers: the tables built at scene load, the drawing order, top / middle / bottom, lookups
// and moves of actors between actor layers.
#include <algorithm>
#include <cstdlib>

#include "engine/Engine.h"
#include "engine/behavior/Script.h"
#include "engine/models/Actor.h"
#include "engine/models/Scene.h"
#include "engine/models/scene/Layer.h"
#include "engine/models/scene/Tile.h"
#include "engine/models/scene/TileLayer.h"
#include "engine/models/scene/layers/BackgroundLayer.h"
#include "engine/models/scene/layers/RegularLayer.h"
#include "platform/display/BlendMode.h"
#include "platform/display/Sprite.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Numbers.h"

namespace kettrin {

namespace {

// The index of the middle actor layer among n actor layers counted from the back.
std::size_t middleIndex(std::size_t n) { return n / 2; }

}  // namespace

// Builds the layer tables from the scene and mounts the layers under master. The scene, master and
// actorsPerLayer must already exist, as they are used here without a check.
void Engine::initLayers() {
  // 1.
  setColorBackground(scene->colorBackground.get());
  // 2.
  animatedTiles = scene->animatedTiles ? scene->animatedTiles : std::make_shared<std::vector<Tile*>>();
  // When the scene has a list, it is the scene's own tiles that are used, so frame and time left
  // from earlier play are reset here.
  for (Tile* tile : *animatedTiles) {
    if (tile == nullptr) continue;
    tile->currFrame = 0;
    tile->currTime = 0;
    tile->updateSource = true;
  }
  // 3.
  if (!scene->layers) scene->layers = std::make_shared<LayerTable>();
  // The engine and the scene share one table from here on: insertLayer and removeLayer change the
  // scene's layers too. The tables below hold raw pointers into it and own nothing.
  layers = scene->layers;
  layersToDraw = std::make_shared<std::map<int32_t, RegularLayer*>>();
  layersByName = std::make_shared<std::map<std::string, RegularLayer*>>();
  interactiveLayers = std::make_shared<std::vector<Layer*>>();
  backgroundLayers = std::make_shared<std::vector<BackgroundLayer*>>();
  topLayer = middleLayer = bottomLayer = nullptr;
  // 4. A scene without layers gets one covering its whole grid.
  if (layers->empty()) {
    // Whole division drops a partial tile: a 650 wide scene with 32 wide tiles gets 20 columns. A
    // tile size of 0 gives 0 instead of a division by zero.
    const int32_t cols = scene->tileWidth > 0 ? scene->sceneWidth / scene->tileWidth : 0;
    const int32_t rows = scene->tileHeight > 0 ? scene->sceneHeight / scene->tileHeight : 0;
    auto tiles = std::make_shared<models::scene::TileLayer>(0, scene.get(), cols, rows);
    (*layers)[0] = std::make_shared<Layer>(0, "default", 0, 1, 1, 1, platform::BlendMode::NORMAL, tiles);
  }
  // 5. The data numbers orders 0 (front) to M; gaps and repeats are sorted out by sorting on
  // (order, ID) and renumbering.
  std::vector<RegularLayer*> byOrder;
  for (auto& [id, layer] : *layers) {
    if (!layer) continue;
    byOrder.push_back(layer.get());
    (*layersByName)[layer->layerName] = layer.get();
    if (auto* l = dynamic_cast<Layer*>(layer.get())) {
      interactiveLayers->push_back(l);
    } else if (auto* b = dynamic_cast<BackgroundLayer*>(layer.get())) {
      backgroundLayers->push_back(b);
    }
  }
  // An empty list, possible when the table holds only null entries, has nothing to order or mount.
  if (byOrder.empty()) return;
  // The ID breaks ties, so the result does not depend on the table's order: orders 0, 2, 2 with
  // IDs 5, 9, 7 sort as 5, 7, 9.
  std::stable_sort(byOrder.begin(), byOrder.end(), [](const RegularLayer* a, const RegularLayer* b) {
    return a->order != b->order ? a->order < b->order : a->ID < b->ID;
  });
  // This only decides whether to log; the renumbering below runs either way.
  bool gapless = true;
  for (std::size_t k = 0; k < byOrder.size(); ++k) {
    if (byOrder[k]->order != static_cast<int32_t>(k)) gapless = false;
  }
  if (!gapless) KLOG("Layer orders have gaps or repeats; renumbered 0 to " + std::to_string(byOrder.size() - 1));
  // 6, 7. Drawing order: 0 is the back-most.
  const int32_t M = static_cast<int32_t>(byOrder.size()) - 1;
  // Turns the data's front-first numbers into back-first ones and writes them to the layers: of
  // three layers, the front one goes from 0 to 2 and the back one from 2 to 0.
  for (int32_t k = 0; k <= M; ++k) {
    RegularLayer* layer = byOrder[static_cast<std::size_t>(k)];
    layer->order = M - k;
    (*layersToDraw)[M - k] = layer;
  }
  // 8.
  const std::size_t mid = middleIndex(interactiveLayers->size());
  // Counts actor layers only, so backgrounds do not shift the middle: with four actor layers the
  // third from the back is chosen, with three the second, and a single one is top, middle and
  // bottom at once.
  std::size_t actorLayersMet = 0;
  for (int32_t k = 0; k <= M; ++k) {
    RegularLayer* layer = (*layersToDraw)[k];
    if (auto* b = dynamic_cast<BackgroundLayer*>(layer)) {
      b->load();
      master->addChild(b);
    } else if (auto* l = dynamic_cast<Layer*>(layer)) {
      if (actorLayersMet == 0) bottomLayer = l;
      if (middleLayer == nullptr && actorLayersMet == mid) middleLayer = l;
      // Adding from back to front makes the child index match the order when master starts empty,
      // which is the relation refreshLayers uses later.
      master->addChild(l);
      (*actorsPerLayer)[l->ID] = l->actorContainer.get();
      // Overwritten at each actor layer, so the front-most one remains.
      topLayer = l;
      if (l->tiles) l->tiles->mountGrid();
      ++actorLayersMet;
    } else {
      master->addChild(layer);
    }
  }
}

// Takes master's child order as the truth and rewrites the order numbers, the drawing table and
// top, middle and bottom from it. Callers must change master and interactiveLayers first, because
// the length of that list picks the middle layer.
void Engine::refreshLayers() {
  if (!master || master->numChildren() == 0) return;
  layersToDraw = std::make_shared<std::map<int32_t, RegularLayer*>>();
  const std::size_t count = interactiveLayers ? interactiveLayers->size() : 0;
  const std::size_t mid = middleIndex(count);
  std::size_t met = 0;
  topLayer = middleLayer = bottomLayer = nullptr;
  for (int j = 0; j < master->numChildren(); ++j) {
    auto* layer = dynamic_cast<RegularLayer*>(master->getChildAt(j));
    // A child that is not a layer still uses up its index, which leaves a gap in the keys of
    // layersToDraw.
    if (layer == nullptr) continue;
    (*layersToDraw)[j] = layer;
    layer->order = j;
    if (auto* l = dynamic_cast<Layer*>(layer)) {
      if (met == 0) bottomLayer = l;
      if (middleLayer == nullptr && met == mid) middleLayer = l;
      topLayer = l;
      ++met;
    }
  }
}

// The ID -1 means no layer and gives null without a message. Any other unknown ID gives null if
// showError is false, else the top layer, which is itself null in a scene without actor layers.
Engine::RegularLayer* Engine::getLayerById(int32_t id, bool showError) const {
  if (id == -1) return nullptr;
  if (layers) {
    auto it = layers->find(id);
    if (it != layers->end() && it->second) return it->second.get();
  }
  if (!showError) return nullptr;
  KLOG("Layer ID \"" + std::to_string(id) + "\" does not exist");
  KLOG("Assuming top layer");
  return topLayer;
}

// An unknown name is handled as an unknown ID is in getLayerById: null if showError is false, else
// a message and the top layer.
Engine::RegularLayer* Engine::getLayerByName(const std::string& name, bool showError) const {
  if (layersByName) {
    auto it = layersByName->find(name);
    if (it != layersByName->end() && it->second) return it->second;
  }
  if (!showError) return nullptr;
  KLOG("Layer name \"" + name + "\" does not exist");
  KLOG("Assuming top layer");
  return topLayer;
}

// Can only return actor layers, as the three pointers are never set to a background.
Engine::Layer* Engine::getLayerByOrder(int32_t order) const {
  if (order == behavior::Script::FRONT) return topLayer;
  if (order == behavior::Script::MIDDLE) return middleLayer;
  if (order == behavior::Script::BACK) return bottomLayer;
  KLOG("Layer order identifier \"" + std::to_string(order) + "\" is not FRONT, MIDDLE, or BACK.");
  KLOG("Assuming top layer");
  return topLayer;
}

Engine::RegularLayer* Engine::getLayer(bool byName, const std::string& value) const {
  if (byName) return getLayerByName(value);
  // Text that does not parse as a number is looked up as ID 0.
  return getLayerById(platform::parseInt(value).value_or(0));
}

// The -1 for a missing layer fits getLayerById, which turns it back into null.
int32_t Engine::getTopLayer() const { return topLayer ? topLayer->ID : -1; }
int32_t Engine::getBottomLayer() const { return bottomLayer ? bottomLayer->ID : -1; }
int32_t Engine::getMiddleLayer() const { return middleLayer ? middleLayer->ID : -1; }

// HUD actors are left where they are, here and in the three methods below.
void Engine::sendToBack(Actor* a) {
  if (a == nullptr || a->isHUD) return;
  moveActorToLayer(a, bottomLayer);
}

void Engine::bringToFront(Actor* a) {
  if (a == nullptr || a->isHUD) return;
  moveActorToLayer(a, topLayer);
}

// Steps down from the actor's layer past backgrounds to the next actor layer: from order 3, with a
// background at 2 and an actor layer at 1, the actor moves to 1. A missing key ends the search and
// leaves the actor in place.
void Engine::sendBackward(Actor* a) {
  if (a == nullptr || a->isHUD || a->layer == nullptr || !layersToDraw) return;
  for (int32_t k = a->layer->order - 1;; --k) {
    auto it = layersToDraw->find(k);
    if (it == layersToDraw->end()) return;
    if (auto* l = dynamic_cast<Layer*>(it->second)) {
      moveActorToLayer(a, l);
      return;
    }
  }
}

// The mirror of sendBackward, searching upwards until an actor layer or a missing key is met.
void Engine::bringForward(Actor* a) {
  if (a == nullptr || a->isHUD || a->layer == nullptr || !layersToDraw) return;
  for (int32_t k = a->layer->order + 1;; ++k) {
    auto it = layersToDraw->find(k);
    if (it == layersToDraw->end()) return;
    if (auto* l = dynamic_cast<Layer*>(it->second)) {
      moveActorToLayer(a, l);
      return;
    }
  }
}

// A null layer or a background fails the cast and counts as 0 actors.
int32_t Engine::getNumberOfActorsWithinLayer(RegularLayer* layer) const {
  auto* l = dynamic_cast<Layer*>(layer);
  return l && l->actorContainer ? l->actorContainer->numChildren() : 0;
}

int32_t Engine::getNumberOfLayers() const { return master ? master->numChildren() : 0; }

int32_t Engine::getOrderOfLayer(RegularLayer* layer) const { return layer ? layer->order : -1; }

void Engine::moveLayerToOrder(RegularLayer* layer, int32_t order) {
  if (layer == nullptr || !master || !master->contains(layer)) return;
  const int32_t n = master->numChildren();
  // Out of range orders are clamped: with four children, 9 becomes 3 and -2 becomes 0.
  const int32_t target = std::max(0, std::min(n - 1, order));
  if (target == layer->order) return;
  // Moving one child shifts others, so all the order numbers are rebuilt afterwards.
  master->setChildIndex(layer, target);
  refreshLayers();
}

// One more than the largest ID in use, or 0 for an empty table. Once the layer with the largest ID
// is removed, its number is given out again.
int32_t Engine::getNextLayerID() const {
  int32_t largest = -1;
  if (layers) {
    for (const auto& [id, layer] : *layers) {
      if (layer) largest = std::max(largest, layer->ID);
    }
  }
  return largest + 1;
}

void Engine::insertLayer(std::shared_ptr<RegularLayer> layer, int32_t order) {
  if (!layer || !master || !layers) return;
  // The upper limit is the child count itself, one more than moveLayerToOrder allows, because a
  // new layer may go after the last child.
  const int32_t index = std::max(0, std::min(master->numChildren(), order));
  master->addChildAt(layer.get(), index);
  if (auto* b = dynamic_cast<BackgroundLayer*>(layer.get())) {
    backgroundLayers->push_back(b);
  } else if (auto* l = dynamic_cast<Layer*>(layer.get())) {
    interactiveLayers->push_back(l);
  }
  (*layersByName)[layer->layerName] = layer.get();
  (*layers)[layer->ID] = layer;
  // Runs after the lists are updated, so the middle is chosen with the new layer counted; it also
  // sets the layer's own order.
  refreshLayers();
}

// Detaches the layer from master and drops it from the lists before refreshLayers, which renumbers
// what is left and counts the remaining actor layers.
void Engine::removeLayer(RegularLayer* layer) {
  if (layer == nullptr || !layers) return;
  if (master && master->contains(layer) && layer->parent() == master.get()) master->removeChild(layer);
  if (auto* b = dynamic_cast<BackgroundLayer*>(layer)) {
    auto it = std::find(backgroundLayers->begin(), backgroundLayers->end(), b);
    if (it != backgroundLayers->end()) backgroundLayers->erase(it);
  } else if (auto* l = dynamic_cast<Layer*>(layer)) {
    auto it = std::find(interactiveLayers->begin(), interactiveLayers->end(), l);
    if (it != interactiveLayers->end()) interactiveLayers->erase(it);
  }
  layersByName->erase(layer->layerName);
  // The table may hold the last reference: keep the layer until the renumbering is done.
  std::shared_ptr<RegularLayer> hold;
  auto it = layers->find(layer->ID);
  if (it != layers->end()) {
    hold = it->second;
    layers->erase(it);
  }
  refreshLayers();
  // Keeps the removed layer alive beyond this call, so raw pointers to it that are still held
  // elsewhere stay valid as long as this list keeps it.
  if (hold) retiredLayers_.push_back(std::move(hold));
}

void Engine::setScrollFactor(int32_t layerID, double x, std::optional<double> y) {
  setLayerScrollFactor(getLayerById(layerID), x, y);
}

// Without a y, the x factor serves for both axes. A null layer, such as setScrollFactor gets for
// ID -1, is ignored.
void Engine::setLayerScrollFactor(RegularLayer* layer, double x, std::optional<double> y) {
  if (layer == nullptr) return;
  layer->scrollFactorX = x;
  layer->scrollFactorY = y.value_or(x);
}

}  // namespace kettrin
