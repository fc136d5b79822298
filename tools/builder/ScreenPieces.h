#pragma once
// The pieces of a play screen that stand at fixed places on it (checks.json "screenPieces":
// the HUD frame that one-screen rooms place, where the pieces' scripts put themselves and what
// they create, and the HUD the player makes in every play scene), with the health bars drawn
// in screen coordinates. A piece drawn over a health bar, or over a text of another piece, hides
// what the player must read; each fault names the scene, the piece and what it covers:
//   "covers" the piece is drawn over a health bar or a text of another piece.
#include <vector>

#include "tools/builder/Source.h"

namespace tools {

std::vector<SourceError> checkScreenPieces(const Source& source);

}  // namespace tools
