/*
 * Draws with cairo and pango and turns the result into the bytes of the picture and resource
 * formats. Drawing happens on an Image, whose pixels are premultiplied; ToRgb divides the alpha
 * out, the encoders put headers and rows around the colours, and AddDataFile and AddBitmapResource
 * run that chain and store the bytes in an ArtSet. Text is laid out by one shared helper, so
 * measured and drawn heights agree and both follow the current language.
 */
#include "art.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace art {

// Sums how far each channel is from magenta: (255, 120, 255) scores 120 and counts as near, (255,
// 140, 255) scores 140 and does not.
bool IsNearMagenta(int r, int g, int b)
{
    return (255 - r) + g + (255 - b) < 140;
}

Image::Image(int width, int height) : w_(width), h_(height)
{
    s_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    // Cairo reports a failed creation through the status of the returned surface, not through a
    // null pointer.
    if (cairo_surface_status(s_) != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cairo surface");
    stride_ = cairo_image_surface_get_stride(s_);
    cr_ = cairo_create(s_);
}

Image::~Image()
{
    if (cr_) cairo_destroy(cr_);
    if (s_) cairo_surface_destroy(s_);
}

// The source keeps its size but loses both handles, so its destructor frees nothing; it must not
// be drawn on or read afterwards.
Image::Image(Image&& o) noexcept : w_(o.w_), h_(o.h_), stride_(o.stride_), s_(o.s_), cr_(o.cr_)
{
    o.s_ = nullptr;
    o.cr_ = nullptr;
}

uint32_t* Image::Pixels()
{
    // Finishes pending drawing before memory is read. Code that writes through the pointer must
    // call MarkDirty before cairo uses the surface again.
    cairo_surface_flush(s_);
    return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s_));
}

const uint32_t* Image::Pixels() const
{
    cairo_surface_flush(s_);
    return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s_));
}

void Image::MarkDirty() { cairo_surface_mark_dirty(s_); }

void Image::Paste(const Image& other, int x, int y)
{
    cairo_save(cr_);
    cairo_set_source_surface(cr_, other.surface(), x, y);
    cairo_paint(cr_);
    cairo_restore(cr_);
}

void Image::PastePart(const Image& other, int sx, int sy, int w, int h, int x, int y)
{
    cairo_save(cr_);
    cairo_rectangle(cr_, x, y, w, h);
    cairo_clip(cr_);
    // The offset brings source pixel (sx, sy) to (x, y): with sx 10 and x 100 the source starts at
    // 90. The clip keeps the rest of it out.
    cairo_set_source_surface(cr_, other.surface(), x - sx, y - sy);
    cairo_paint(cr_);
    cairo_restore(cr_);
}

Image Image::Crop(int x, int y, int w, int h) const
{
    Image out(w, h);
    // SOURCE copies alpha as it is instead of blending, and parts of the rectangle outside this
    // image become transparent. OVER is set again because the context goes out with the result.
    cairo_set_operator(out.cr(), CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(out.cr(), s_, -x, -y);
    cairo_paint(out.cr());
    cairo_set_operator(out.cr(), CAIRO_OPERATOR_OVER);
    return out;
}

std::vector<uint32_t> ToRgb(const Image& img, bool keyed)
{
    std::vector<uint32_t> rgb(size_t(img.width()) * img.height());
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            uint32_t p = img.At(x, y);
            int a = p >> 24;
            uint32_t out;
            // Without keyed a faint pixel keeps its full colour and only loses its alpha; alpha 0
            // is handled apart because the division below needs a divisor.
            if (keyed && a < 128) {
                out = kKeyRgb;
            } else if (a == 0) {
                out = 0;
            } else {
                // Undoes the premultiplication: red 64 at alpha 128 becomes 127. If keyed, pure
                // magenta then leaves the loop below as (255, 144, 255), as green rises in steps
                // of 16 until the sum reaches 140; the loop must end, since green 255 alone
                // exceeds that.
                int r = std::min(255, int(((p >> 16) & 255) * 255 / a));
                int g = std::min(255, int(((p >> 8) & 255) * 255 / a));
                int b = std::min(255, int((p & 255) * 255 / a));
                // An opaque pixel must never read as the key or its fringe.
                if (keyed) {
                    while (IsNearMagenta(r, g, b)) g = std::min(255, g + 16);
                }
                out = uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
            }
            rgb[size_t(y) * img.width() + x] = out;
        }
    }
    return rgb;
}

namespace {
void Put16(std::vector<uint8_t>& v, uint32_t x)
{
    v.push_back(x & 255);
    v.push_back((x >> 8) & 255);
}
void Put32(std::vector<uint8_t>& v, uint32_t x)
{
    Put16(v, x & 0xFFFF);
    Put16(v, x >> 16);
}

// Expects w * h colours in rgb, top row first. Each row is rounded up to a multiple of 4 bytes: 5
// pixels take 15 bytes, so the stride is 16 and one zero is added.
void PutInfoHeaderAndRows(std::vector<uint8_t>& v, int w, int h, const std::vector<uint32_t>& rgb)
{
    const uint32_t stride = (uint32_t(w) * 3 + 3) & ~3u;
    Put32(v, 40);
    Put32(v, uint32_t(w));
    // A positive height declares the rows bottom-up, which is why the loop below starts at the
    // last row.
    Put32(v, uint32_t(h));
    Put16(v, 1);
    Put16(v, 24);
    Put32(v, 0);               // uncompressed
    Put32(v, stride * h);
    Put32(v, 2835);            // 72 dpi
    Put32(v, 2835);
    Put32(v, 0);
    Put32(v, 0);
    for (int y = h - 1; y >= 0; --y) {
        // Padding is counted from the start of the row, because the header and earlier rows are
        // already in the vector.
        size_t start = v.size();
        for (int x = 0; x < w; ++x) {
            uint32_t p = rgb[size_t(y) * w + x];
            v.push_back(p & 255);
            v.push_back((p >> 8) & 255);
            v.push_back((p >> 16) & 255);
        }
        while (v.size() - start < stride) v.push_back(0);
    }
}
}  // namespace

std::vector<uint8_t> EncodePackedDib(int w, int h, const std::vector<uint32_t>& rgb)
{
    std::vector<uint8_t> v;
    PutInfoHeaderAndRows(v, w, h, rgb);
    return v;
}

std::vector<uint8_t> Q3FromPackedDib(const std::vector<uint8_t>& dib)
{
    std::vector<uint8_t> v;
    v.reserve(14 + dib.size());
    v.push_back('Q');
    v.push_back('3');
    Put32(v, uint32_t(14 + dib.size()));
    Put32(v, 0);
    // Offset of the pixels: 14 bytes here plus the 40-byte info header, which holds only while no
    // colour table follows it. A 2 by 2 picture has 16 pixel bytes and makes a file of 70.
    Put32(v, 54);
    v.insert(v.end(), dib.begin(), dib.end());
    return v;
}

std::vector<uint8_t> EncodeQ3(int w, int h, const std::vector<uint32_t>& rgb)
{
    return Q3FromPackedDib(EncodePackedDib(w, h, rgb));
}

// Writes 12 header bytes, then 4 bytes per pixel with straight alpha. Unlike the DIB rows these
// run from top to bottom, without padding.
std::vector<uint8_t> EncodeArgbResource(const Image& img, bool cursor, int hotX, int hotY)
{
    std::vector<uint8_t> v;
    const char* mark = cursor ? "PWC1" : "PWI1";
    for (int i = 0; i < 4; ++i) v.push_back(uint8_t(mark[i]));
    Put16(v, img.width());
    Put16(v, img.height());
    Put16(v, cursor ? hotX : 0);
    Put16(v, cursor ? hotY : 0);
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            uint32_t p = img.At(x, y);
            uint32_t a = p >> 24;
            uint32_t r = 0, g = 0, b = 0;
            if (a) {
                r = std::min<uint32_t>(255, ((p >> 16) & 255) * 255 / a);
                g = std::min<uint32_t>(255, ((p >> 8) & 255) * 255 / a);
                b = std::min<uint32_t>(255, (p & 255) * 255 / a);
            }
            // Written low byte first, so the order in the file is blue, green, red, alpha.
            Put32(v, a << 24 | r << 16 | g << 8 | b);
        }
    }
    return v;
}

std::vector<uint8_t> ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives the same empty result as an empty one; callers cannot
    // tell them apart.
    if (!in) return {};
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// True means the file now holds these bytes, whether or not it had to be written; false means
// opening, writing or renaming failed.
bool WriteFileIfChanged(const std::string& path, const std::vector<uint8_t>& bytes)
{
    // Unchanged files keep their time stamps, so nothing downstream rebuilds.
    std::ifstream in(path, std::ios::binary);
    if (in) {
        std::vector<uint8_t> old((std::istreambuf_iterator<char>(in)), {});
        if (old == bytes) return true;
    }
    // The bytes go to a neighbour file first, so a failed write leaves the old file as it was. The
    // inner scope closes the stream before the rename.
    std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out) return false;
    }
    return std::rename(tmp.c_str(), path.c_str()) == 0;
}

void SetRgb(cairo_t* cr, uint32_t rgb, double alpha)
{
    cairo_set_source_rgba(cr, ((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0,
                          (rgb & 255) / 255.0, alpha);
}

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r)
{
    // Larger radii would make the corner arcs overlap: a 100 by 20 box asked for radius 15 gets
    // 10.
    r = std::min({r, w / 2, h / 2});
    // Keeps cairo from drawing a line from the current point to the first arc. Only the path is
    // built; the caller fills or strokes it.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// t runs from 0 (all a) to 1 (all b); black and white at 0.5 give 0x808080. The clamp keeps a t
// outside that range from spilling into the neighbouring channel.
uint32_t Mix(uint32_t a, uint32_t b, double t)
{
    auto ch = [&](int shift) {
        double x = ((a >> shift) & 255) * (1 - t) + ((b >> shift) & 255) * t;
        return uint32_t(std::clamp(int(std::lround(x)), 0, 255)) << shift;
    };
    return ch(16) | ch(8) | ch(0);
}

// Loads the font and asks what was really loaded, since pango substitutes silently. If nothing
// loads, found stays empty and the comparison fails too. The check comes last so that the throw
// leaks nothing.
void RequireFontFamily(const std::string& family)
{
    PangoFontMap* map = pango_cairo_font_map_get_default();
    PangoContext* context = pango_font_map_create_context(map);
    PangoFontDescription* wanted = pango_font_description_from_string(family.c_str());
    pango_font_description_set_absolute_size(wanted, 24 * PANGO_SCALE);
    PangoFont* font = pango_font_map_load_font(map, context, wanted);
    std::string found;
    if (font) {
        PangoFontDescription* got = pango_font_describe(font);
        if (const char* name = pango_font_description_get_family(got)) found = name;
        pango_font_description_free(got);
        g_object_unref(font);
    }
    pango_font_description_free(wanted);
    g_object_unref(context);
    if (g_ascii_strcasecmp(found.c_str(), family.c_str()) != 0)
        throw std::runtime_error("font \"" + family + "\" is not installed (pango offers \"" + found + "\")");
}

namespace {
// The emoji font's bitmaps are drawn at their native strike and scaled down
// afterwards: that keeps the drawings crisp at every sticker size.
constexpr int kEmojiNativePx = 109;

Image RenderEmojiNative(const std::string& utf8, int& inkX, int& inkY, int& inkW, int& inkH)
{
    const int canvas = 320;
    Image img(canvas, canvas);
    PangoLayout* layout = pango_cairo_create_layout(img.cr());
    PangoFontDescription* fd = pango_font_description_from_string("Noto Color Emoji");
    pango_font_description_set_absolute_size(fd, kEmojiNativePx * PANGO_SCALE);
    pango_layout_set_font_description(layout, fd);
    pango_layout_set_text(layout, utf8.c_str(), -1);
    const int unknown = pango_layout_get_unknown_glyphs_count(layout);
    // The margin of 40 leaves room for ink that reaches left of or above the layout's origin.
    cairo_move_to(img.cr(), 40, 40);
    pango_cairo_show_layout(img.cr(), layout);
    pango_font_description_free(fd);
    g_object_unref(layout);
    if (unknown) throw std::runtime_error("emoji font lacks " + utf8);

    // The box starts inside out, so the first inked pixel sets all four sides and x1 stays -1 if
    // there is none.
    int x0 = canvas, y0 = canvas, x1 = -1, y1 = -1;
    for (int y = 0; y < canvas; ++y) {
        for (int x = 0; x < canvas; ++x) {
            uint32_t p = img.At(x, y);
            // Nearly invisible edge pixels would widen the box, and with it shrink the scaled
            // drawing.
            if ((p >> 24) < 8) continue;
            x0 = std::min(x0, x);
            y0 = std::min(y0, y);
            x1 = std::max(x1, x);
            y1 = std::max(y1, y);
        }
    }
    if (x1 < 0) throw std::runtime_error("emoji drew nothing: " + utf8);
    // A sequence the font cannot join falls apart into several glyphs side by side.
    if (x1 - x0 > 180) throw std::runtime_error("emoji not joined: " + utf8);
    inkX = x0;
    inkY = y0;
    inkW = x1 - x0 + 1;
    inkH = y1 - y0 + 1;
    return img;
}
}  // namespace

Image RenderEmoji(const std::string& utf8, int size)
{
    int ix, iy, iw, ih;
    Image native = RenderEmojiNative(utf8, ix, iy, iw, ih);
    // The larger side decides: ink of 120 by 90 at size 60 gives 0.5 and a 60 by 45 image. A very
    // thin drawing still gets one pixel.
    const double scale = double(size) / std::max(iw, ih);
    const int w = std::max(1, int(std::lround(iw * scale)));
    const int h = std::max(1, int(std::lround(ih * scale)));
    Image out(w, h);
    cairo_t* cr = out.cr();
    cairo_scale(cr, scale, scale);
    // The offset is in native pixels because the scale is already set. The filter belongs to this
    // source pattern, so it can only be chosen after it.
    cairo_set_source_surface(cr, native.surface(), -ix, -iy);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
    cairo_paint(cr);
    cairo_identity_matrix(cr);
    return out;
}

namespace {
// The caller must release the layout with g_object_unref. Lines break between words only, so a
// single word wider than w sticks out of the box.
PangoLayout* MakeLayout(cairo_t* cr, const std::string& text, double w, const TextStyle& st)
{
    PangoLayout* layout = pango_cairo_create_layout(cr);
    // The language picks among a script's glyph forms (Chinese, Japanese).
    const std::string code = CurrentLanguageCode();
    if (!code.empty()) {
        pango_context_set_language(pango_layout_get_context(layout), pango_language_from_string(code.c_str()));
        pango_layout_context_changed(layout);
    }
    PangoFontDescription* fd = pango_font_description_from_string(FontForLanguage(st.font).c_str());
    pango_font_description_set_absolute_size(fd, st.px * PANGO_SCALE);
    pango_layout_set_font_description(layout, fd);
    pango_font_description_free(fd);
    pango_layout_set_width(layout, int(w * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
    pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
    if (st.lineSpacing != 1.0) pango_layout_set_line_spacing(layout, float(st.lineSpacing));
    pango_layout_set_text(layout, TranslatedText(text).c_str(), -1);
    return layout;
}
}  // namespace

namespace {
// Never reset: a caller compares the values before and after a maker runs, on the same thread.
thread_local int t_textsDrawn = 0;
}

int TextsDrawn() { return t_textsDrawn; }

int DrawText(cairo_t* cr, const std::string& text, double x, double y, double w, const TextStyle& st)
{
    ++t_textsDrawn;
    PangoLayout* layout = MakeLayout(cr, text, w, st);
    int lw, lh;
    pango_layout_get_pixel_size(layout, &lw, &lh);
    cairo_save(cr);
    cairo_move_to(cr, x, y);
    if (st.outlineWidth > 0) {
        pango_cairo_layout_path(cr, layout);
        SetRgb(cr, st.outlineRgb);
        // The stroke is centred on the letter's edge and the fill then covers its inner half, so
        // an outline of 3 needs a line of 6. Stroking also uses up the current point, hence the
        // second move.
        cairo_set_line_width(cr, st.outlineWidth * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
        cairo_move_to(cr, x, y);
    }
    SetRgb(cr, st.rgb);
    pango_cairo_show_layout(cr, layout);
    cairo_restore(cr);
    g_object_unref(layout);
    return lh;
}

// The small scratch image only supplies a context; nothing is drawn on it, and TextsDrawn does not
// change.
int MeasureText(const std::string& text, double w, const TextStyle& st)
{
    Image scratch(4, 4);
    PangoLayout* layout = MakeLayout(scratch.cr(), text, w, st);
    int lw, lh;
    pango_layout_get_pixel_size(layout, &lw, &lh);
    g_object_unref(layout);
    return lh;
}

uint64_t Rng::Next()
{
    // splitmix64: fixed algorithm, so every build draws the same numbers.
    uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double Rng::Uniform(double lo, double hi)
{
    // The top 53 bits fit a double exactly, so the fraction lies in 0 to just below 1; a fraction
    // of 0.5 between 10 and 20 gives 15.
    return lo + (hi - lo) * double(Next() >> 11) / double(1ull << 53);
}

void AddDataFile(ArtSet& out, const std::string& name, const Image& img, bool keyed, const std::string& group)
{
    // A second picture of the same name replaces the first. An empty group keeps it off the
    // contact sheet.
    out.dataFiles[name] = EncodeQ3(img.width(), img.height(), ToRgb(img, keyed));
    if (!group.empty()) {
        auto copy = std::make_shared<Image>(img.width(), img.height());
        copy->Paste(img, 0, 0);
        out.samples.push_back({group, name, copy});
    }
}

void AddBitmapResource(ArtSet& out, const std::string& name, const Image& img, const std::string& group)
{
    // Resources are appended, so a repeated name yields two entries. Nothing is keyed here: fully
    // transparent pixels turn black in the bytes, while the sample keeps its alpha.
    out.resources.push_back({"BITMAP", name, 0, name + ".dib",
                             EncodePackedDib(img.width(), img.height(), ToRgb(img, false))});
    auto copy = std::make_shared<Image>(img.width(), img.height());
    copy->Paste(img, 0, 0);
    out.samples.push_back({group, name, copy});
}

}  // namespace art
