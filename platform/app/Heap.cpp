/*
 * Trims glibc's heap on request; with other C libraries does nothing.
 */
#include "platform/app/Heap.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform::heap {

void giveBackFreePages() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace platform::heap
