#pragma once
// The C library's heap and the memory it keeps for itself.

namespace platform::heap {

// Gives the system back the pages the heap holds free, in every thread's arena: a scene's load
// frees what the last scene used, which the allocator would otherwise keep resident. It walks
// the free lists (about a millisecond), so it runs where a frame may take longer.
void giveBackFreePages();

}  // namespace platform::heap
