#pragma once
// The statics of every class whose state belongs to one run of the game, reset in the order the
// game's reload resets them: for a harness that starts the game again in one process.

namespace kettrin::testing {

void resetRunStatics();

}  // namespace kettrin::testing
