// Resource loading from the compiled-in table. Every entry is checked before
// use: a cursor's pixel count against its size, a bitmap by the DIB reader.
#include "platform/resources.h"

#include "platform/gdi_internal.h"
#include "platform/resource_table.h"
#include "platform/window_internal.h"

#include <cstring>
#include <string>
#include <vector>

// The address of the one instance is what identifies the module; handles are compared by pointer.
struct PlatInstance {
    const char* moduleName;
};

namespace {

PlatInstance g_programInstance{"plumwik"};

// Cursors and icons larger than this are refused as damaged.
constexpr int kMaxCursorSide = 256;
// Four tag bytes and four uint16 fields: 4 + 4 * 2 = 12.
constexpr size_t kCursorHeaderBytes = 12;

// Reading byte by byte works at any alignment and byte order: 0x20 0x01 gives 0x0120, 288.
uint16_t ReadU16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// Only the program's own module has resources; a null instance means it too
// (the program passes the instance it was given, tests often pass null).
bool IsProgramModule(HINSTANCE instance)
{
    return instance == nullptr || instance == &g_programInstance;
}

// A name pointer carries either text or a number below 65536. The number must be told apart before
// anything reads it as a string, and null is refused first because it would otherwise pass as
// number 0.
const plat::ResourceEntry* FindEntry(HINSTANCE instance, const char* type, LPCSTR name)
{
    if (!IsProgramModule(instance) || !name) return nullptr;
    if (IS_INTRESOURCE(name)) {
        return plat::FindResourceEntry(type, nullptr, static_cast<int>(reinterpret_cast<ULONG_PTR>(name)));
    }
    return plat::FindResourceEntry(type, name, 0);
}

}  // namespace

// Any name at all gives null, even the module's own.
HMODULE GetModuleHandleA(LPCSTR moduleName)
{
    return moduleName == nullptr ? &g_programInstance : nullptr;
}

namespace plat {

HINSTANCE ProgramInstance()
{
    return &g_programInstance;
}

// Fills out only when every check has passed. The pixels are not copied, so data must outlive the
// result.
bool DecodeCursorResource(const uint8_t* data, size_t size, bool icon, CursorPixels* out)
{
    if (!data || size < kCursorHeaderBytes) return false;
    if (std::memcmp(data, icon ? "PWI1" : "PWC1", 4) != 0) return false;
    CursorPixels pixels;
    pixels.width = ReadU16(data + 4);
    pixels.height = ReadU16(data + 6);
    pixels.hotX = ReadU16(data + 8);
    pixels.hotY = ReadU16(data + 10);
    if (pixels.width < 1 || pixels.height < 1 || pixels.width > kMaxCursorSide || pixels.height > kMaxCursorSide)
        return false;
    // A hot spot must lie on the picture, for icons too: a width of 32 allows 0 to 31.
    if (pixels.hotX >= pixels.width || pixels.hotY >= pixels.height) return false;
    // The side limit keeps this at 256 * 256 * 4 = 262144 bytes at most, so it cannot overflow.
    size_t pixelBytes = static_cast<size_t>(pixels.width) * pixels.height * 4;
    // The first check ensured size >= 12, so the subtraction cannot wrap. A 32 by 32 picture needs
    // 4096 bytes after the header; extra bytes at the end are accepted.
    if (size - kCursorHeaderBytes < pixelBytes) return false;
    pixels.argb = data + kCursorHeaderBytes;
    *out = pixels;
    return true;
}

// Hands out a pointer into the table itself, and leaves both outputs untouched on failure. The
// bytes are not checked as a WAVE image here.
bool FindWaveResource(HINSTANCE instance, LPCSTR name, const uint8_t** data, size_t* size)
{
    const ResourceEntry* entry = FindEntry(instance, "WAVE", name);
    if (!entry || !entry->data || entry->size == 0) return false;
    *data = entry->data;
    *size = entry->size;
    return true;
}

}  // namespace plat

namespace {

// Number 100 becomes "#100"; a text name is used as it is.
std::string ResourceLabel(LPCSTR name)
{
    if (IS_INTRESOURCE(name)) return "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name));
    return name;
}

HCURSOR LoadCursorEntry(HINSTANCE instance, const char* type, LPCSTR name, bool icon)
{
    const plat::ResourceEntry* entry = FindEntry(instance, type, name);
    plat::CursorPixels pixels;
    // A null name ends here, since FindEntry finds nothing for it, so ResourceLabel below never
    // gets one.
    if (!entry || !plat::DecodeCursorResource(entry->data, entry->size, icon, &pixels)) return nullptr;
    // The resource's bytes need not be aligned for 32-bit reads.
    std::vector<uint32_t> argb(static_cast<size_t>(pixels.width) * pixels.height);
    for (size_t i = 0; i < argb.size(); ++i) {
        const uint8_t* p = pixels.argb + i * 4;
        // The alpha byte is widened to unsigned first, because 0x80 or more shifted by 24 would
        // not fit a signed int.
        argb[i] = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
    }
    plat::CursorImage image;
    image.width = pixels.width;
    image.height = pixels.height;
    image.hotX = pixels.hotX;
    image.hotY = pixels.hotY;
    // This points into the local vector, which is gone once the function returns.
    image.argb = argb.data();
    return plat::CreateCursorObject(image, ResourceLabel(name).c_str());
}

}  // namespace

HBITMAP LoadBitmapA(HINSTANCE instance, LPCSTR name)
{
    const plat::ResourceEntry* entry = FindEntry(instance, "BITMAP", name);
    if (!entry || !entry->data) return nullptr;
    return plat::CreateBitmapFromPackedDib(entry->data, entry->size);
}

HANDLE LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int cx, int cy, UINT flags)
{
    switch (type) {
    case IMAGE_BITMAP:
        return LoadBitmapA(instance, name);
    case IMAGE_CURSOR:
        return LoadCursorEntry(instance, "CURSOR", name, false);
    case IMAGE_ICON:
        return LoadCursorEntry(instance, "ICON", name, true);
    default:
        return nullptr;
    }
}

HICON LoadIconA(HINSTANCE instance, LPCSTR name)
{
    return LoadCursorEntry(instance, "ICON", name, true);
}

BOOL DestroyCursor(HCURSOR cursor)
{
    if (!cursor) return FALSE;
    plat::DestroyCursorObject(cursor);
    return TRUE;
}

BOOL DestroyIcon(HICON icon)
{
    // Icons and cursors are made by the same LoadCursorEntry path, so one release serves both.
    return DestroyCursor(icon);
}
