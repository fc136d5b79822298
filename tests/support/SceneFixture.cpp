/*
 * Turns a plain scene description into the binary record file the game reads, and places it among
 * a fixture game's assets beside an optional tile file. One writer is shared by every record of a
 * scene: the scene record is allocated first, its lists are created from it with their lengths and
 * filled in order, and it becomes the root just before the bytes are taken. Small helpers fill the
 * parts that several record types have in common.
 */
#include "SceneFixture.h"

#include "FixtureGame.h"
#include "engine/io/mbs/Typedefs.h"
#include "engine/io/mbs/scene/MbsScene.h"
#include "engine/io/mbs/scene/layers/MbsColorBackground.h"
#include "engine/io/mbs/scene/layers/MbsGradientBackground.h"
#include "engine/io/mbs/scene/layers/MbsImageBackground.h"
#include "engine/io/mbs/scene/layers/MbsInteractiveLayer.h"
#include "engine/io/mbs/scene/physics/MbsHingeJoint.h"
#include "engine/io/mbs/scene/physics/MbsSlidingJoint.h"
#include "engine/io/mbs/scene/physics/MbsStickJoint.h"
#include "engine/io/mbs/shape/MbsCircle.h"
#include "engine/io/mbs/shape/MbsPolyRegion.h"
#include "tools/mbswriter/MbsWriter.h"

namespace kettrin::testing {

using namespace kettrin::io::mbs;

namespace {

void points(MbsRecordList<MbsPoint>& list, const SceneSpec::Points& ps) {
  for (auto [x, y] : ps) {
    MbsPoint& p = list.getNextObject();
    p.setX(x);
    p.setY(y);
  }
}

// Each id becomes an enabled snippet with an empty property list. The scene's own behaviours and
// those of an actor placement both go through here.
void snippets(MbsRecordList<MbsSnippet>& list, const std::vector<int32_t>& ids) {
  for (int32_t id : ids) {
    MbsSnippet& s = list.getNextObject();
    s.setId(id);
    s.setEnabled(true);
    s.createProperties(0);
  }
}

// Shared by the interactive and image layers only; both record types are passed as their common
// MbsLayer.
void layerFields(MbsLayer& l, const SceneSpec::Layer& spec) {
  l.setId(spec.id);
  l.setName(spec.name);
  l.setOrder(spec.order);
  l.setOpacity(spec.opacity);
  l.setBlendmode(spec.blend);
  l.setScrollFactorX(spec.scrollFactorX);
  l.setScrollFactorY(spec.scrollFactorY);
  l.setVisible(true);
}

// A template so that plain and terrain regions share it. The presence of points picks the shape:
// with points, width and height go to the polygon and radius is ignored; without them only radius
// is used, so a region left at its defaults becomes a circle of radius 0.
template <class R>
void regionFields(const std::shared_ptr<MbsWriter>& w, R& r, const SceneSpec::Region& spec) {
  r.setId(spec.id);
  r.setName(spec.name);
  r.setX(spec.x);
  r.setY(spec.y);
  r.setColor(spec.color);
  if (!spec.points.empty()) {
    MbsPolyRegion poly(w);
    poly.allocateNew();
    poly.setWidth(spec.width);
    poly.setHeight(spec.height);
    points(poly.createPoints(static_cast<int32_t>(spec.points.size())), spec.points);
    r.setShape(poly);
  } else {
    MbsCircle circle(w);
    circle.allocateNew();
    circle.setRadius(spec.radius);
    r.setShape(circle);
  }
}

}  // namespace

std::vector<uint8_t> sceneRecordFile(const SceneSpec& spec, int32_t depth) {
  auto w = MbsWriter::create(Typedefs::get());
  MbsScene s(w);
  s.allocateNew();
  s.setId(spec.id);
  s.setName("Scene " + std::to_string(spec.id));
  s.setDepth(depth);
  s.setWidth(spec.width);
  s.setHeight(spec.height);
  s.setTileWidth(spec.tileWidth);
  s.setTileHeight(spec.tileHeight);
  s.setGravityX(spec.gravityX);
  s.setGravityY(spec.gravityY);
  s.setEventSnippetID(spec.eventSnippetID);
  s.setRetainAtlases(spec.retainAtlases);

  // Lists are created with their exact length and then filled by one getNextObject per element, so
  // the count and the loop must come from the same vector.
  auto& actors = s.createActorInstances(static_cast<int32_t>(spec.actors.size()));
  for (const auto& a : spec.actors) {
    MbsActorInstance& r = actors.getNextObject();
    r.setAid(a.aid);
    r.setX(a.x);
    r.setY(a.y);
    r.setScaleX(a.scaleX);
    r.setScaleY(a.scaleY);
    r.setZ(a.z);
    r.setAngle(a.angle);
    r.setGroupID(a.groupID);
    // The record's id is the actor type; the placement's own number is the aid set above.
    r.setId(a.typeID);
    r.setCustomized(a.customized);
    snippets(r.createSnippets(static_cast<int32_t>(a.behaviors.size())), a.behaviors);
  }
  snippets(s.createSnippets(static_cast<int32_t>(spec.behaviors.size())), spec.behaviors);

  // Layers differ in record type, so each is allocated on its own and handed to the list with
  // writeObject, instead of being filled in place as the actors are.
  auto& layers = s.createLayers(static_cast<int32_t>(spec.layers.size()));
  for (const auto& l : spec.layers) {
    switch (l.kind) {
      case SceneSpec::LayerKind::Interactive: {
        MbsInteractiveLayer r(w);
        r.allocateNew();
        layerFields(r, l);
        layers.writeObject(r);
        break;
      }
      case SceneSpec::LayerKind::Image: {
        MbsImageBackground r(w);
        r.allocateNew();
        layerFields(r, l);
        r.setResourceID(l.resourceID);
        r.setCustomScroll(l.customScroll);
        layers.writeObject(r);
        break;
      }
      // Only color1 is written here; the id, name, order, opacity and scroll factors of the
      // description have no effect on a colour layer. The gradient below likewise takes just its
      // two colours.
      case SceneSpec::LayerKind::Color: {
        MbsColorBackground r(w);
        r.allocateNew();
        r.setColor(l.color1);
        layers.writeObject(r);
        break;
      }
      case SceneSpec::LayerKind::Gradient: {
        MbsGradientBackground r(w);
        r.allocateNew();
        r.setColor1(l.color1);
        r.setColor2(l.color2);
        layers.writeObject(r);
        break;
      }
    }
  }

  auto& joints = s.createJoints(static_cast<int32_t>(spec.joints.size()));
  for (const auto& j : spec.joints) {
    // Fields common to the three joint kinds. It must run after allocateNew, since it writes into
    // the record.
    auto base = [&](MbsJoint& r) {
      r.setId(j.id);
      r.setActor1(j.actor1);
      r.setActor2(j.actor2);
      r.setCollide(j.collide);
    };
    // The meaning of a to d depends on the kind: a stick reads a as damping and b as frequency,
    // while a hinge reads a and b as its lower and upper limits, c as torque and d as speed.
    if (j.kind == SceneSpec::JointKind::Stick) {
      MbsStickJoint r(w);
      r.allocateNew();
      base(r);
      r.setDamping(j.a);
      r.setFrequency(j.b);
      joints.writeObject(r);
    } else if (j.kind == SceneSpec::JointKind::Hinge) {
      MbsHingeJoint r(w);
      r.allocateNew();
      base(r);
      r.setLimit(j.limit);
      r.setMotor(j.motor);
      r.setLower(j.a);
      r.setUpper(j.b);
      r.setTorque(j.c);
      r.setSpeed(j.d);
      joints.writeObject(r);
    } else {
      // Sliding joints use c as force where a hinge has torque, and are the only kind to read x
      // and y.
      MbsSlidingJoint r(w);
      r.allocateNew();
      base(r);
      r.setLimit(j.limit);
      r.setMotor(j.motor);
      r.setLower(j.a);
      r.setUpper(j.b);
      r.setForce(j.c);
      r.setSpeed(j.d);
      r.setX(j.x);
      r.setY(j.y);
      joints.writeObject(r);
    }
  }

  auto& regions = s.createRegions(static_cast<int32_t>(spec.regions.size()));
  for (const auto& r : spec.regions) regionFields(w, regions.getNextObject(), r);
  auto& terrain = s.createTerrainRegions(static_cast<int32_t>(spec.terrainRegions.size()));
  for (const auto& r : spec.terrainRegions) {
    MbsTerrainRegion& t = terrain.getNextObject();
    regionFields(w, t, r);
    // The group is set here because regionFields also serves plain regions, for which the
    // description's groupID is not written.
    t.setGroupID(r.groupID);
  }
  auto& frames = s.createTerrain(static_cast<int32_t>(spec.wireframes.size()));
  for (const auto& f : spec.wireframes) {
    MbsWireframe& r = frames.getNextObject();
    r.getPosition().setX(f.x);
    r.getPosition().setY(f.y);
    points(r.createPoints(static_cast<int32_t>(f.points.size())), f.points);
  }
  auto& atlases = s.createAtlasMembers(static_cast<int32_t>(spec.atlasMembers.size()));
  for (int32_t a : spec.atlasMembers) atlases.writeInt(a);

  w->setRoot(s);
  return w->toBytes();
}

void writeScene(const FixtureGame& game, const SceneSpec& spec, const tools::ScnWriter* tiles) {
  // An explicit depth wins, even 0 or one that disagrees with the tiles. Unset, a tile writer of
  // depth 2 gives 2, and no tile writer gives 0.
  const int32_t depth = spec.depth.value_or(tiles ? tiles->depth() : 0);
  const std::string base = "data/scene-" + std::to_string(spec.id);
  game.writeAsset(base + ".mbs", sceneRecordFile(spec, depth));
  if (tiles) {
    game.writeAsset(base + ".scn", tiles->toBytes());
  } else {
    // Drops a tile file left by an earlier write of the same scene id, which would otherwise be
    // paired with the new record.
    game.removeAsset(base + ".scn");
  }
}

}  // namespace kettrin::testing
