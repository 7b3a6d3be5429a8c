// One libFuzzer program per target: PLUMWIK_FUZZ_TARGET names the function.
#include "targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::PLUMWIK_FUZZ_TARGET(data, size);
    return 0;
}
