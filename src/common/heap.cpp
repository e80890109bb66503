/*
 * Returns glibc's freed heap pages to the system; elsewhere it does nothing.
 */
#include "common/heap.h"

#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace zubo {

void give_back_freed_heap() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace zubo
