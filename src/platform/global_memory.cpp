// Global memory blocks. Blocks never move, so a handle is the block's
// payload address, as a fixed block's handle is on the desktop: a template
// built in a block can be handed over by its handle as well as by the locked
// pointer. The header sits just before the payload; a handle is looked up
// among the live blocks before the header is read, so a foreign one is
// refused instead of trusted.
#include "platform/dialogs.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <set>

namespace {

constexpr uint32_t kBlockMagic = 0x474C424B;  // "GLBK"
// Limits a single block; the program's largest is a 4096-byte template.
constexpr size_t kMaxBlockBytes = size_t{256} << 20;

struct alignas(16) BlockHeader {
    uint32_t magic;
    uint32_t locks;
    size_t size;
};

std::mutex& BlocksMutex()
{
    static auto& m = *new std::mutex;
    return m;
}

// Live blocks, so that a lookup by payload address (templates handed around
// as pointers) can tell how much may be read.
std::set<BlockHeader*>& LiveBlocks()
{
    static auto& blocks = *new std::set<BlockHeader*>;
    return blocks;
}

uint8_t* Payload(BlockHeader* header)
{
    return reinterpret_cast<uint8_t*>(header + 1);
}

BlockHeader* FromHandle(HGLOBAL handle)
{
    if (!handle) return nullptr;
    // Computed on the address value: the handle is not yet known to be ours.
    auto* header = reinterpret_cast<BlockHeader*>(reinterpret_cast<uintptr_t>(handle) - sizeof(BlockHeader));
    std::lock_guard<std::mutex> lock(BlocksMutex());
    if (!LiveBlocks().count(header)) return nullptr;
    return header->magic == kBlockMagic ? header : nullptr;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, size_t bytes)
{
    if (bytes > kMaxBlockBytes) return nullptr;
    void* raw = std::aligned_alloc(alignof(BlockHeader), sizeof(BlockHeader) + ((bytes + 15) & ~size_t{15}));
    if (!raw) return nullptr;
    auto* header = new (raw) BlockHeader{kBlockMagic, 0, bytes};
    if (flags & GMEM_ZEROINIT) std::memset(Payload(header), 0, bytes);
    std::lock_guard<std::mutex> lock(BlocksMutex());
    LiveBlocks().insert(header);
    return Payload(header);
}

LPVOID GlobalLock(HGLOBAL block)
{
    BlockHeader* header = FromHandle(block);
    if (!header) return nullptr;
    ++header->locks;
    return Payload(header);
}

BOOL GlobalUnlock(HGLOBAL block)
{
    BlockHeader* header = FromHandle(block);
    if (!header || header->locks == 0) return FALSE;
    --header->locks;
    return header->locks != 0;
}

HGLOBAL GlobalFree(HGLOBAL block)
{
    BlockHeader* header = FromHandle(block);
    if (!header) return block;
    {
        std::lock_guard<std::mutex> lock(BlocksMutex());
        LiveBlocks().erase(header);
    }
    header->magic = 0;
    std::free(header);
    return nullptr;
}

size_t GlobalSize(HGLOBAL block)
{
    BlockHeader* header = FromHandle(block);
    return header ? header->size : 0;
}

namespace plat {

size_t ReadableTemplateBytes(const void* data)
{
    // A template that is not in a global block (a constant array, say) is
    // read up to this many bytes; the reader stops at its real end anyway.
    constexpr size_t kUnknownBlockCap = 64 * 1024;
    auto* p = static_cast<const uint8_t*>(data);
    std::lock_guard<std::mutex> lock(BlocksMutex());
    for (BlockHeader* header : LiveBlocks()) {
        const uint8_t* begin = Payload(header);
        if (p >= begin && p < begin + header->size) return static_cast<size_t>(begin + header->size - p);
    }
    return kUnknownBlockCap;
}

}  // namespace plat
