#include "platform/memory_policy.h"

#include <malloc.h>

namespace plat {

void KeepLargeBlocksOffTheHeap()
{
    // Naming the sizes stops the library from raising them itself.
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(kOwnMappingFrom));
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(kKeptHeapEnd));
}

void ReturnFreedMemory()
{
    malloc_trim(0);
}

}  // namespace plat
