#pragma once
// An invisible actor that marks an area and tracks the actors inside it. With the physics
// engine it is a sensor body; without it, a mask in the "Regions" group. Entries and exits
// are recorded at once and announced at the region's next step.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/models/Actor.h"
#include "platform/geom/Rectangle.h"

namespace kettrin::models {

using RegionListeners = platform::ListenerList<Actor*>;

class Region : public Actor {
 public:
  bool isCircle = false;
  std::map<int32_t, Actor*> containedActors;
  std::shared_ptr<physics::KpShape> copy;
  platform::Rectangle simpleBounds;
  double regionWidth = 0;
  double regionHeight = 0;
  double originalWidth = 0;
  double originalHeight = 0;
  std::shared_ptr<RegionListeners> whenActorEntersListeners;
  std::shared_ptr<RegionListeners> whenActorExitsListeners;
  std::vector<Actor*> justAdded;
  std::vector<Actor*> justRemoved;

  Region(Engine* engine, double x, double y, const ShapeList& shapes, const platform::Rectangle& simpleBounds);

  void addActor(Actor* actor);
  void removeActor(Actor* actor);
  bool containsActor(Actor* actor) const;
  std::map<int32_t, Actor*>& getContainedActors() { return containedActors; }
  void setRegionSize(double width, double height);
  void setRegionDiameter(double diameter) { setRegionSize(diameter, diameter); }
  void resetSize() { setRegionSize(originalWidth, originalHeight); }

  void innerUpdate(double elapsedTime, bool hudCheck) override;
  void follow(Actor* actor) override;
  double getWidth() override { return regionWidth; }
  double getHeight() override { return regionHeight; }
  bool isMouseOver() override;
  void setLocation(double x, double y) override;

  void regionAddActor(physics::KpActor* actor) override;
  void regionRemoveActor(physics::KpActor* actor) override;

 private:
  void recordExit(Actor* actor);
};

}  // namespace kettrin::models
