#pragma once
// The atlases of the game, checked against what each scene can show: every resource is in at
// most one atlas (one in two is named with both), and a scene that can show a resource of an
// atlas that is neither for all scenes nor in the scene's own "atlases" list is named with the
// resource and the atlas. What a scene can show is what it places (tiles, image backgrounds,
// actor types and their sprites) and what its behaviours can make or play: by their attributes
// (actor types, sounds, fonts) and by their script classes' code (checks.json
// "scriptResources"), through the behaviours of every actor type found. An actor type that
// scripts queue for the next scene, and what it can show, is in an atlas for all scenes.
#include <map>
#include <set>
#include <vector>

#include "tools/builder/Source.h"

namespace tools {

std::vector<SourceError> checkAtlases(const Source& source);

// What each scene can show (resource IDs), by scene ID, as the check reads it.
std::map<int, std::set<int>> sceneResources(const Source& source);

}  // namespace tools
