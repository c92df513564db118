#include "platform/process_memory.h"

#include <cstdlib>  // defines __GLIBC__ on glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace lirra {

void ReturnFreedMemory() {
#if defined(__GLIBC__)
    // glibc gives back only the top of its heap on its own; this releases
    // every whole free page inside it too.
    malloc_trim(0);
#endif
}

}  // namespace lirra
