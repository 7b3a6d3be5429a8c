// How the program's memory is kept from creeping up over a long session.
//
// A print raster (tens of megabytes at the printer's resolution), the PDF
// made from it and the page pictures are large blocks that live for a moment.
// Left to itself the C library takes the size of the largest block it has
// given back as the size from which it maps blocks of their own: after the
// first print every picture and raster would come from the heap, and the
// pieces left between them are never handed back, so a program left running
// all afternoon would grow with every print and page turn.
#pragma once

#include <cstddef>

namespace plat {

// Blocks from this size up are mapped each on its own and given back whole
// when freed: somewhat above the smaller toolkit buffers, well below a page
// picture.
constexpr size_t kOwnMappingFrom = 256 * 1024;
// The free end of the heap that may stay with the program.
constexpr size_t kKeptHeapEnd = 4 * kOwnMappingFrom;

// Fixes the sizes above for the rest of the run; before the first large
// block, at the start of main.
void KeepLargeBlocksOffTheHeap();

// Hands the free pages inside the heaps back to the system: after a print,
// when the toolkit's dialog and the job have just let go of everything they
// held.
void ReturnFreedMemory();

}  // namespace plat
