// The scripting interface reached by name, as a script that knows only names uses it: every
// name of the interface is found, and the objects that its operations take and give travel as
// values (scenes, transitions, layers, tiles, pictures, filters, collision records, events),
// with their identity, their fields by name, and reading as gone once their object is.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/behavior/Script.h"
#include "engine/behavior/SceneScript.h"
#include "engine/behavior/ValueForms.h"
#include "engine/graphics/BitmapAnimation.h"
#include "engine/graphics/BitmapWrapper.h"
#include "engine/graphics/G.h"
#include "engine/graphics/GraphicsValue.h"
#include "engine/io/AbstractReader.h"
#include "engine/io/RecordValue.h"
#include "engine/models/background/ScrollingBackground.h"
#include "mbs/core/MbsDynamicHelper.h"
#include "mbs/io/MbsReader.h"
#include "engine/models/collision/CollisionInfo.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Graphics.h"
#include "platform/display/Sprite.h"
#include "engine/graphics/transitions/Transition.h"
#include "engine/models/Actor.h"
#include "engine/models/Scene.h"
#include "engine/models/actor/ActorType.h"
#include "engine/models/actor/Collision.h"
#include "engine/models/actor/CollisionPoint.h"
#include "engine/models/scene/Layer.h"
#include "engine/models/scene/Tile.h"
#include "engine/models/scene/TileLayer.h"
#include "engine/models/scene/Tileset.h"
#include "engine/models/scene/layers/BackgroundLayer.h"
#include "engine/utils/LazyIntMap.h"
#include "engine/utils/motion/TweenManager.h"
#include "ByNameCalls.h"
#include "engine_Support.h"
#include "physics/dynamics/KpFixture.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/events/KeyboardEvent.h"
#include "platform/runtime/ClassRegistry.h"

namespace kettrin {
namespace {

using behavior::Script;
using platform::Value;
using testing::EngineFixture;
using Ids = testing::FixtureGame::Ids;

// Splits a table on whitespace, so a list can be spread over several adjacent string literals that
// the compiler joins. Every literal that is followed by another therefore ends in a space: without
// it the last name of one and the first of the next would fuse into a single unknown name. An
// empty text gives an empty vector, which a class listed with no members relies on.
std::vector<std::string> words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// The names of the interface as the Interfaces tables and by-name sentences list them.
// Static operations, table by table.
const char* const kStatics[] = {
    // Values, regions, scene behaviours and game attributes.
    "sameAs sameAsAny asBoolean strCompare strCompareBefore strCompareAfter asNumber hasValue isPrimitive "
    "getDefaultValue getGroupByName getLastCreatedRegion getAllRegions getRegion removeRegion createBoxRegion "
    "createCircularRegion isInRegion getActorsInRegion sceneHasBehavior enableBehaviorForScene "
    "disableBehaviorForScene isBehaviorEnabledForScene getValueForScene setValueForScene shoutToScene sayToScene "
    "setGameAttribute getGameAttribute runLater runPeriodically getStepSize",
    // Scenes, transitions, layers, camera and input.
    "getScene getCurrentScene getCurrentSceneName getIDForScene getSceneWidth getSceneHeight getTileWidth "
    "getTileHeight switchScene reloadCurrentScene createFadeOut createFadeIn createCrossfadeTransition "
    "createCircleOut createCircleIn createBubblesOut createBubblesIn createBlindsOut createBlindsIn "
    "createRectangleOut createRectangleIn createPixelizeOut createPixelizeIn createSlideTransition "
    "createSlideUpTransition createSlideDownTransition createSlideLeftTransition createSlideRightTransition "
    "setBlendModeForLayer showTileLayer hideTileLayer fadeTileLayerTo getTileLayerOpacity setDrawingLayer "
    "setDrawingLayerToActorLayer setDrawingLayerToSceneLayer getScreenX getScreenY getScreenXCenter "
    "getScreenYCenter getCamera isKeyDown isKeyPressed isKeyReleased isCtrlDown isShiftDown simulateKeyPress "
    "simulateKeyRelease isMouseDown isMousePressed isMouseReleased getMouseX getMouseY getMouseWorldX "
    "getMouseWorldY getMousePressedX getMousePressedY getMouseReleasedX getMouseReleasedY showCursor hideCursor "
    "charFromCharCode",
    // Actors and physics.
    "getLastCreatedActor createActor createRecycledActor createRecycledActorOnLayer recycleActor "
    "createActorInNextScene getActorTypeByName getActorType getAllActorTypes getActorsOfType getActor "
    "getActorGroup setGravity getGravity enableContinuousCollisions toPhysicalUnits toPixelUnits "
    "makeActorNotPassThroughTerrain makeActorPassThroughTerrain",
    // Sounds.
    "mute unmute getSound getSoundByName playSound loopSound playSoundOnChannel loopSoundOnChannel "
    "stopSoundOnChannel pauseSoundOnChannel resumeSoundOnChannel setVolumeForChannel setPanningForChannel "
    "stopAllSounds setVolumeForAllSounds fadeInSoundOnChannel fadeOutSoundOnChannel fadeSoundOnChannel "
    "fadeInForAllSounds fadeOutForAllSounds fadeForAllSounds getPositionForChannel setPositionForChannel "
    "getSoundLengthForChannel getSoundLength",
    // Backgrounds, tiles and the screen.
    "setColorBackground setScrollSpeedForBackground setScrollFactorForLayer changeBackground "
    "changeBackgroundImage addBackground addBackgroundFromImage addTileLayer getTopLayer getMiddleLayer "
    "getBottomLayer getTileLayerAt getTilesetIDByName setTileAt removeTileAt createDynamicTile getTileAt "
    "tileExistsAt tileCollisionAt getTilePosition getTileIDAt getTileColIDAt getTileDataAt getTilesetIDAt "
    "getTileForCollision getTileDataForCollision startShakingScreen stopShakingScreen pause unpause pauseAll "
    "unpauseAll toggleFullScreen getScreenWidth getScreenHeight getStageWidth getStageHeight "
    "setOffscreenTolerance isTransitioning setTimeScale getFont",
    // Save data, random numbers, links, outside services and colour filters.
    "saveGame loadGame saveData loadData checkData randomFloat randomFloatBetween randomInt loadAtlas "
    "unloadAtlas atlasIsLoaded openURLInBrowser visitURL postToURL defaultURLHandler convertToPseudoUnicode "
    "simpleTweet gameURL exitGame enableDebugDrawing disableDebugDrawing createGrayscaleFilter createSepiaFilter "
    "createNegativeFilter createTintFilter createHueFilter createSaturationFilter createBrightnessFilter "
    "newgroundsShowAd newgroundsSetMedalPosition newgroundsUnlockMedal newgroundsSubmitScore newgroundsShowScore "
    "newgroundsHelper kongregateInitAPI kongregateSubmitStat kongregateIsGuest kongregateGetUsername "
    "kongregateGetUserID initGooglePlayGames stopGooglePlayGames getGPGConnectionInfo showGPGAchievements "
    "showGPGLeaderboards showGPGLeaderboard showGPGQuests unlockGPGAchievement incrementGPGAchievement "
    "submitGPGScore updateGPGEvent getCompletedGPGQuests gameCenterInitialize gameCenterIsAuthenticated "
    "gameCenterGetPlayerName gameCenterGetPlayerID gameCenterShowLeaderboard gameCenterShowAchievements "
    "gameCenterSubmitScore gameCenterSubmitAchievement gameCenterResetAchievements gameCenterShowBanner "
    "showAlert vibrate showKeyboard hideKeyboard setKeyboardText setIconBadgeNumber",
    // Images.
    "newImage captureScreenshot getImageForActor getExternalImage loadImageFromURL getSubImage resizeImage "
    "attachImageToActor attachImageToHUD attachImageToLayer removeImage setOrderForImage getOrderForImage "
    "bringImageBack bringImageForward bringImageToBack bringImagetoFront setXForImage setYForImage "
    "setOriginForImage setFilterForImage clearFiltersForImage drawImageOnImage drawTextOnImage "
    "clearImagePartially clearImage clearImageUsingMask retainImageUsingMask fillImage filterImage imageSetPixel "
    "imageGetPixel imageSwapColor flipImageHorizontal flipImageVertical fadeImageTo growImageTo spinImageTo "
    "spinImageBy moveImageTo moveImageBy imageToText imageFromText toBase64 fromBase64",
};

// Kept apart from the operations above because these are looked up with findStaticField, not
// findStaticMethod, and do not take part in the count of operations.
const char* const kStaticFields =
    "engine lastCreatedActor lastCreatedJoint lastCreatedRegion lastCreatedTerrainRegion mpx mpy mrx mry dummyVec "
    "imageApiAutoscale dummyRect dummyPoint";

// The instance members of every script: its fields, its operations and its registrations.
const char* const kScriptMembers =
    "wrapper propertyChangeListeners equalityPairs checkProperties nameMap attributeTweens scriptInit "
    "forwardMessage init disableThisBehavior toInternalName clearListeners addPropertyChangeListener "
    "propertyChanged internalGetGroup addMobileKeyboardListener addMobileAdListener addGameCenterListener "
    "tweenNumber abortTweenNumber pauseTweens unpauseTweens addWhenCreatedListener addWhenKilledListener "
    "addWhenUpdatedListener addWhenDrawingListener addActorEntersRegionListener addActorExitsRegionListener "
    "addActorPositionListener addActorTypeGroupPositionListener addMouseOverActorListener addCollisionListener "
    "addSceneCollisionListener addWhenTypeGroupCreatedListener addWhenTypeGroupKilledListener addKeyStateListener "
    "addAnyKeyPressedListener addAnyKeyReleasedListener addAnyGamepadPressedListener addAnyGamepadReleasedListener "
    "addMousePressedListener addMouseReleasedListener addMouseMovedListener addMouseDraggedListener "
    "addSwipeListener addMultiTouchStartListener addMultiTouchMoveListener addMultiTouchEndListener "
    "addSoundListener addFocusChangeListener addPauseListener addFullscreenListener addGameScaleListener "
    "addScreenSizeListener";

// Classes by full name with members that the Parts make reachable by name (fields, properties
// and operations alike).
struct ClassMembers {
  // Full class name with its package, exactly as it is registered, since it is the key given to
  // ClassRegistry::find.
  const char* name;
  // Member names separated by spaces. It may be empty, and then the row checks only that the class
  // itself is registered, as for SceneScript.
  const char* members;
};
// Each row is looked up on its own, so a class may have more than one row, as CollisionInfo does
// here. A name may stand for a field or a method: the test takes either, so a property and its
// get_ and set_ accessors can share a row.
const ClassMembers kClasses[] = {
    {"com.kettrin.Engine", "enterScene switchScene isTransitioning getLayerById getLayerByName getLayerByOrder scene "
                           "physicalWidth physicalHeight reverseGroups"},
    // The animation player: the interface's table in its order, then the player's fields
    // (the bitmap's inherited ones first) and its operations besides the interface's.
    {"com.kettrin.graphics.AbstractAnimation",
     "update getCurrentFrame getNumFrames setFrame isFinished activate reset draw getFrameDurations "
     "setFrameDurations setFrameDuration getCurrentImage"},
    {"com.kettrin.graphics.BitmapAnimation",
     "bitmapData smoothing x y model frameIndex timer finished durations individualDurations frames numFrames filter "
     "filteredFrames updateBitmap set_filter applyFilters framesUpdated"},
    // The drawing context: its fields, then its operations, row by row.
    {"com.kettrin.graphics.G", "graphics x y scaleX scaleY alpha strokeSize fillColor strokeColor defaultFont font mtx "
                              "rect rect2 point point2 drawPoly pointCounter firstX firstY drawActor actor "
                              "resetGraphicsSettings setFont resetFont startGraphics endGraphics translate moveTo "
                              "translateToScreen translateToActor getCacheKey drawString drawLine fillPixel drawRect "
                              "fillRect drawRoundRect fillRoundRect drawCircle fillCircle beginFillPolygon "
                              "beginDrawPolygon addPointToPolygon endDrawingPolygon drawImage toARGB"},
    {"com.kettrin.graphics._G.TemporaryImage", "lifetime img"},
    // The platform's matrix and surface, as the context uses them.
    {"openfl.geom.Matrix", "a b c d tx ty identity translate rotate"},
    {"openfl.display.Graphics",
     "lineStyle beginFill beginBitmapFill endFill clear moveTo lineTo drawRect drawRoundRect drawCircle"},
    // The bitmap font: its glyph record, its fields and property, its operations.
    {"com.kettrin.graphics.fonts.FontSymbol", "xoffset yoffset xadvance tileID"},
    {"com.kettrin.graphics.fonts.BitmapFont",
     "_glyphs _num_letters _tileset _glyphString _maxHeight _point isDefault lineSpacing numLetters get_numLetters "
     "loadAngelCode loadPixelizer prepareBitmapData setGlyph reset dispose render renderToImg getTextWidth "
     "getFontHeight containsCharacter getTileset toARGB"},
    // The label: its fields, its properties with their accessors, its operations.
    {"com.kettrin.graphics.fonts.Label",
     "_kettrinFont _font _text _color _useColor _outline _outlineColor _shadow _shadowColor _background "
     "_backgroundColor _alignment _padding _lineSpacing _letterSpacing _fontScale _autoUpperCase _wordWrap "
     "_fixedWidth _pendingTextChange _fieldWidth _multiLine _alpha labelX labelY _shadowTilemap _outlineTilemap "
     "_characterTilemap cacheParentAnchor "
     "text get_text set_text background get_background set_background backgroundColor get_backgroundColor "
     "set_backgroundColor shadow get_shadow set_shadow shadowColor get_shadowColor set_shadowColor padding "
     "get_padding set_padding color get_color set_color useColor get_useColor set_useColor alignment get_alignment "
     "set_alignment multiLine get_multiLine set_multiLine outline get_outline set_outline outlineColor "
     "get_outlineColor set_outlineColor font get_font set_font kettrinFont get_kettrinFont set_kettrinFont "
     "lineSpacing get_lineSpacing set_lineSpacing fontScale get_fontScale set_fontScale letterSpacing "
     "get_letterSpacing set_letterSpacing autoUpperCase get_autoUpperCase set_autoUpperCase wordWrap get_wordWrap "
     "set_wordWrap fixedWidth get_fixedWidth set_fixedWidth get_labelX set_labelX get_labelY set_labelY "
     "updateBitmapData update destroy setWidth setAlpha getAlpha updatePosition updateScale updateGlyphs tint"},
    // Script images: the sprite's inherited fields, the wrapper's own, its operations; the
    // tween set's fields and operations; the interface's one operation.
    {"com.kettrin.graphics.BitmapWrapper",
     "x y rotation scaleX scaleY alpha filters parent img offsetX offsetY cacheParentAnchor smoothing imgX imgY "
     "tweenProps set_imgX set_imgY get_imgX get_imgY set_smoothing get_smoothing setOrigin updatePosition "
     "updateScale get_tweenProps"},
    {"com.kettrin.graphics.BitmapTweenProperties",
     "xy angle alpha scaleXY bmp onUpdateXY onUpdateAngle onUpdateAlpha onUpdateScaleXY pause unpause cancel"},
    {"com.kettrin.graphics.EngineScaleUpdateListener", "updateScale"},
    // Death (destroy is the engine's own: it runs when the engine removes the actor) and shapes.
    {"com.kettrin.models.Actor", "die isDying isAlive cancelTweens resetListeners addRectangularShape "
                                 "addCircularShape addVertex addPolygonalShape createFixture getLastCreatedFixture "
                                 "shape get_shape set_shape setLocation"},
    // The masks, their fields in declaration order, then their operations.
    {"com.kettrin.models.collision.Mask",
     "parent groupID list lastBounds lastCheckedMask lastColID solid collideTypes _class _check collide collideMask "
     "collideMasklist assignTo update debugDraw projectMask"},
    {"com.kettrin.models.collision.Hitbox",
     "x y width height get_x set_x get_y set_y get_width set_width get_height set_height _width _height _x _y clone "
     "collideMask collideHitbox update"},
    {"com.kettrin.models.collision.Grid",
     "usePositions tileWidth tileHeight get_tileWidth get_tileHeight columns rows data _tile _rect _point _point2 "
     "setTile clearTile checkTile getTile setRect clearRect collideMask collideHitbox collidePixelmask "
     "squareProjection"},
    {"com.kettrin.models.collision.Pixelmask",
     "threshold data get_data set_data _data _rect _point _point2 collideMask collideHitbox collidePixelmask"},
    {"com.kettrin.models.collision.Masklist",
     "count get_count _masks _temp _count add remove removeAt removeAll getMask collide collideMasklist assignTo "
     "update"},
    // The projection record (its max and min in the next row).
    {"com.kettrin.models.collision.CollisionInfo", "maskA maskB solidCollision reset"},
    {"com.kettrin.models.collision.CollisionInfo", "min max"},
    // Reached by name only: the drift's start and stop.
    {"com.kettrin.models.scene.ScrollingBitmap", "start stop running"},
    {"com.kettrin.io.AbstractReader", "accepts read"},
    {"com.kettrin.io.TilesetReader", "accepts read readTile"},
    {"com.kettrin.io.BackgroundReader", "accepts read"},
    // The record getters the readers use.
    {"com.kettrin.io.mbs.MbsObject",
     "getMbsType getId getAtlasID getName getAcross getDown getTileWidth getTileHeight getReadableImages getTiles "
     "getCollision getMetadata getFrames getDurations getAutotile getAutotileMerge getXVelocity getYVelocity "
     "getXParallaxFactor getYParallaxFactor getNumFrames getRepeats getStream getLoop getPan getVolume getType "
     "getDefaultAnimation getAnimations getWidth getHeight getOriginX getOriginY getSync getShapes getGroupID "
     "getSensor getDensity getFriction getRestitution getShape getFixedRotation getIgnoreGravity getContinuous "
     "getAutoScale getPausable getBodyType getSprite getPhysicsMode getEventSnippetID getLinearDamping "
     "getAngularDamping getMass getInertia getSnippets getEnabled getProperties getValue getX getY getRadius "
     "getPosition getPoints"},
    {"com.kettrin.utils.LazyIntMap", "map initializer get set exists remove keys iterator"},
    {"com.kettrin.utils.LazyStringMap", "map initializer get set exists remove keys iterator"},
    {"com.kettrin.utils.PolyDecompBayazit",
     "points decompose at isReflex polyFromRange combineClosePoints combineColinearPoints makeCCW"},
    {"openfl.geom.Point", "x y"},
    // The script classes, and the vector getGravity gives.
    {"com.kettrin.behavior.ActorScript", "actor getValue setValue shout"},
    {"com.kettrin.behavior.SceneScript", ""},
    {"physics.common.math.KpVec2", "x y"},
    // What a web request's handler receives.
    {"openfl.events.Event", "type target"},
    {"openfl.net.URLLoader", "data"},
    {"com.kettrin.graphics.transitions.Transition", "duration active complete"},
    {"com.kettrin.models.Scene", "ID name sceneWidth sceneHeight tileWidth tileHeight"},
    {"com.kettrin.models.scene.layers.RegularLayer", "ID layerName order scrollFactorX scrollFactorY opacity"},
    // What a script reaches its scrolling bitmap through: the shown child and the bitmap.
    {"com.kettrin.models.scene.layers.BackgroundLayer",
     "resourceID setScrollFactor setScrollSpeed reload bitmap bgChild getBitmap"},
    {"com.kettrin.models.scene.Layer", "tiles"},
    {"com.kettrin.models.scene.TileLayer", "numRows numCols getTileAt"},
    {"com.kettrin.models.scene.Tile", "tileID collisionID metadata"},
    {"com.kettrin.models.actor.Collision",
     "thisFromTop thisFromLeft thisFromBottom thisFromRight thisCollidedWithActor thisCollidedWithTile "
     "thisCollidedWithSensor thisCollidedWithTerrain otherFromTop otherFromLeft otherFromBottom otherFromRight "
     "otherCollidedWithActor otherCollidedWithTile otherCollidedWithSensor otherCollidedWithTerrain points "
     "thisActor otherActor thisShape otherShape actorA actorB groupA groupB"},
    {"com.kettrin.models.actor.CollisionPoint", "x y normalX normalY"},
    {"openfl.events.KeyboardEvent", "keyCode charCode shiftKey ctrlKey altKey"},
    {"openfl.events.MouseEvent", "stageX stageY buttonDown delta"},
    {"openfl.events.TouchEvent", "touchPointID stageX stageY"},
    {"openfl.display.BitmapData", "width height"},
};

// Statics of the classes above, by full class name (variables and operations alike), and
// classes made by name with `new`.
const ClassMembers kClassStatics[] = {
    {"com.kettrin.graphics.G", "drawnStringCache drawnStringCacheKeys visitStringCache resetStatics"},
    {"com.kettrin.graphics.fonts.BitmapFont", "_storedFonts store fetch"},
    {"com.kettrin.graphics.fonts.DefaultFontGenerator", "fontData generateAndStoreDefaultFont"},
    {"com.kettrin.graphics.fonts.TextAlign", "LEFT RIGHT CENTER"},
    {"com.kettrin.models.Actor", "scaleShape"},
    {"com.kettrin.models.collision.CollisionInfo", "getCollisionInfo recycle resetStatics infoArray"},
    {"com.kettrin.utils.PolyDecompBayazit", "area left leftOn right rightOn sqdist getIntersection"},
};
// Classes that must also report themselves as creatable. The table test asks only for that flag
// and constructs nothing; tests further down create several of them, such as CollisionInfo, Mask,
// SceneScript and TilesetReader.
const char* const kCreatable =
    "com.kettrin.models.collision.Mask com.kettrin.models.collision.Hitbox com.kettrin.models.collision.Grid "
    "com.kettrin.models.collision.Pixelmask com.kettrin.models.collision.Masklist "
    "com.kettrin.models.collision.CollisionInfo com.kettrin.utils.PolyDecompBayazit com.kettrin.io.TilesetReader "
    "com.kettrin.io.BackgroundReader com.kettrin.behavior.Script com.kettrin.behavior.ActorScript "
    "com.kettrin.behavior.SceneScript";

// Names of the lists above that are not found yet. Empty: every name is there.
const std::set<std::string> kExpectedMisses = {};

// Collects every name that cannot be found instead of stopping at the first, so one run shows the
// whole list. Misses are recorded in three spellings: the bare name for members of the script
// class and for classes that are not registered, class and member joined by a dot, and the class
// name with ".new" for one that cannot be created.
TEST(ByNameTable, EveryNameOfTheInterfaceIsFound) {
  const platform::ClassInfo& script = Script::staticClass();
  std::vector<std::string> missing;
  std::size_t statics = 0;
  for (const char* table : kStatics) {
    for (const std::string& name : words(table)) {
      ++statics;
      // A name has to pass both ways in: the method table must list it, and reading it as a static
      // value must give something callable, because the other tests here call operations through
      // getStatic.
      if (script.findStaticMethod(name) == nullptr || !script.getStatic(name).isFunction()) missing.push_back(name);
    }
  }
  // Counted before the lookup, so a missing name still adds to the total. It pins the size of the
  // tables: a name lost from a literal, or two names fused for want of a space, changes the number
  // even when the remaining names are all found. Adding or dropping a name in kStatics means
  // changing it as well.
  EXPECT_EQ(statics, 291u);
  for (const std::string& name : words(kStaticFields)) {
    if (script.findStaticField(name) == nullptr) missing.push_back(name);
  }
  for (const std::string& name : words(kScriptMembers)) {
    // Instance members are sought on the class description, so no script object is needed. Either
    // a field or a method of that name will do.
    if (script.findField(name) == nullptr && script.findMethod(name) == nullptr) missing.push_back(name);
  }
  for (const ClassMembers& cls : kClasses) {
    const platform::ClassInfo* info = platform::ClassRegistry::find(cls.name);
    // An unregistered class is recorded once under its own name, and its members are skipped:
    // there is no description to ask, and listing each of them would bury the real cause.
    if (info == nullptr) {
      missing.push_back(cls.name);
      continue;
    }
    for (const std::string& name : words(cls.members)) {
      if (info->findField(name) == nullptr && info->findMethod(name) == nullptr) {
        missing.push_back(std::string(cls.name) + "." + name);
      }
    }
  }
  for (const ClassMembers& cls : kClassStatics) {
    const platform::ClassInfo* info = platform::ClassRegistry::find(cls.name);
    if (info == nullptr) {
      missing.push_back(cls.name);
      continue;
    }
    for (const std::string& name : words(cls.members)) {
      // The same walk as above but over the static side. A class such as Actor appears in both
      // lists because instance members and statics are found by different lookups.
      if (info->findStaticField(name) == nullptr && info->findStaticMethod(name) == nullptr) {
        missing.push_back(std::string(cls.name) + "." + name);
      }
    }
  }
  for (const std::string& name : words(kCreatable)) {
    const platform::ClassInfo* info = platform::ClassRegistry::find(name);
    // The null test comes first, so that an unregistered class is reported as not creatable
    // instead of being dereferenced.
    if (info == nullptr || !info->creatable()) missing.push_back(name + ".new");
  }
  std::vector<std::string> unexpected;
  for (const std::string& name : missing) {
    // Entries of kExpectedMisses have to use the same spelling as the recorded misses, for example
    // "com.kettrin.Engine.scene" and not just "scene". While that set is empty, each miss passes
    // through and fails the test.
    if (!kExpectedMisses.count(name)) unexpected.push_back(name);
  }
  // The whole list is printed on failure, since the bare truth value would not tell which names
  // are missing.
  EXPECT_TRUE(unexpected.empty()) << ::testing::PrintToString(unexpected);
  // Statics of the classes above.
  EXPECT_NE(platform::ClassRegistry::find("com.kettrin.graphics.fonts.Label")->findStaticMethod("tint"), nullptr);
  EXPECT_NE(platform::ClassRegistry::find("com.kettrin.graphics.fonts.BitmapFont")->findStaticMethod("fetch"), nullptr);
  const platform::ClassInfo* deficiency = platform::ClassRegistry::find("com.kettrin.utils.ColorDeficiencyTypes");
  // An ASSERT and not an EXPECT, because the lines below dereference the pointer.
  ASSERT_NE(deficiency, nullptr);
  for (const std::string& member : words("Protanopia Protanomaly Deuteranopia Deuteranomaly Tritanopia Tritanomaly "
                                         "Achromatopsia Achromatomaly")) {
    EXPECT_NE(deficiency->findStaticField(member), nullptr) << member;
  }
  // The constant is read by name and handed straight back to a static of its own class. The index
  // expected for Tritanopia is its zero-based place in the list above: Protanopia 0, Protanomaly
  // 1, Deuteranopia 2, Deuteranomaly 3, Tritanopia 4.
  EXPECT_EQ(deficiency->getStatic("getIndex").call(std::vector<Value>{deficiency->getStatic("Tritanopia")}).intValue(), 4);
  // The constants stay out of reach.
  for (const char* constant : {"FRONT", "MIDDLE", "BACK", "CHANNELS", "BASE_64_ENCODINGS", "BASE_64_PADDING"}) {
    // The reverse check: names that must not be found, so adding one of them to the script's
    // static fields makes this test fail.
    EXPECT_EQ(script.findStaticField(constant), nullptr) << constant;
  }
}

// A running engine on the fixture's scene 0 ("Start", actor layers "Front" and "Back") and the
// interface by name.
struct ByName : ::testing::Test {
  // Owns the game and the engine for one test. GoogleTest builds a new ByName for each TEST_F, so
  // scenes, layers and actors do not carry over through this member.
  EngineFixture f;
  // Borrowed from the fixture, not owned. It is null until SetUp has run.
  Engine* e = nullptr;

  void SetUp() override {
    // The tween manager keeps static state that outlives a fixture. It is cleared before the
    // engine starts, and again in TearDown, so that a fade or number tween left running by one
    // test is not advanced by the frames of the next.
    utils::motion::TweenManager::resetStatics();
    e = &f.start();
  }
  void TearDown() override { utils::motion::TweenManager::resetStatics(); }

  // Calls a static operation the way a script does: the name is looked up on every call and the
  // arguments travel as a list of values. Arguments left out are simply absent from the list,
  // which the tests for missing arguments depend on.
  static Value call(const char* name, std::vector<Value> args = {}) {
    return Script::staticClass().getStatic(name).call(args);
  }
  Value engineCall(const char* name, std::vector<Value> args) {
    // callMember returns an optional; an empty one is turned into a null Value, so callers can
    // test the result with isNull alone.
    std::optional<Value> out = e->callMember(name, args);
    return out ? *out : Value();
  }
  Value layer(const char* name) { return engineCall("getLayerByName", {Value(name)}); }
  // Reads a field by name. A value without a reflected object behind it, be it a number, a text,
  // null or an object that is gone, gives a null Value instead of a crash. A failed read therefore
  // shows up as a wrong value in the expectation and not at this line.
  static Value field(const Value& object, const char* name) {
    auto* r = object.as<platform::Reflected>();
    return r ? r->getField(name) : Value();
  }
  // Advances the game by count steps of ms milliseconds each. With the default step, frames(4) is
  // 80 ms and frames(15) is 300 ms; the tests choose counts that fall clearly before or after the
  // duration of a fade.
  void frames(int count, int32_t ms = 20) {
    for (int i = 0; i < count; ++i) f.frame(ms);
  }
};

// Follows one transition from its creation by name, through the engine that runs it, to the
// changed scene, then checks what the value of the scene that was left still answers.
TEST_F(ByName, AFadeMadeByNameChangesTheSceneWithTheFadeRunning) {
  Value scene = call("getScene");
  EXPECT_EQ(scene.as<models::Scene>(), e->scene.get());
  EXPECT_EQ(field(scene, "ID").intValue(), 0);
  EXPECT_EQ(field(scene, "name").text(), "Start");
  EXPECT_EQ(scene.toString(), "[object Scene]");

  Value fade = call("createFadeOut", {Value(0.2), Value()});
  ASSERT_NE(fade.as<graphics::transitions::Transition>(), nullptr);
  // The duration is read back in the unit it was given in, seconds, while the frames below are
  // counted in milliseconds.
  EXPECT_DOUBLE_EQ(field(fade, "duration").number(), 0.2);
  call("switchScene", {Value(1), fade, Value()});
  // The engine runs the very transition the value holds.
  EXPECT_TRUE(Script::sameAs(Value(e->leave), fade));
  EXPECT_TRUE(field(fade, "active").boolValue());
  EXPECT_TRUE(call("isTransitioning").boolValue());
  // 4 steps of 20 ms make 80 ms, less than the 200 ms of the fade, so the old scene must still be
  // current.
  frames(4);
  EXPECT_EQ(e->scene->getID(), 0);
  // 12 more steps bring the total to 320 ms, past the end of the 200 ms fade, which leaves room
  // for the step in which the change itself takes place.
  frames(12);
  EXPECT_EQ(e->scene->getID(), 1);
  // The game model keeps its scenes: the old value still names scene 0, no longer current.
  EXPECT_EQ(field(scene, "ID").intValue(), 0);
  // Both values are valid scenes, so this compares identity: the new current scene is another
  // object, not the old one with a changed ID.
  EXPECT_FALSE(Script::sameAs(scene, call("getScene")));
  EXPECT_EQ(field(call("getScene"), "name").text(), "Level 1");

  // reloadCurrentScene by name takes its transition too.
  Value blinds = call("createBlindsOut", {Value(0.1), Value(static_cast<int32_t>(0xffffffff))});
  // The reload starts from the scene just entered, and the engine's leaving transition must now be
  // the blinds and no longer the fade that brought it here.
  call("reloadCurrentScene", {blinds, Value()});
  EXPECT_TRUE(Script::sameAs(Value(e->leave), blinds));
}

// Layer values are fetched by name on each call, so the first checks establish that two lookups of
// one layer compare as the same object and that different layers do not.
TEST_F(ByName, ALayerIsShownHiddenFadedAndReadBack) {
  Value front = layer("Front");
  ASSERT_FALSE(front.isNull());
  EXPECT_TRUE(Script::sameAs(front, layer("Front")));
  EXPECT_FALSE(Script::sameAs(front, layer("Back")));
  EXPECT_EQ(field(front, "layerName").text(), "Front");

  call("hideTileLayer", {front});
  // The opacity operation answers in percent, from 0 for hidden to 100 for fully shown, whereas
  // the layer's alpha field and the target of a fade run from 0 to 1.
  EXPECT_EQ(call("getTileLayerOpacity", {front}).number(), 0);
  call("showTileLayer", {front});
  EXPECT_EQ(call("getTileLayerOpacity", {front}).number(), 100);
  call("fadeTileLayerTo", {front, Value(0.5), Value(0.2), Value()});
  // 15 steps of 20 ms are 300 ms, enough for the fade of 0.2 s to end. The target alpha of 0.5
  // then reads as 50 through the operation and as 0.5 through the field.
  frames(15);
  EXPECT_DOUBLE_EQ(call("getTileLayerOpacity", {front}).number(), 50);
  EXPECT_DOUBLE_EQ(field(front, "alpha").number(), 0.5);
  // The actor layer's tile layer by name.
  Value tiles = call("getTileLayerAt", {front});
  // Compared with the native member of the same layer, which shows that the value refers to the
  // layer's own tile layer and not to a copy. The scene owns these objects, so the raw pointers
  // are used only while it is current.
  EXPECT_EQ(tiles.as<models::scene::TileLayer>(), dynamic_cast<models::scene::Layer*>(front.object())->tiles.get());
  EXPECT_TRUE(Script::sameAs(tiles, field(front, "tiles")));
}

// Uses a tileset put together in the test, so that the expected IDs, collision shape and metadata
// are all visible here and do not depend on the fixture's resource data.
TEST_F(ByName, TilesAreSetReadAndRemovedOnAFixtureScene) {
  constexpr int32_t BLOCKS = 70;
  auto set = std::make_shared<models::scene::Tileset>(BLOCKS, -1, "Blocks", 2, 1, 32, 32, false);
  // The tileset owns its tiles through unique_ptr, and each tile gets a plain pointer back to it.
  // They are added in the order of their IDs because getTile(1) below must give the tile whose ID
  // is 1.
  set->tiles.push_back(std::make_unique<models::scene::Tile>(0, -1, "grass", 0, std::vector<int32_t>{0}, nullptr,
                                                             nullptr, set.get()));
  set->tiles.push_back(std::make_unique<models::scene::Tile>(1, 1, "rock", 0, std::vector<int32_t>{0}, nullptr,
                                                             nullptr, set.get()));
  // Stored in the resource registry under its ID, since setTileAt is given only the number 70 and
  // has to find the tileset through it.
  Data::get()->resources->set(BLOCKS, set);
  Value front = layer("Front");

  // The last two arguments are the tileset's ID and the tile's ID within it. All reads that follow
  // use the same cell (2, 3) on the same layer.
  call("setTileAt", {Value(2), Value(3), front, Value(BLOCKS), Value(1)});
  EXPECT_TRUE(call("tileExistsAt", {Value(2), Value(3), front}).boolValue());
  EXPECT_EQ(call("getTileIDAt", {Value(2), Value(3), front}).intValue(), 1);
  EXPECT_EQ(call("getTilesetIDAt", {Value(2), Value(3), front}).intValue(), BLOCKS);
  EXPECT_EQ(call("getTileDataAt", {Value(2), Value(3), front}).text(), "rock");
  Value tile = call("getTileAt", {Value(2), Value(3), front});
  // The value must lead to the very tile the tileset owns: the layer refers to the tileset's tile
  // and makes none of its own for the cell.
  EXPECT_EQ(tile.as<models::scene::Tile>(), set->getTile(1));
  EXPECT_EQ(field(tile, "metadata").text(), "rock");
  EXPECT_EQ(field(tile, "collisionID").intValue(), 1);
  EXPECT_TRUE(Script::sameAs(tile, call("getTileAt", {Value(2), Value(3), front})));

  call("removeTileAt", {Value(2), Value(3), front});
  EXPECT_FALSE(call("tileExistsAt", {Value(2), Value(3), front}).boolValue());
  EXPECT_TRUE(call("getTileAt", {Value(2), Value(3), front}).isNull());
  // An empty cell has no tile to give, so the object form answers null and the number form answers
  // -1. It cannot answer 0, because 0 is the ID of a real tile, grass in this tileset.
  EXPECT_EQ(call("getTileIDAt", {Value(2), Value(3), front}).intValue(), -1);
  // A tile of a tileset that is let go reads as gone.
  Value grass = Value(set->getTile(0));
  // The value was made from a plain pointer and so does not share ownership. Clearing the vector
  // destroys the tiles, after which the value has to notice that its object is gone. Tile 0 is
  // used because it was not placed on the layer.
  set->tiles.clear();
  EXPECT_TRUE(grass.isNull());
}

// Takes one background layer through a change of resource and then a change to a picture made at
// run time, reading the result from the layer's fields.
TEST_F(ByName, BackgroundsAreChangedByName) {
  call("addBackground", {Value("Hills"), Value("Far"), Value(0)});
  Value far = layer("Far");
  ASSERT_NE(far.as<models::scene::layers::BackgroundLayer>(), nullptr);
  // The operation is given the background's name, while the layer stores the resource ID that the
  // name stands for. The same holds after the change to "Sky".
  EXPECT_EQ(field(far, "resourceID").intValue(), Ids::HILLS_BACKGROUND);
  call("changeBackground", {far, Value("Sky")});
  EXPECT_EQ(field(far, "resourceID").intValue(), Ids::SKY_BACKGROUND);

  Value picture = call("newImage", {Value(6), Value(4)});
  call("changeBackgroundImage", {far, picture});
  // A plain pointer into the scene, taken again here to reach the native bitmap. It stays valid
  // because the scene is not switched in this test.
  auto* bg = far.as<models::scene::layers::BackgroundLayer>();
  ASSERT_NE(bg->bitmap, nullptr);
  // Same object, not merely equal pixels: the layer shows the script's picture itself, so what is
  // drawn on that picture later concerns the layer as well.
  EXPECT_EQ(bg->bitmap->bitmapData().get(), picture.object());
  call("addBackgroundFromImage", {picture, Value(false), Value("Glass"), Value(0)});
  // A layer made from a picture has no resource behind it and reports -1 as its resource ID.
  EXPECT_EQ(field(layer("Glass"), "resourceID").intValue(), -1);
  call("setScrollFactorForLayer", {far, Value(0.5), Value(0.25)});
  EXPECT_DOUBLE_EQ(field(far, "scrollFactorX").number(), 0.5);
  EXPECT_DOUBLE_EQ(field(far, "scrollFactorY").number(), 0.25);
}

// The steps build on one another: the single red pixel is moved by the flips, inverted by the
// filter, then looked for in the cut-out and in the text form. Changing an early step moves or
// recolours the pixel that later expectations look for.
TEST_F(ByName, PicturesAreMadeDrawnFilteredCutResizedFlippedAndRead) {
  Value img = call("newImage", {Value(4), Value(2)});
  EXPECT_EQ(field(img, "width").intValue(), 4);
  EXPECT_EQ(field(img, "height").intValue(), 2);
  EXPECT_EQ(img.toString(), "[object BitmapData]");
  EXPECT_EQ(call("imageGetPixel", {img, Value(0), Value(0)}).intValue(), 0);

  // The colour is given and read back as 0xRRGGBB without alpha. The picture started out reading
  // as 0 everywhere it is asked, so this pixel stands out from its surroundings.
  call("imageSetPixel", {img, Value(0), Value(0), Value(0xFF0000)});
  EXPECT_EQ(call("imageGetPixel", {img, Value(0), Value(0)}).intValue(), 0xFF0000);
  // Flips the picture in place. In a width of 4 the column x goes to 3 - x, so the red pixel moves
  // from (0, 0) to (3, 0) and its old place reads 0 again.
  call("flipImageHorizontal", {img});
  EXPECT_EQ(call("imageGetPixel", {img, Value(0), Value(0)}).intValue(), 0);
  EXPECT_EQ(call("imageGetPixel", {img, Value(3), Value(0)}).intValue(), 0xFF0000);
  // With a height of 2 the row y goes to 1 - y, so the pixel moves on from (3, 0) to (3, 1), where
  // the next steps look for it.
  call("flipImageVertical", {img});
  EXPECT_EQ(call("imageGetPixel", {img, Value(3), Value(1)}).intValue(), 0xFF0000);

  // The negative filter turns red into cyan, the grey one into the mean of the sum (0.5 x 255).
  Value negative = call("createNegativeFilter");
  // The filter works on the picture it is given and not on a copy. Each channel becomes 255 minus
  // itself: red 0xFF gives 0x00, green and blue 0x00 give 0xFF, hence 0x00FFFF.
  call("filterImage", {img, negative});
  EXPECT_EQ(call("imageGetPixel", {img, Value(3), Value(1)}).intValue(), 0x00FFFF);
  Value grey = call("newImage", {Value(1), Value(1)});
  call("fillImage", {grey, Value(0xFF0000)});
  call("filterImage", {grey, call("createGrayscaleFilter")});
  // Half of 255 is 127.5, which is expected rounded up to 128, or 0x80, in all three channels.
  EXPECT_EQ(call("imageGetPixel", {grey, Value(0), Value(0)}).intValue(), 0x808080);

  // Cut, resize, draw one on another.
  Value part = call("getSubImage", {img, Value(2), Value(0), Value(2), Value(2)});
  EXPECT_EQ(field(part, "width").intValue(), 2);
  // The cut-out starts at x = 2, y = 0, so its pixel (1, 1) is the source's pixel (3, 1), the cyan
  // one.
  EXPECT_EQ(call("imageGetPixel", {part, Value(1), Value(1)}).intValue(), 0x00FFFF);
  // The two numbers are scale factors and not a target size: 4 x 2 gives a width of 8, and 2 x 3
  // gives a height of 6. The result is a new picture; img keeps its size, as the text form below
  // shows.
  Value big = call("resizeImage", {img, Value(2), Value(3)});
  EXPECT_EQ(field(big, "width").intValue(), 8);
  EXPECT_EQ(field(big, "height").intValue(), 6);
  Value canvas = call("newImage", {Value(4), Value(4)});
  // The source comes first and the target second. The grey picture is 1 by 1, so it covers only
  // the pixel at (1, 2) of the canvas, which the next line reads.
  call("drawImageOnImage", {grey, canvas, Value(1), Value(2), Value()});
  EXPECT_EQ(call("imageGetPixel", {canvas, Value(1), Value(2)}).intValue(), 0x808080);
  call("clearImage", {canvas});
  EXPECT_EQ(call("imageGetPixel", {canvas, Value(1), Value(2)}).intValue(), 0);

  // Text form and back: width ";" height ";" Base64 of the pixels.
  Value text = call("imageToText", {img});
  // rfind with a start position of 0 can match only at the very beginning, so this is a test for
  // the prefix "4;2;", the width and height of img.
  EXPECT_EQ(text.text().rfind("4;2;", 0), 0u);
  Value back = call("imageFromText", {text});
  // Every pixel is compared, all 8 of them, so swapped rows and columns or a shifted offset in the
  // text form would show and not only a wrong colour.
  for (int x = 0; x < 4; ++x) {
    for (int y = 0; y < 2; ++y) {
      EXPECT_EQ(call("imageGetPixel", {back, Value(x), Value(y)}).intValue(),
                call("imageGetPixel", {img, Value(x), Value(y)}).intValue());
    }
  }
}

// Covers the two kinds of value: one that shares ownership of an object made for the script, and
// one that only refers to an object the engine owns and must read as null once that object is
// destroyed.
TEST_F(ByName, ValuesKeepNewObjectsAliveAndReadGoneOnes) {
  // A picture, a filter and a transition that only a value holds live as long as the value.
  Value picture = call("newImage", {Value(2), Value(2)});
  Value filter = call("createSepiaFilter");
  Value fade = call("createFadeIn", {Value(1), Value()});
  // Like any other object: identity, no number, not true.
  EXPECT_TRUE(Script::sameAs(picture, Value(picture)));
  // Two pictures of the same size with the same empty content are still different, since objects
  // are compared by identity and not by what they contain.
  EXPECT_FALSE(Script::sameAs(picture, call("newImage", {Value(2), Value(2)})));
  EXPECT_TRUE(std::isnan(Script::asNumber(filter)));
  EXPECT_FALSE(Script::asBoolean(fade));
  EXPECT_TRUE(Script::hasValue(fade));
  EXPECT_TRUE(Script::getDefaultValue(picture).isNull());
  // Weak pointers watch the three objects without keeping them alive. An ordinary shared_ptr here
  // would be an owner itself, and the expired checks below could not succeed.
  std::weak_ptr<platform::Object> p = picture.owned(), fl = filter.owned(), t = fade.owned();
  ASSERT_FALSE(p.expired());
  // A copied value shares ownership, so dropping the first one in the next line must leave the
  // picture alive.
  Value copy = picture;
  picture = Value();
  EXPECT_FALSE(p.expired());
  // One assignment clears the last owner of each object: copy for the picture, filter and fade for
  // the other two. All three must be destroyed at once, with no frame run in between.
  copy = filter = fade = Value();
  EXPECT_TRUE(p.expired());
  EXPECT_TRUE(fl.expired());
  EXPECT_TRUE(t.expired());

  // A layer of a scene that has ended reads as gone; operations given it do nothing.
  Value front = layer("Front");
  e->switchScene(1);
  frames(2);
  // The scene has to have changed before the layer can be gone; without this the null check below
  // would fail for a reason that has nothing to do with values.
  ASSERT_EQ(e->scene->getID(), 1);
  EXPECT_TRUE(front.isNull());
  EXPECT_EQ(call("getTileLayerOpacity", {front}).number(), 0);
  // There is nothing to compare here: the call has only to return without touching the destroyed
  // layer.
  call("showTileLayer", {front});

  // The scratch statics are one object each, read and written by name.
  Value vec = Script::staticClass().getStatic("dummyVec");
  EXPECT_TRUE(Script::sameAs(vec, Script::staticClass().getStatic("dummyVec")));
  // The value is a view of the static itself. The write by name must arrive in Script::dummyVec,
  // which the next line reads natively; a value that held a copy would leave it unchanged.
  vec.as<platform::Reflected>()->setField("x", Value(3.5));
  EXPECT_EQ(Script::dummyVec.x, 3.5);
  EXPECT_EQ(field(Script::staticClass().getStatic("dummyRect"), "width").number(), Script::dummyRect.width);
  EXPECT_TRUE(Script::sameAs(Script::staticClass().getStatic("engine"), Value(e)));
}

// Gives operations the wrong kind of argument on purpose. The results must be the empty ones of
// their kind: 0 for a number, null for an object, some text for a text.
TEST_F(ByName, WrongKindsMissingArgumentsAndGoneObjectsGiveEmptyResults) {
  Value text("not a picture");
  Value number(7);
  // Four kinds of wrong picture: a text, a number, null, and a living object of another class. The
  // last matters because a check that only asks whether there is an object would let the layer
  // through.
  for (const Value& bad : {text, number, Value(), layer("Front")}) {
    EXPECT_EQ(call("imageGetPixel", {bad, Value(0), Value(0)}).intValue(), 0);
    // Null and an object are both accepted. What is ruled out is a plain value, such as the bad
    // argument handed back as if it were a picture.
    EXPECT_TRUE(call("getSubImage", {bad}).isNull() || call("getSubImage", {bad}).isObject());
    // Operations without a result have only to return. In the next line the bad value stands in
    // for both the picture and the filter.
    call("flipImageHorizontal", {bad});
    call("filterImage", {bad, bad});
    EXPECT_TRUE(call("imageToText", {bad}).isText());
  }
  // The same idea for operations on layers, so the living object of the wrong class is now a
  // picture.
  for (const Value& bad : {text, number, Value(), call("newImage", {Value(1), Value(1)})}) {
    EXPECT_TRUE(call("getTileAt", {Value(0), Value(0), bad}).isNull());
    EXPECT_EQ(call("getTileLayerOpacity", {bad}).number(), 0);
    call("fadeTileLayerTo", {bad, Value(1)});
    call("setTileAt", {Value(0), Value(0), bad, Value(70), Value(0)});
    EXPECT_TRUE(call("getTileLayerAt", {bad}).isNull());
  }
  // A text where a transition goes: the switch runs with no visible transition.
  call("switchScene", {Value(1), text, number});
  frames(2);
  // Only 40 ms have passed and the new scene is already current, so neither the text nor the
  // number was taken for a transition with a duration to wait for.
  EXPECT_EQ(e->scene->getID(), 1);
  // Without a duration or a colour the operation still makes a transition instead of giving null.
  EXPECT_TRUE(call("createFadeOut").isObject());
}

// Every static and every member of the classes above, called with nothing, with a text and
// with a gone object where values are expected: no call crashes or reads a freed object.
TEST_F(ByName, EveryOperationByNameTakesMissingAndWrongArguments) {
  // Left out: those that end the process, open the browser, reach the network or write saves.
  const std::set<std::string> skipped = {"exitGame", "openURLInBrowser", "simpleTweet", "visitURL", "postToURL",
                                         "loadImageFromURL", "saveGame", "loadGame", "saveData", "loadData",
                                         "checkData", "enterScene", "switchScene", "reloadCurrentScene"};
  // Declared outside the block so that it outlives the picture it refers to.
  Value gone;
  {
    // The value is made from the plain pointer, so the shared_ptr stays the only owner and the
    // picture is destroyed at the closing brace. Passing the shared_ptr itself would keep the
    // picture alive, and the test would have no gone object to pass.
    auto picture = std::make_shared<platform::BitmapData>(1, 1);
    gone = Value(picture.get());
  }
  ASSERT_TRUE(gone.isNull());
  // The three lists used for every call: no arguments, five texts and five gone objects. An
  // operation with more than five parameters also sees its remaining ones as missing.
  const std::vector<std::vector<Value>> argumentLists = {
      {}, {Value("text"), Value("text"), Value("text"), Value("text"), Value("text")}, {gone, gone, gone, gone, gone}};
  const platform::ClassInfo& script = Script::staticClass();
  for (const char* table : kStatics) {
    for (const std::string& name : words(table)) {
      // The skip set is shared by both loops, so it mixes names of static operations with names of
      // engine methods such as enterScene.
      if (skipped.count(name)) continue;
      for (const auto& args : argumentLists) {
        // An exception is turned into a failure that names the operation, and the loop goes on, so
        // one run reports every operation that throws. The try stands around a single call for
        // that reason.
        try {
          script.getStatic(name).call(args);
        } catch (const std::exception& ex) {
          ADD_FAILURE() << name << " threw " << ex.what();
        }
      }
    }
  }
  auto* hero = dynamic_cast<models::actor::ActorType*>(Data::get()->resources->get(Ids::HERO_TYPE).get());
  // The receivers for the second half. Unlike the arguments they have to be living objects: the
  // engine, a newly created actor and the engine's drawing context, each paired with the class
  // whose methods are tried on it.
  std::vector<std::pair<std::string, Value>> objects = {
      {"com.kettrin.Engine", Value(e)},
      {"com.kettrin.models.Actor", call("createActor", {Value(hero), Value(1.0), Value(1.0), Value(0)})},
      {"com.kettrin.graphics.G", Value(e->g.get())},
  };
  for (const auto& [cls, object] : objects) {
    const platform::ClassInfo* info = platform::ClassRegistry::find(cls);
    ASSERT_NE(info, nullptr);
    // The methods come from the class description and not from a table here, so a method newly
    // added to one of these classes is tried without a change to this test.
    for (const auto& method : info->ownMethods()) {
      // Besides the skipped names, the operations that end or remove an actor are left out,
      // because the same receiver is needed for the methods that come after them.
      if (skipped.count(method.name) || method.name == "die" || method.name == "removeActor" ||
          method.name == "recycleActor") {
        continue;
      }
      for (const auto& args : argumentLists) {
        try {
          // The receiver is dereferenced anew for each call, which presumes that no earlier call
          // has destroyed it. A method that does so has to join the names left out above.
          method.call(*object.as<platform::Reflected>(), args);
        } catch (const std::exception& ex) {
          ADD_FAILURE() << cls << "." << method.name << " threw " << ex.what();
        }
      }
    }
  }
}

// A scene script made by name, as the behaviour runtime makes one.
std::unique_ptr<platform::Reflected> sceneScript() {
  // The two constructor arguments, passed as an array because create takes a span of values. The
  // caller owns the script that is returned and must keep it while using it.
  const Value args[] = {Value(0), Value()};
  return platform::ClassRegistry::create("com.kettrin.behavior.SceneScript", args);
}

// Two callbacks are registered and the first takes itself out while the list is being walked.
// Neither the current pass nor the next may lose the second callback because of it.
TEST_F(ByName, ACallbackRegisteredByNameRemovesItselfThroughItsList) {
  auto script = sceneScript();
  ASSERT_NE(script, nullptr);
  int calls = 0;
  // The callback needs its own function value to remove itself, yet that value exists only once
  // the lambda is built. A shared cell filled afterwards solves this. The lambda holds the cell
  // weakly, because a strong hold would make the function own itself and keep it from being freed.
  auto self = std::make_shared<Value>();
  *self = Value::function([&calls, self = std::weak_ptr<Value>(self)](std::span<const Value> args) {
    ++calls;
    // Its list comes last; it takes itself out with its own function.
    Value list = args.back();
    // Both callbacks are still registered at this point. The check runs once, since the callback
    // is gone after its first call.
    EXPECT_EQ(field(list, "length").intValue(), 2);
    // Removal goes by identity of the function, so the value passed must be the same one that was
    // registered. lock succeeds because the test holds the cell until its end.
    list.as<platform::Reflected>()->callMember("remove", std::vector<Value>{*self.lock()});
    return Value();
  });
  int other = 0;
  Value stays = Value::function([&other](std::span<const Value>) {
    ++other;
    return Value();
  });
  // The registration made on the script ends up in the engine's own list, which is why the test
  // can fire the event by walking e->whenMousePressedListeners.
  script->callMember("addMousePressedListener", std::vector<Value>{*self});
  script->callMember("addMousePressedListener", std::vector<Value>{stays});
  platform::invokeListeners(e->whenMousePressedListeners);
  platform::invokeListeners(e->whenMousePressedListeners);
  // Two passes were made. The first callback heard only the first pass; the second heard both,
  // including the one in which its neighbour left the list just ahead of it.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(other, 2);
  EXPECT_EQ(e->whenMousePressedListeners->size(), 1u);
}

// The collision record is filled in by hand and sent to the listener directly, so the test does
// not depend on the physics step bringing the two actors together.
TEST_F(ByName, ACollisionListenerByNameReadsTheOtherActorAndThePoints) {
  auto* hero = dynamic_cast<models::actor::ActorType*>(Data::get()->resources->get(Ids::HERO_TYPE).get());
  auto* coin = dynamic_cast<models::actor::ActorType*>(Data::get()->resources->get(Ids::COIN_TYPE).get());
  ASSERT_NE(hero, nullptr);
  ASSERT_NE(coin, nullptr);
  Value a = call("createActor", {Value(hero), Value(10.0), Value(10.0), Value(0)});
  Value b = call("createActor", {Value(coin), Value(40.0), Value(10.0), Value(0)});
  ASSERT_FALSE(a.isNull());
  auto script = sceneScript();
  // Filled in by the callback and read after it. They are captured by reference, so they have to
  // be declared before it and stay in scope as long as it can be called.
  Value other, pointX, normalY, fromRight;
  Value heard = Value::function([&](std::span<const Value> args) {
    Value record = args[0];
    other = field(record, "otherActor");
    fromRight = field(record, "thisFromRight");
    Value points = field(record, "points");
    // The callback looks before it takes the first point. If the list were missing or empty,
    // pointX and normalY would stay null and the expectations after the call would fail, with no
    // read out of range.
    if (points.list() && !points.list()->empty()) {
      pointX = field(points.list()->front(), "x");
      normalY = field(points.list()->front(), "normalY");
    }
    return Value();
  });
  script->callMember("addCollisionListener", std::vector<Value>{a, heard});
  auto* actor = a.as<models::Actor>();
  // The listener must have gone onto the actor that was passed as the first argument, because that
  // is the list the record is sent to below.
  ASSERT_EQ(actor->collisionListeners->size(), 1u);

  auto record = models::actor::Collision::get();
  record->thisActor = actor;
  record->otherActor = b.as<models::Actor>();
  record->thisFromRight = true;
  record->points = std::make_shared<std::vector<models::actor::CollisionPointPtr>>();
  // The arguments are x, y, normalX and normalY. Four distinct values are used so that a mix-up of
  // fields shows: x must read as 25 and normalY as -1.
  record->points->push_back(models::actor::CollisionPoint::get(25, 12, 1, -1));
  platform::invokeListeners2(actor->collisionListeners, record);
  EXPECT_TRUE(Script::sameAs(other, b));
  EXPECT_TRUE(fromRight.boolValue());
  EXPECT_EQ(pointX.number(), 25);
  EXPECT_EQ(normalY.number(), -1);

  // A point value held past the call reads as gone once the pool hands the point out again.
  Value held = field(Value(record), "points").list()->front();
  ASSERT_FALSE(held.isNull());
  // The point goes back to its pool first, then the record's list lets go of it, so that the list
  // no longer refers to a point that may be handed out for another collision.
  models::actor::CollisionPoint::free(record->points->front());
  record->points->clear();
  auto reused = models::actor::CollisionPoint::get(1, 1, 0, 0);
  EXPECT_TRUE(held.isNull());
}

// Looks at the script's own containers by name: the property-change lists, the pairs of names, the
// running number tweens, and finally a registration that goes to the engine.
TEST_F(ByName, AScriptsOwnStateAndRegistrationsReadByName) {
  auto script = sceneScript();
  auto* s = dynamic_cast<Script*>(script.get());
  ASSERT_NE(s, nullptr);
  // Property-change lists: one under each name of a two-name registration, and the pair.
  Value fn = Value::function([](std::span<const Value>) { return Value(); });
  // One callback registered for two names. It must be found under each of them, and the two names
  // must also be kept together as one entry of equalityPairs.
  script->callMember("addPropertyChangeListener", std::vector<Value>{Value("speed"), Value("jump"), fn});
  Value lists = script->getField("propertyChangeListeners");
  ASSERT_TRUE(lists.map());
  ASSERT_TRUE(lists.map()->contains("speed"));
  ASSERT_TRUE(lists.map()->contains("jump"));
  EXPECT_EQ(field(*lists.map()->find("speed"), "length").intValue(), 1);
  Value pairs = script->getField("equalityPairs");
  // The size is tested together with the pointer, as the next line takes the first element without
  // a further check.
  ASSERT_TRUE(pairs.list() && pairs.list()->size() == 1u);
  EXPECT_EQ(pairs.list()->front().list()->size(), 2u);
  // A property-change callback by name hears the value and its list, and can leave the list.
  int heard = 0;
  Value seen;
  Value once = Value::function([&](std::span<const Value> args) {
    ++heard;
    seen = args[0];
    // The callback expects exactly two arguments, the value and its list. With any other count it
    // would stay registered, be heard twice, and fail the count below.
    if (auto* list = args.size() == 2 ? args[1].as<platform::Reflected>() : nullptr) list->callMember("removeCurrent", {});
    return Value();
  });
  script->callMember("addPropertyChangeListener", std::vector<Value>{Value("speed"), Value(), once});
  // Switched on natively before the changes are announced, and off again further down, where the
  // field serves as the target of a tween.
  s->checkProperties = true;
  // Announces 5 and then 6. The callback leaves the list during the first announcement, so it must
  // have been heard once and still hold 5, not 6.
  script->callMember("propertyChanged", std::vector<Value>{Value("speed"), Value(5)});
  script->callMember("propertyChanged", std::vector<Value>{Value("speed"), Value(6)});
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(seen, Value(5));

  // A number tween appears under its member's name.
  s->checkProperties = false;
  // A member that every script has is used as the target, so no script class of its own is needed.
  // What counts is the entry in attributeTweens under that name; the course of the tween is not
  // looked at.
  script->callMember("tweenNumber", std::vector<Value>{Value("checkProperties"), Value(1.0), Value(0.0)});
  Value tweens = script->getField("attributeTweens");
  ASSERT_TRUE(tweens.map() && tweens.map()->contains("checkProperties"));
  EXPECT_TRUE(tweens.map()->find("checkProperties")->isObject());

  // The outside-service registrations are recorded and never called here.
  const std::size_t before = e->nativeListeners->size();
  bool called = false;
  Value never = Value::function([&called](std::span<const Value>) {
    called = true;
    return Value();
  });
  script->callMember("addMobileAdListener", std::vector<Value>{Value(1), never});
  EXPECT_EQ(e->nativeListeners->size(), before + 1);
  // A frame is run because an engine step is where a recorded listener could be called by mistake.
  f.frame(20);
  EXPECT_FALSE(called);
}

// Tries both ways to a group: without a shape, where the actor decides, and with a shape and a
// collision record.
TEST_F(ByName, InternalGetGroupByNameTakesTheShapeAndTheRecord) {
  auto* hero = dynamic_cast<models::actor::ActorType*>(Data::get()->resources->get(Ids::HERO_TYPE).get());
  Value a = call("createActor", {Value(hero), Value(10.0), Value(10.0), Value(0)});
  auto* actor = a.as<models::Actor>();
  ASSERT_NE(actor, nullptr);
  auto script = sceneScript();
  // A null shape: the warning, and the actor's own group.
  Value group = *script->callMember("internalGetGroup", std::vector<Value>{a, Value(), Value()});
  // The warning is part of what is expected, to the letter, so rewording the message in the engine
  // makes this fail.
  EXPECT_TRUE(f.logged("internalGetGroup - Warning - null shape passed in"));
  EXPECT_EQ(group.as<models::actor::Group>(), actor->getGroup());
  // The actor's own fixture, fetched by name, gives the group of its group ID.
  Value fixture = *a.as<platform::Reflected>()->callMember("getLastCreatedFixture", {});
  ASSERT_FALSE(fixture.isNull());
  auto record = models::actor::Collision::get();
  // The pooled record is given the actor as one of its sides before it is passed on with the
  // fixture.
  record->actorA = actor;
  Value byFixture = *script->callMember("internalGetGroup", std::vector<Value>{a, fixture, Value(record)});
  // The fixture's own group, or for -1000 that of the actor its body carries.
  const int32_t id = fixture.as<physics::KpFixture>()->groupID;
  EXPECT_EQ(byFixture.as<models::actor::Group>(), id == -1000 ? actor->getGroup() : e->getGroup(id, nullptr));
  // Needed beside the comparison above: if both sides were null the comparison would succeed,
  // although no group was found.
  EXPECT_FALSE(byFixture.isNull());
}

// The resource registry is a lazy map. The test reads, removes and reads again to show that
// operations by name act on the registry itself and that a removed entry is rebuilt on demand.
TEST_F(ByName, TheRegistrysLazyMapsAnswerByName) {
  Value resources(Data::get()->resources.get());
  auto* byName = resources.as<platform::Reflected>();
  ASSERT_NE(byName, nullptr);
  const Value key[] = {Value(Ids::HERO_TYPE)};
  Value hero = *byName->callMember("get", key);
  // Object identity between the by-name and the native read: both must reach the one actor type
  // the registry holds.
  EXPECT_EQ(hero.as<models::actor::ActorType>(), Data::get()->resources->get(Ids::HERO_TYPE).get());
  EXPECT_TRUE(byName->callMember("exists", key)->boolValue());
  Value keys = *byName->callMember("keys", {});
  ASSERT_TRUE(keys.list());
  // The keys arrive as a list of values in an order this test does not rely on, so it searches for
  // the key instead of expecting a position.
  EXPECT_NE(std::find_if(keys.list()->begin(), keys.list()->end(), [](const Value& k) { return k == Value(Ids::HERO_TYPE); }),
            keys.list()->end());
  EXPECT_TRUE(byName->callMember("remove", key)->boolValue());
  // exists must answer for what is stored now and must not build the entry, or the removal could
  // not be observed.
  EXPECT_FALSE(byName->callMember("exists", key)->boolValue());
  // Built again on the next get, by the registry's initializer.
  EXPECT_FALSE(byName->callMember("get", key)->isNull());
  EXPECT_TRUE(Value(Data::get()->resourceMap.get()).as<platform::Reflected>()->getField("map").isMap());
}

// The callback keeps the event's value beyond the call on purpose. The key code has to be read
// during the call, because afterwards the value leads to nothing.
TEST_F(ByName, AKeyListenerByNameReadsTheEventWhichIsGoneAfterwards) {
  auto script = sceneScript();
  Value held;
  int code = 0;
  Value heard = Value::function([&](std::span<const Value> args) {
    held = args[0];
    code = field(args[0], "keyCode").intValue();
    return Value();
  });
  script->callMember("addAnyKeyPressedListener", std::vector<Value>{heard});
  {
    // The event lives on the stack of this block. Once the block ends it is destroyed, and the
    // value kept in held must read as null instead of pointing into dead stack memory.
    platform::KeyboardEvent event(platform::KeyboardEvent::KEY_DOWN, 65);
    platform::invokeListeners2(e->whenAnyKeyPressedListeners, event);
  }
  EXPECT_EQ(code, 65);
  EXPECT_TRUE(held.isNull());
}

// Sets a filter on the player through its accessor, checks the filtered frames, and takes the
// filter away through the plain field, so both ways of writing the property are covered.
TEST_F(ByName, AnActorsAnimationTakesTheFiltersItIsGivenByName) {
  auto* hero = dynamic_cast<models::actor::ActorType*>(Data::get()->resources->get(Ids::HERO_TYPE).get());
  Value a = call("createActor", {Value(hero), Value(10.0), Value(10.0), Value(0)});
  auto* actor = a.as<models::Actor>();
  ASSERT_NE(actor, nullptr);
  ASSERT_NE(actor->currAnimation, nullptr);
  // Wraps the actor's current player, so what is set by name acts on the animation that the actor
  // shows.
  Value player(actor->currAnimation);

  Value negative = call("createNegativeFilter");
  Value list = Value::list({negative});
  player.as<platform::Reflected>()->callMember("set_filter", std::vector<Value>{list});
  Value now = field(player, "filter");
  // The list is checked before its first element is taken. That element must be the same filter
  // object that was passed in, not an equal copy.
  ASSERT_TRUE(now.list() && now.list()->size() == 1u);
  EXPECT_TRUE(Script::sameAs(now.list()->front(), negative));
  ASSERT_TRUE(field(player, "frames").list());
  // The image shown is the filtered copy of the current frame, and so what getImageForActor gives.
  Value shown = *player.as<platform::Reflected>()->callMember("getCurrentImage", {});
  // at is used so that a frame number outside the list throws and fails the test instead of
  // reading past its end.
  EXPECT_TRUE(Script::sameAs(shown, field(player, "frames").list()->at(actor->currAnimation->getCurrentFrame())));
  // Null by name takes the filters away.
  player.as<platform::Reflected>()->setField("filter", Value());
  EXPECT_TRUE(field(player, "filter").isNull());

  // The actor's own operations by name.
  EXPECT_EQ(field(a, "x").number(), actor->getX());
  a.as<platform::Reflected>()->callMember("setLocation", std::vector<Value>{Value(30.0), Value(40.0)});
  // Read back natively to show that setLocation took effect at once, without a frame in between.
  EXPECT_EQ(actor->getX(), 30);
  EXPECT_EQ(actor->getY(), 40);
  a.as<platform::Reflected>()->callMember("die", {});
  // Death may be under way or already complete when the call returns, and either state is
  // accepted.
  EXPECT_TRUE(actor->isDying() || !actor->isAlive());
}

TEST_F(ByName, AnImageWrapperIsMadeByClassNameWithAPicture) {
  Value picture = call("newImage", {Value(3), Value(2)});
  const Value args[] = {picture};
  // create returns a unique_ptr. It is converted to a shared_ptr so that the Value made from it
  // below can share ownership while the test goes on using made.
  std::shared_ptr<platform::Reflected> made = platform::ClassRegistry::create("com.kettrin.graphics.BitmapWrapper", args);
  ASSERT_NE(made, nullptr);
  Value wrapper(made);
  // The constructor argument has to arrive as the wrapper's picture, the same object and not a
  // copy.
  EXPECT_TRUE(Script::sameAs(field(wrapper, "img"), picture));
  made->setField("smoothing", Value(true));
  EXPECT_TRUE(field(wrapper, "smoothing").boolValue());
  EXPECT_TRUE(field(wrapper, "tweenProps").isObject());
  call("attachImageToHUD", {wrapper, Value(5), Value(6)});
  // Before the wrapper is attached its place has no meaning on the screen, so only now is imgX
  // read. It was attached at x = 5 and must therefore differ from 0; the exact number is left
  // open.
  EXPECT_NE(made->getField("imgX").number(), 0);
  call("removeImage", {wrapper});
}

TEST_F(ByName, MaskProjectionByNameWritesItsRange) {
  auto info = platform::ClassRegistry::create("com.kettrin.models.collision.CollisionInfo", {});
  auto mask = platform::ClassRegistry::create("com.kettrin.models.collision.Mask", {});
  ASSERT_NE(info, nullptr);
  ASSERT_NE(mask, nullptr);
  // The first argument is the axis to project on, here (1, 0), and the second the record that
  // receives the result. The record is passed by plain pointer, so info has to stay alive through
  // both calls.
  const Value args[] = {behavior::PointValue::of(platform::Point(1, 0)), Value(info.get())};
  // Without a parent nothing is projected.
  info->setField("min", Value(5.0));
  mask->callMember("projectMask", args);
  // 5 was put there beforehand as a marker. Finding it unchanged shows that the call wrote
  // nothing, which a start value of 0 could have hidden.
  EXPECT_EQ(info->getField("min").number(), 5);

  auto* hero = dynamic_cast<models::actor::ActorType*>(Data::get()->resources->get(Ids::HERO_TYPE).get());
  Value a = call("createActor", {Value(hero), Value(10.0), Value(10.0), Value(0)});
  auto* actor = a.as<models::Actor>();
  // With a parent set, the mask is projected from the actor's cached width and its offset, so the
  // same arguments now write a range.
  mask->setField("parent", a);
  mask->callMember("projectMask", args);
  // Along the x axis the corners project to -ox and W - ox.
  EXPECT_EQ(info->getField("min").number(), std::min(-actor->currOffset.x, actor->cacheWidth - actor->currOffset.x));
  // For example, an actor 32 wide with an offset of 16 would give -16 and 16. Taking the smaller
  // and the larger of the two corners keeps the expectation right whichever of them comes first.
  EXPECT_EQ(info->getField("max").number(), std::max(-actor->currOffset.x, actor->cacheWidth - actor->currOffset.x));
  EXPECT_EQ(behavior::PointValue::of(platform::Point(1.5, -2)).toString(), "(x=1.5, y=-2)");
}

// A record of the resource data as a value, read where the registry reads it.
Value resourceRecord(int32_t id) {
  // The lookup table maps a resource ID to the place of its record in the resource data, and the
  // record is decoded there. An ID that is not in the table makes at throw, so a wrong ID fails at
  // once.
  Data* data = Data::get();
  return io::RecordValue::of(io::mbs::MbsDynamicHelper::readDynamic(data->resourceListMbs, data->resourceLookup.at(id)));
}

using testing::byname::ints;
using testing::byname::member;

// Reads raw records, before any reader has turned them into game objects. The values are those
// stored in the data, which the reader test further down compares with what is made of them.
TEST_F(ByName, AResourceRecordAndItsFieldsReadByName) {
  Value ground = resourceRecord(Ids::GROUND_TILESET);
  EXPECT_EQ(member(ground, "getMbsType").text(), "MbsTileset");
  EXPECT_EQ(ground.toString(), "[object MbsTileset]");
  EXPECT_EQ(member(ground, "getId").intValue(), Ids::GROUND_TILESET);
  EXPECT_EQ(member(ground, "getAtlasID").intValue(), Ids::MAIN_ATLAS);
  EXPECT_EQ(member(ground, "getName").text(), "Ground");
  EXPECT_EQ(member(ground, "getAcross").intValue(), 2);
  EXPECT_EQ(member(ground, "getDown").intValue(), 1);
  EXPECT_EQ(member(ground, "getTileWidth").intValue(), 16);
  // A getter of another record type reads as null.
  EXPECT_TRUE(member(ground, "getXVelocity").isNull());

  // The tile list: one record value of its own for each element, each still reading its own
  // tile after the later ones were read.
  Value tiles = member(ground, "getTiles");
  ASSERT_TRUE(tiles.isList());
  ASSERT_EQ(tiles.list()->size(), 3u);
  // The place in the list is not the tile's ID: the third element is tile 4, as IDs 2 and 3 do not
  // occur. It is read before element 0 so that a view shared between the elements would be
  // noticed.
  EXPECT_EQ(member(tiles.list()->at(2), "getId").intValue(), 4);
  EXPECT_EQ(member(tiles.list()->at(0), "getId").intValue(), 0);
  EXPECT_EQ(member(tiles.list()->at(0), "getCollision").intValue(), 1);
  EXPECT_EQ(member(tiles.list()->at(1), "getAutotile").intValue(), 1);
  // The durations as stored, without rounding. The tileset reader turns the same three numbers
  // into 100, 20 and 0.
  EXPECT_EQ(ints(member(tiles.list()->at(1), "getDurations")), (std::vector<int32_t>{100, 25, 9}));
  // A list with no elements is still a list and not null, so scripts can walk it without a check.
  EXPECT_TRUE(member(tiles.list()->at(1), "getAutotileMerge").list()->empty());

  Value sky = resourceRecord(Ids::SKY_BACKGROUND);
  EXPECT_EQ(member(sky, "getMbsType").text(), "MbsBackground");
  EXPECT_DOUBLE_EQ(member(sky, "getYVelocity").number(), -0.5);
  EXPECT_EQ(member(sky, "getNumFrames").intValue(), 2);
  EXPECT_TRUE(member(sky, "getRepeats").boolValue());
  // The record keeps its own view: reading the sky did not move the tileset's.
  EXPECT_EQ(member(ground, "getName").text(), "Ground");
}

// Uses the registry's own readers by name, on records that are fetched by name as well, and
// compares the resulting objects natively.
TEST_F(ByName, TheReadersReadAndReadTileByName) {
  const auto& readers = Data::get()->readers;
  // The two lines below rely on the order of this list, with the background reader first and the
  // tileset reader third. Adding or moving a reader in the registry means adjusting the indexes
  // here.
  ASSERT_EQ(readers.size(), 6u);
  Value backgroundReader(readers[0].get());
  Value tilesetReader(readers[2].get());
  // Only the tileset reader accepts "MbsTileset"; neither the lower-case name nor "MbsTile".
  for (const auto& reader : readers) {
    Value r(reader.get());
    // Expected true for exactly one reader, found by its pointer. The comparison is exact, so a
    // name in other letter case or a mere beginning of it is refused by all of them.
    EXPECT_EQ(member(r, "accepts", {Value("MbsTileset")}).boolValue(), reader.get() == readers[2].get());
    EXPECT_FALSE(member(r, "accepts", {Value("mbstileset")}).boolValue());
    EXPECT_FALSE(member(r, "accepts", {Value("MbsTile")}).boolValue());
  }

  Value ground = resourceRecord(Ids::GROUND_TILESET);
  Value built = member(tilesetReader, "read", {ground});
  // The plain pointer is borrowed from built, which keeps the new tileset alive. It must not be
  // used after built is gone or given another value.
  auto* tileset = built.as<models::scene::Tileset>();
  ASSERT_NE(tileset, nullptr);
  EXPECT_EQ(field(built, "ID").intValue(), Ids::GROUND_TILESET);
  EXPECT_EQ(field(built, "name").text(), "Ground");
  // Tiles 0, 1 and 4: an array of 5 with null at 2 and 3; durations rounded down to 10 ms.
  ASSERT_EQ(tileset->tiles.size(), 5u);
  EXPECT_EQ(tileset->tiles[2], nullptr);
  EXPECT_EQ(tileset->tiles[3], nullptr);
  ASSERT_NE(tileset->tiles[4], nullptr);
  EXPECT_EQ(tileset->tiles[4]->tileID, 4);
  // Rounding goes down to a multiple of 10: 100 stays, 25 becomes 20, and 9 becomes 0.
  EXPECT_EQ(tileset->tiles[1]->durations, (std::vector<int32_t>{100, 20, 0}));
  EXPECT_EQ(tileset->tiles[0]->autotileFormat, nullptr);
  // What read gives by name is a new tileset, not the one the registry holds.
  EXPECT_NE(tileset, Data::get()->resources->get(Ids::GROUND_TILESET).get());

  // readTile: the tile of a tile record for the tileset being built, kept by its value.
  Value tileRecord = member(ground, "getTiles").list()->at(1);
  Value tile = member(tilesetReader, "readTile", {tileRecord, built});
  auto* t = tile.as<models::scene::Tile>();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(field(tile, "tileID").intValue(), 1);
  // The record has no collision shape, which a tile expresses as -1.
  EXPECT_EQ(field(tile, "collisionID").intValue(), -1);
  EXPECT_EQ(t->durations, (std::vector<int32_t>{100, 20, 0}));
  // Tile 1 has autotiling set in its record, while tile 0, whose format was null above, has not.
  EXPECT_NE(t->autotileFormat, nullptr);

  // Backgrounds: scrolling when a velocity is not 0; frame times as stored.
  Value sky = member(backgroundReader, "read", {resourceRecord(Ids::SKY_BACKGROUND)});
  auto* scrolling = sky.as<models::background::ScrollingBackground>();
  ASSERT_NE(scrolling, nullptr);
  // The same stored times 25 and 9 that the tileset reader would round are kept unchanged for a
  // background.
  EXPECT_EQ(scrolling->durations, (std::vector<int32_t>{25, 9}));
  Value hills = member(backgroundReader, "read", {resourceRecord(Ids::HILLS_BACKGROUND)});
  // Both checks are needed: the first shows that a background was made, the second that it is the
  // plain kind. Looking only for the absence of a scrolling one would also succeed on a null
  // result.
  ASSERT_NE(hills.as<models::background::ImageBackground>(), nullptr);
  EXPECT_EQ(hills.as<models::background::ScrollingBackground>(), nullptr);

  // Wrong kinds and missing arguments give null.
  EXPECT_TRUE(member(tilesetReader, "read", {resourceRecord(Ids::SKY_BACKGROUND)}).isNull());
  // The ID of a tileset is not a record of one; the reader does not look it up.
  EXPECT_TRUE(member(tilesetReader, "read", {Value(Ids::GROUND_TILESET)}).isNull());
  EXPECT_TRUE(member(tilesetReader, "read").isNull());
  // A tileset record where a tile record belongs. The next two lines leave out the tileset, then
  // put a background in its place.
  EXPECT_TRUE(member(tilesetReader, "readTile", {ground, built}).isNull());
  EXPECT_TRUE(member(tilesetReader, "readTile", {tileRecord}).isNull());
  EXPECT_TRUE(member(tilesetReader, "readTile", {tileRecord, sky}).isNull());

  // A reader made by its class name works the same.
  const platform::ClassInfo* cls = platform::ClassRegistry::find("com.kettrin.io.TilesetReader");
  ASSERT_NE(cls, nullptr);
  std::shared_ptr<platform::Reflected> made(cls->create({}));
  ASSERT_NE(made, nullptr);
  // The tileset read here belongs to the temporary value, so its pointer is only compared with
  // null within this expression and not kept.
  EXPECT_NE(member(Value(made), "read", {ground}).as<models::scene::Tileset>(), nullptr);
}

// The values for the surface and the matrix are views of the context's own state. The test writes
// through them by name and reads natively, then does the same the other way round.
TEST_F(ByName, TheDrawingContextsSurfaceAndMatrixByName) {
  frames(1);  // the drawing pass leaves the context on the scene's surface, the transition layer
  Value g(e->g.get());
  auto* context = g.as<platform::Reflected>();
  // A native reference to the same surface, held for comparison while the engine's transition
  // layer exists.
  platform::Graphics& scene = e->transitionLayer->graphics();
  Value surface = field(g, "graphics");
  ASSERT_NE(surface.as<graphics::GraphicsValue>(), nullptr);
  EXPECT_EQ(surface.as<graphics::GraphicsValue>()->get(), &scene);
  EXPECT_EQ(surface.toString(), "[object Graphics]");
  EXPECT_TRUE(Script::sameAs(surface, field(g, "graphics")));

  // Drawing through G.graphics by name draws on that surface.
  scene.clear();
  member(surface, "beginFill", {Value(0xff0000), Value(1)});
  member(surface, "drawRect", {Value(10), Value(20), Value(30), Value(40)});
  member(surface, "endFill");
  // The surface was cleared just before, so its bounds come from this one rectangle alone and must
  // equal its four arguments.
  std::optional<platform::Rectangle> drawn = scene.bounds(false);
  ASSERT_TRUE(drawn.has_value());
  EXPECT_EQ(drawn->x, 10);
  EXPECT_EQ(drawn->y, 20);
  EXPECT_EQ(drawn->width, 30);
  EXPECT_EQ(drawn->height, 40);

  // setDrawingLayer by name points G.graphics at the actor layer's overlay; written back by
  // name, the context draws on the scene's surface again; a value of another kind changes
  // nothing.
  Value front = layer("Front");
  call("setDrawingLayer", {front});
  Value overlay = field(g, "graphics");
  ASSERT_NE(overlay.as<graphics::GraphicsValue>(), nullptr);
  EXPECT_EQ(overlay.as<graphics::GraphicsValue>()->get(), &front.as<models::scene::Layer>()->overlay->graphics());
  // The value read earlier still stands for the scene's surface. It did not follow the context to
  // the overlay, which is what allows it to be written back below.
  EXPECT_FALSE(Script::sameAs(overlay, surface));
  context->setField("graphics", surface);
  EXPECT_EQ(e->g->graphics.get(), &scene);
  // The number must be ignored. If it were taken as null, the context would lose its surface and
  // the next line would find no pointer to &scene.
  context->setField("graphics", Value(3));
  EXPECT_EQ(e->g->graphics.get(), &scene);

  // drawImage: mtx becomes the identity, rotated by the angle, then translated by the image's
  // place P(x, y), which with the origin at (0, 0) and the camera at (0, 0) is (x, y) scaled.
  ASSERT_EQ(Engine::cameraX, 0);
  ASSERT_EQ(Engine::cameraY, 0);
  ASSERT_EQ(e->g->x, 0);
  // Filled with a scale of 2 and an offset of 9 beforehand, so that a drawImage which failed to
  // start from the identity would leave traces in the fields read below.
  e->g->mtx = platform::Matrix(2, 0, 0, 2, 9, 9);
  auto image = std::make_shared<platform::BitmapData>(4, 2, true, 0xff00ff00);
  member(g, "drawImage", {Value(image), Value(3.0), Value(5.0)});
  Value mtx = field(g, "mtx");
  EXPECT_EQ(field(mtx, "a").number(), 1);
  EXPECT_EQ(field(mtx, "b").number(), 0);
  EXPECT_EQ(field(mtx, "c").number(), 0);
  EXPECT_EQ(field(mtx, "d").number(), 1);
  // The place is multiplied by the context's scale, so at scale 1 the matrix ends with tx = 3 and
  // ty = 5. The expectation uses the scale itself and therefore holds at any.
  EXPECT_DOUBLE_EQ(field(mtx, "tx").number(), 3 * e->g->scaleX);
  EXPECT_DOUBLE_EQ(field(mtx, "ty").number(), 5 * e->g->scaleY);
  // The value reads and writes the context's own matrix.
  mtx.as<platform::Reflected>()->setField("tx", Value(7));
  EXPECT_EQ(e->g->mtx.tx, 7);
  member(mtx, "identity");
  // The operation by name has to reset the context's matrix itself, including the 7 just written
  // to tx.
  EXPECT_TRUE(e->g->mtx == platform::Matrix());
  // Translated by (2, 3), then turned a quarter: the origin goes to (2, 3), then to (-3, 2).
  member(mtx, "translate", {Value(2), Value(3)});
  member(mtx, "rotate", {Value(M_PI / 2)});
  platform::Point o = e->g->mtx.transformPoint(platform::Point(0, 0));
  // Compared with a tolerance, because the cosine of M_PI / 2 is not exactly 0 in floating point.
  // The quarter turn takes (x, y) to (-y, x), so (2, 3) becomes (-3, 2).
  EXPECT_NEAR(o.x, -3, 1e-12);
  EXPECT_NEAR(o.y, 2, 1e-12);

  // Once the scene's layers are gone, the overlay's value draws nothing and reads no surface.
  call("switchScene", {Value(1), Value(), Value()});
  // No transition was given, so 60 ms are enough for the change of scene and with it for the end
  // of the old layers.
  frames(3);
  ASSERT_EQ(e->scene->getID(), 1);
  // The value object itself is still held by the test; only the surface behind it has gone, and
  // get must say so with null.
  EXPECT_EQ(overlay.as<graphics::GraphicsValue>()->get(), nullptr);
  EXPECT_TRUE(member(overlay, "drawRect", {Value(1), Value(1), Value(1), Value(1)}).isNull());
}

}  // namespace
}  // namespace kettrin
