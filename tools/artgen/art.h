// Shared pieces of the art generator: a cairo image wrapper, the writers of
// the picture and resource formats, emoji and text rendering, and the
// declarations of every art maker.
#pragma once

#include <cairo.h>

#include "settings/message_catalogue.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace art {

// Transparent key of every keyed picture: exact magenta (0xRRGGBB).
constexpr uint32_t kKeyRgb = 0xFF00FF;

// True for colours a viewer would mistake for the key: the pink fringe that
// anti-aliasing against magenta leaves. The key itself counts too.
bool IsNearMagenta(int r, int g, int b);

// An owned cairo ARGB32 surface (premultiplied) with its drawing context.
class Image {
public:
    Image(int width, int height);
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    Image(Image&& other) noexcept;

    int width() const { return w_; }
    int height() const { return h_; }
    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return s_; }

    // Direct pixel access (premultiplied 0xAARRGGBB); flushes/marks dirty.
    uint32_t* Pixels();
    const uint32_t* Pixels() const;
    void MarkDirty();
    uint32_t At(int x, int y) const { return Pixels()[y * (stride_ / 4) + x]; }
    uint32_t& Ref(int x, int y) { return Pixels()[y * (stride_ / 4) + x]; }

    // Paints other (or a part of it) at (x, y), unscaled.
    void Paste(const Image& other, int x, int y);
    void PastePart(const Image& other, int sx, int sy, int w, int h, int x, int y);
    // A copy of a rectangle.
    Image Crop(int x, int y, int w, int h) const;

private:
    int w_, h_, stride_;
    cairo_surface_t* s_;
    cairo_t* cr_;
};

// 24-bit pixels of an image, top row first, 0xRRGGBB. Pixels below half
// alpha become the key when keyed is set; opaque ones are un-premultiplied.
std::vector<uint32_t> ToRgb(const Image& img, bool keyed);

// The picture file format: the bitmap file layout with the mark "Q3",
// 24 bits per pixel, 54 header bytes, rows bottom-up padded to 4 bytes.
std::vector<uint8_t> EncodeQ3(int w, int h, const std::vector<uint32_t>& rgb);
// A packed DIB (BITMAPINFOHEADER + rows), the "BITMAP" resource format.
std::vector<uint8_t> EncodePackedDib(int w, int h, const std::vector<uint32_t>& rgb);
// The picture file of a packed DIB with a 40-byte header: the file header before it.
std::vector<uint8_t> Q3FromPackedDib(const std::vector<uint8_t>& dib);
// The "CURSOR"/"ICON" resource format (see platform/resource_table.h).
std::vector<uint8_t> EncodeArgbResource(const Image& img, bool cursor, int hotX, int hotY);

bool WriteFileIfChanged(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadWholeFile(const std::string& path);

// Colours as 0xRRGGBB.
void SetRgb(cairo_t* cr, uint32_t rgb, double alpha = 1.0);
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
uint32_t Mix(uint32_t a, uint32_t b, double t);

// Throws unless the font family is installed: pango would quietly draw
// another one, and the art would change from one machine to the next.
void RequireFontFamily(const std::string& family);

// A colour emoji, cropped to its ink and scaled so that its larger side is
// size pixels. Throws when the font has no single coloured glyph for it.
Image RenderEmoji(const std::string& utf8, int size);

// Text in a family such as "Andika Bold", centred in a box of width w,
// wrapped; returns the height used. Drawn at (x, y) in colour rgb.
struct TextStyle {
    std::string font = "Andika Bold";
    double px = 24;
    uint32_t rgb = 0x333333;
    double lineSpacing = 1.0;
    uint32_t outlineRgb = 0;
    double outlineWidth = 0;  // 0: no outline
};
int DrawText(cairo_t* cr, const std::string& text, double x, double y, double w, const TextStyle& st);
int MeasureText(const std::string& text, double w, const TextStyle& st);
// How many texts DrawText has drawn on this thread: a picture maker that drew
// none has no words, and its picture serves every language.
int TextsDrawn();

// ---- Words in other languages ----
// The catalogue of a language (msgfmt's file); throws when it is damaged.
MessageCatalogue ReadCatalogue(const std::string& path);

// A language the pictures are drawn in: its code ("de", "zh_CN"), its
// catalogue and, for scripts the picture fonts lack, the family drawing them.
class Language {
public:
    Language(std::string code, MessageCatalogue catalogue);
    const std::string& code() const { return code_; }
    const std::string& family() const { return family_; }
    const MessageCatalogue& catalogue() const { return catalogue_; }
private:
    std::string code_, family_;
    MessageCatalogue catalogue_;
};

// While a scope lives, DrawText and MeasureText on this thread draw the
// language's words in its font; without one they draw the English text.
class LanguageScope {
public:
    explicit LanguageScope(const Language* language);
    ~LanguageScope();
    LanguageScope(const LanguageScope&) = delete;
    LanguageScope& operator=(const LanguageScope&) = delete;
private:
    const Language* previous_;
};
std::string TranslatedText(const std::string& text);
std::string CurrentLanguageCode();  // empty for English
std::string FontForLanguage(const std::string& font);

// A deterministic generator (fixed algorithm, fixed seeds).
class Rng {
public:
    explicit Rng(uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ull + 1) {}
    uint64_t Next();
    double Uniform(double lo, double hi);
private:
    uint64_t s_;
};

// ---- Stickers ----
struct StickerSpec {
    const char* emoji;
    int size;  // larger side of the drawing in pixels
};
constexpr int kCategories = 8;
constexpr int kItems = 28;
const StickerSpec& StickerAt(int category, int item);  // 1-based
const char* CategoryEmoji(int category);
uint32_t CategoryColour(int category);

// A sticker: emoji with a white die-cut border; alpha is 0 or 255 only.
Image MakeSticker(const std::string& emoji, int size);

// ---- Everything that lands in data3 and the resources ----
struct Output {
    std::string name;             // "s0101.dat" or a resource name
    std::vector<uint8_t> bytes;
};

struct ArtSet {
    std::map<std::string, std::vector<uint8_t>> dataFiles;  // file name in data3 -> bytes
    struct Resource {
        std::string type, name;
        int id;
        std::string blobName;
        std::vector<uint8_t> bytes;
    };
    std::vector<Resource> resources;
    // For the contact sheet: labelled images.
    struct Sample {
        std::string group, label;
        std::shared_ptr<Image> image;
    };
    std::vector<Sample> samples;
};

// Screen layout of the main screen (main-window pixels).
struct Box { int x, y, w, h; };
Box ToolBox(int index);       // 0..7: quit, print, clear, flip, remove, about, prev, next
Box CategoryBox(int category);  // 1..8
Box StickerBox(int item);     // 1..28
constexpr Box kPageBox{90, 90, 844, 588};
constexpr Box kLabelBox{414, 705, 196, 40};
constexpr Box kTitlePictureBox{282, 150, 460, 468};
constexpr Box kStartBox{450, 538, 124, 50};

// The whole frame of the main screen (1024x768): the page hole is transparent.
Image MakeFrame();
Image MakeTitleTile();

void MakeBackgrounds(ArtSet& out);
void MakeStickersAndThumbsOf(ArtSet& out, const Image& frame, int category);
// The flip tool's picture; withFish false (or a small size) keeps only the
// mirror line and the double arrow.
void DrawFlipIcon(cairo_t* cr, double cx, double cy, double size, uint32_t colour, bool withFish = true);
void MakeFrameArt(ArtSet& out, const Image& frame);
void MakeFaces(ArtSet& out, const Image& frame);
void MakeTitleArt(ArtSet& out);
void MakeDialogs(ArtSet& out);
void MakeCursorsAndIcon(ArtSet& out);

// The plum mascot, drawn into a box.
void DrawPlum(cairo_t* cr, double cx, double cy, double size);
void DrawAppIcon(cairo_t* cr, int size);
// PNG files of the icon for the desktop's menu: DIR/plumwik-SIZE.png.
void WriteIconFiles(const std::string& dir);

void AddDataFile(ArtSet& out, const std::string& name, const Image& img, bool keyed,
                 const std::string& group);
void AddBitmapResource(ArtSet& out, const std::string& name, const Image& img, const std::string& group);

}  // namespace art
