#pragma once
// What the scene scripts and the menus share: scene changes by scene number, the camera on
// the middle of a one-screen scene, the live actors of a type, the saved statue, and the
// three ways into play (Continue, New game and the time trial).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/behavior/Script.h"
#include "engine/utils/ScratchVector.h"

namespace kettrin::models {
class Actor;
}

namespace scripts::scenes::flow {

using Transition = kettrin::behavior::Script::TransitionPtr;

// Switches to the game model's scene of that number. A number the model holds no scene for
// is logged and switches nothing; the result says whether the engine was asked.
bool switchTo(int32_t number, Transition leave, Transition enter);
// The menus' scene change: no leave transition, a crossfade of 0.4 s into the scene.
bool switchFromMenu(int32_t number);
// Whether the game model holds a scene of that number; one that it does not is logged.
bool sceneExists(int32_t number);

// Centres the camera on the scene: the whole of a scene that fits the screen.
void centreCamera();
// The live actors of the actor type of that ID (not dead, dying or recycled), in list order,
// copied so that the caller may recycle them while walking. The copy is a scratch vector
// lent for the lifetime of the result (a walk, a local), so that a frame's lookups allocate
// nothing; keep it no longer than the scope that asked.
class LiveActors {
 public:
  explicit LiveActors(int32_t typeID);
  using Actors = std::vector<kettrin::models::Actor*>;
  Actors::const_iterator begin() const { return list_->begin(); }
  Actors::const_iterator end() const { return list_->end(); }
  bool empty() const { return list_->empty(); }
  std::size_t size() const { return list_->size(); }
  kettrin::models::Actor* operator[](std::size_t i) const { return (*list_)[i]; }

 private:
  mutable kettrin::utils::ScratchVector<kettrin::models::Actor*> list_;
};
inline LiveActors liveActors(int32_t typeID) { return LiveActors(typeID); }
// Whether the actor belongs to collision group 0, the players.
bool isPlayer(kettrin::models::Actor* actor);
// Whether the behaviour that runs the script is enabled.
bool enabled(const kettrin::behavior::Script& script);

// The statue a continued game starts from: "Saving Statue Number", read as a number, when
// it is a whole number from 1 to 6, else 0 (no save): 7, 2.5 or nothing read as no save.
int32_t savedStatue();

// Whether an on/off game attribute is on: set and, as a whole number, not 0.
bool settingOn(const char* name);

// Queues an actor of the type for the next scene at (x, y) on the layer of that ID.
void queue(int32_t typeID, double x, double y, int32_t layerID);
// Removes every entry of the list that "Items List" holds, keeping the list object.
void emptyItemsList();

// Row 0 of the title menu: continues at the saved statue's scene and point, or starts a new
// game when there is no save.
void continueOrNewGame();
// A new game: the run's counters and items set back, the player queued at the start of the
// first level and a fade into it. The save on disk is left as it is.
void newGame();
// A time-trial run: the same as a new game from statue 0, with "Time Trial Mode On" true.
void startTimeTrial();

// A new game or a time trial keeps its start values until the run is saved: its game over
// then starts it again from them instead of reloading the older game on disk.
// Whether the current run is such a run, not saved since it started.
bool unsavedRun();
// The run's progress is on disk now (a save statue, the boss scene), or play goes on from the
// save (Continue, the way back to the title): a game over reloads the save again.
void runSaved();
// Puts the unsaved run's start values back into the game attributes, as a reload of a save
// made at its start would, all but the run's counters ("Death Counter", "Time Counter"),
// which go on across the run's game overs; false, changing nothing, when the run has been
// saved.
bool restoreRunStart();

}  // namespace scripts::scenes::flow
