// The 224 stickers (8 themes of 28) and their thumbnails.
#include "art.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace art {

namespace {
// Sizes: small creatures and things are drawn smaller, big ones bigger, so a
// page of stickers keeps a believable scale.
const StickerSpec kStickers[kCategories][kItems] = {
    {   // 1 animals
        {"🐶", 96}, {"🐱", 96}, {"🐰", 92}, {"🐻", 100}, {"🐼", 100}, {"🐨", 96}, {"🦁", 108},
        {"🐯", 104}, {"🐮", 100}, {"🐷", 96}, {"🐸", 88}, {"🐵", 96}, {"🦊", 96}, {"🐔", 92},
        {"🐤", 76}, {"🦆", 92}, {"🦉", 92}, {"🐴", 104}, {"🐑", 100}, {"🦒", 124}, {"🦓", 116},
        {"🐘", 124}, {"🦔", 84}, {"🐿️", 84}, {"🐹", 80}, {"🐝", 68}, {"🐞", 68}, {"🦋", 84},
    },
    {   // 2 sea creatures
        {"🐳", 124}, {"🐋", 128}, {"🐬", 116}, {"🐟", 88}, {"🐠", 88}, {"🐡", 88}, {"🦈", 124},
        {"🐙", 104}, {"🦑", 100}, {"🦀", 88}, {"🦞", 96}, {"🦐", 76}, {"🐚", 72}, {"🦭", 108},
        {"🦦", 100}, {"🐢", 100}, {"🪼", 92}, {"🪸", 100}, {"🌊", 112}, {"⚓", 92}, {"⛵", 116},
        {"🧜‍♀️", 112}, {"🧜‍♂️", 112}, {"🏝️", 124}, {"🤿", 84}, {"🎣", 96}, {"🐧", 96}, {"🦩", 112},
    },
    {   // 3 food
        {"🍎", 80}, {"🍐", 80}, {"🍊", 80}, {"🍋", 76}, {"🍌", 84}, {"🍉", 96}, {"🍇", 84},
        {"🍓", 72}, {"🍒", 72}, {"🍑", 80}, {"🍍", 96}, {"🥕", 84}, {"🌽", 88}, {"🥦", 84},
        {"🍞", 88}, {"🧀", 84}, {"🥚", 68}, {"🍕", 92}, {"🍔", 92}, {"🍟", 88}, {"🌭", 92},
        {"🥞", 96}, {"🍦", 92}, {"🍩", 84}, {"🍪", 76}, {"🧁", 84}, {"🍭", 84}, {"🍫", 80},
    },
    {   // 4 vehicles
        {"🚗", 112}, {"🚕", 112}, {"🚙", 112}, {"🚌", 124}, {"🚎", 124}, {"🏎️", 116}, {"🚓", 112},
        {"🚑", 116}, {"🚒", 124}, {"🚐", 112}, {"🚚", 120}, {"🚛", 128}, {"🚜", 116}, {"🛻", 116},
        {"🛵", 100}, {"🏍️", 108}, {"🚲", 108}, {"🛴", 92}, {"🚂", 124}, {"🚅", 128}, {"🚁", 116},
        {"✈️", 120}, {"🛩️", 112}, {"🚢", 128}, {"🚤", 112}, {"🛶", 112}, {"🚡", 100}, {"🚋", 116},
    },
    {   // 5 plants and weather
        {"🌻", 104}, {"🌷", 88}, {"🌹", 88}, {"🌸", 80}, {"🌼", 80}, {"🌺", 88}, {"🌵", 108},
        {"🌴", 124}, {"🌳", 124}, {"🌲", 124}, {"🍀", 72}, {"🍁", 76}, {"🍂", 76}, {"🍄", 80},
        {"🌱", 72}, {"🪴", 96}, {"🌞", 112}, {"⛅", 112}, {"☁️", 112}, {"🌧️", 108}, {"⛈️", 108},
        {"🌈", 124}, {"❄️", 84}, {"⛄", 108}, {"☔", 100}, {"💧", 64}, {"⚡", 84}, {"🌦️", 108},
    },
    {   // 6 toys and games
        {"🧸", 104}, {"🪀", 80}, {"🪁", 112}, {"⚽", 80}, {"🏀", 84}, {"🏈", 84}, {"⚾", 72},
        {"🎾", 72}, {"🏐", 80}, {"🎲", 72}, {"🧩", 84}, {"🎯", 92}, {"🪆", 96}, {"🎮", 96},
        {"🤖", 100}, {"🎠", 116}, {"🎨", 96}, {"🖍️", 80}, {"🛹", 100}, {"🥏", 84}, {"🪃", 84},
        {"🎳", 96}, {"🏓", 88}, {"🛷", 100}, {"⛸️", 88}, {"🛝", 116}, {"🏸", 88}, {"🎡", 124},
    },
    {   // 7 music and party
        {"🎈", 100}, {"🎉", 100}, {"🎊", 96}, {"🎁", 96}, {"🎂", 104}, {"🥳", 100}, {"🎀", 84},
        {"🪅", 108}, {"🪘", 100}, {"📯", 96}, {"🎸", 116}, {"🎹", 104}, {"🥁", 100}, {"🎺", 104},
        {"🎷", 108}, {"🎻", 112}, {"🪕", 112}, {"🪗", 104}, {"🎤", 88}, {"🎧", 92}, {"🔔", 84},
        {"🎩", 88}, {"💃", 116}, {"🕺", 116}, {"🎃", 96}, {"🎄", 124}, {"🍬", 80}, {"🍿", 92},
    },
    {   // 8 space and fantasy
        {"🚀", 124}, {"🛸", 116}, {"🛰️", 112}, {"🌍", 108}, {"🪐", 116}, {"🌛", 100}, {"🌝", 100},
        {"⭐", 80}, {"🌟", 84}, {"🦕", 120}, {"☄️", 108}, {"👽", 96}, {"👾", 88}, {"🧑‍🚀", 112},
        {"🔭", 104}, {"🐉", 128}, {"🐲", 108}, {"🦄", 104}, {"🧚", 104}, {"🧙", 112}, {"🏰", 128},
        {"👑", 88}, {"💎", 80}, {"🪄", 88}, {"🔮", 88}, {"🧞", 112}, {"👻", 96}, {"🦖", 124},
    },
};

// In the same order as the rows of kStickers, and each emoji here also appears in its own row.
const char* const kCategoryEmoji[kCategories] = {"🐶", "🐠", "🍎", "🚗", "🌻", "🧸", "🎈", "🚀"};
const uint32_t kCategoryColour[kCategories] = {
    0xFF9F43,  // animals: orange
    0x2EB8E6,  // sea: blue
    0xF25C54,  // food: red
    0xFFC93C,  // vehicles: yellow
    0x5CC957,  // plants: green
    0xA56EE8,  // toys: purple
    0xF772B5,  // party: pink
    0x3D5AC7,  // space: deep blue
};

// Grey of the thin line around the white border: it keeps a white sticker
// visible on a pale sky and softens the hard edge the key leaves.
constexpr uint32_t kRingRgb = 0xAEB6C1;
}  // namespace

// Categories and items both count from 1, here and in the two lookups below, so valid arguments
// run from 1 to kCategories and from 1 to kItems. StickerAt(1, 1) is the dog at size 96; a 0 would
// index before the table.
const StickerSpec& StickerAt(int category, int item) { return kStickers[category - 1][item - 1]; }
const char* CategoryEmoji(int category) { return kCategoryEmoji[category - 1]; }
uint32_t CategoryColour(int category) { return kCategoryColour[category - 1]; }

// Turns an emoji into a die-cut sticker in four passes: mark the drawn pixels, measure each
// pixel's distance to them, flood the outside from the canvas edges, then lay the drawing over a
// white and grey base. The result is larger than the drawing by pad pixels on every side, and each
// of its pixels is either fully opaque or exactly 0.
Image MakeSticker(const std::string& emoji, int size)
{
    Image drawing = RenderEmoji(emoji, size);
    // The border grows with the sticker between two limits: size 64 gives 4, size 96 gives 6, and
    // size 128 would give 8 but is held at 7.5.
    const double border = std::clamp(size / 16.0, 4.0, 7.5);
    const double ring = 1.6;
    // The spare pixel keeps the canvas edge out of reach of the outline, so the flood below can
    // run all the way round. With border 6 the outline reaches 7.6, which rounds up to 8, and pad
    // is 9.
    const int pad = int(std::ceil(border + ring)) + 1;
    const int w = drawing.width() + 2 * pad, h = drawing.height() + 2 * pad;

    // Decide the outline from the drawing's alpha first: only then can the
    // outside be written as an exact key with no half-pink edge.
    std::vector<uint8_t> mask(size_t(w) * h, 0);
    // Only pixels with at least about a quarter of full alpha shape the outline. Fainter ones
    // don't push it outwards, though they are still blended in at the end.
    for (int y = 0; y < drawing.height(); ++y)
        for (int x = 0; x < drawing.width(); ++x)
            if ((drawing.At(x, y) >> 24) >= 64) mask[size_t(y + pad) * w + x + pad] = 1;

    // Distance to the nearest drawn pixel, up to the outer edge of the ring.
    const int reach = int(std::ceil(border + ring));
    struct Offset { int dx, dy; double d; };
    std::vector<Offset> offsets;
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
            // Keeping only the offsets within the radius makes the outline grow as a disc, with
            // round corners, rather than as a square.
            double d = std::sqrt(double(dx * dx + dy * dy));
            if (d <= border + ring) offsets.push_back({dx, dy, d});
        }
    // Nearest first, so the first drawn pixel found in the search below is also the closest one
    // and the loop can stop there.
    std::sort(offsets.begin(), offsets.end(), [](const Offset& a, const Offset& b) { return a.d < b.d; });
    // 1e9 stands for no drawn pixel within reach. It is larger than any real distance here, so
    // such a pixel never counts as solid.
    std::vector<double> dist(size_t(w) * h, 1e9);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (const Offset& o : offsets) {
                int sx = x + o.dx, sy = y + o.dy;
                if (sx < 0 || sy < 0 || sx >= w || sy >= h || !mask[size_t(sy) * w + sx]) continue;
                dist[size_t(y) * w + x] = o.d;
                break;
            }

    // Holes inside the cut line are filled white, as a die-cut sticker would be.
    std::vector<uint8_t> outside(size_t(w) * h, 0);
    std::vector<int> stack;
    auto solid = [&](int x, int y) { return dist[size_t(y) * w + x] <= border + ring; };
    // Seed the flood with all four edges. Corners go in twice, which does no harm because a pixel
    // already marked is skipped when it is popped.
    for (int x = 0; x < w; ++x) { stack.push_back(x); stack.push_back((h - 1) * w + x); }
    for (int y = 0; y < h; ++y) { stack.push_back(y * w); stack.push_back(y * w + w - 1); }
    while (!stack.empty()) {
        int i = stack.back();
        stack.pop_back();
        int x = i % w, y = i / w;
        // A pixel can be pushed by several neighbours before its turn comes, so the test belongs
        // here and not at the push. Solid pixels stop the flood; what it never reaches is an
        // enclosed hole and stays part of the sticker.
        if (outside[i] || solid(x, y)) continue;
        outside[i] = 1;
        // Only the four direct neighbours are followed, so the flood cannot slip diagonally
        // through a closed outline. The comparisons with x also stop it from wrapping into the
        // next or previous row.
        if (x > 0) stack.push_back(i - 1);
        if (x < w - 1) stack.push_back(i + 1);
        if (y > 0) stack.push_back(i - w);
        if (y < h - 1) stack.push_back(i + w);
    }

    Image out(w, h);
    uint32_t* px = out.Pixels();
    // Cairo gives the stride in bytes and may pad its rows, so the output is indexed by stride in
    // pixels, while mask, dist and outside are packed at width w.
    const int stride = cairo_image_surface_get_stride(out.surface()) / 4;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            size_t i = size_t(y) * w + x;
            if (outside[i]) { px[y * stride + x] = 0; continue; }
            double d = dist[i];
            // 0 up to the border's edge, then rising to 1 across the ring: with border 6, a
            // distance of 6.8 gives 0.5, halfway from white to the ring's grey.
            double t = std::clamp((d - border) / ring, 0.0, 1.0);
            uint32_t base = Mix(0xFFFFFF, kRingRgb, t);
            int bx = x - pad, by = y - pad;
            // Canvas pixels in the margin have no counterpart in the drawing; 0 makes them
            // transparent, so the base shows through unchanged.
            uint32_t e = (bx >= 0 && by >= 0 && bx < drawing.width() && by < drawing.height()) ? drawing.At(bx, by) : 0;
            int ea = e >> 24;
            // The drawing's colour counts as already multiplied by its alpha, as cairo stores it,
            // so it is added whole and only the base is scaled. Half-transparent white, 128 at
            // alpha 128, over white gives 128 + 127 = 255.
            auto over = [&](int shift) {
                int c = int((e >> shift) & 255) + int((base >> shift) & 255) * (255 - ea) / 255;
                return uint32_t(std::min(c, 255)) << shift;
            };
            px[y * stride + x] = 0xFF000000u | over(16) | over(8) | over(0);
        }
    }
    // The pixels were written directly, so cairo must be told before the surface is used as a
    // source.
    out.MarkDirty();
    return out;
}

namespace {
// Side of one state's cell. The literal coordinates in PaintThumbState are laid out for 60, such
// as the margins 3 + 54 + 3 and the centre at 30, so they must change with it.
constexpr int kCell = 60;

// Draws in cell coordinates from 0 to 60; the caller has to move the origin and clip first. The
// order is back to front: shadow, tile, sticker, badge.
void PaintThumbState(cairo_t* cr, const Image& sticker, int state)
{
    // state: 0 normal, 1 hover, 2 pressed, 3 selected
    const double x = 3, y = (state == 2) ? 5 : 3, s = 54, r = 12;
    // A pressed tile sits 2 lower and casts no shadow, which makes it look pushed down.
    if (state != 2) {
        RoundedRect(cr, x, y + 2.5, s, s, r);
        SetRgb(cr, 0x1A3D73, 0.35);
        cairo_fill(cr);
    }
    static const uint32_t top[4] = {0xFFFFFF, 0xFFFFFF, 0xE6DECB, 0xFFF0C2};
    static const uint32_t bottom[4] = {0xEFEAE0, 0xFFF3C4, 0xD6CCB5, 0xFFD36B};
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y, 0, y + s);
    cairo_pattern_add_color_stop_rgb(g, 0, ((top[state] >> 16) & 255) / 255.0, ((top[state] >> 8) & 255) / 255.0, (top[state] & 255) / 255.0);
    cairo_pattern_add_color_stop_rgb(g, 1, ((bottom[state] >> 16) & 255) / 255.0, ((bottom[state] >> 8) & 255) / 255.0, (bottom[state] & 255) / 255.0);
    RoundedRect(cr, x, y, s, s, r);
    cairo_set_source(cr, g);
    // The path is kept because the outline further down strokes the same shape.
    cairo_fill_preserve(cr);
    // The context holds its own reference to the gradient, so ours can go now.
    cairo_pattern_destroy(g);
    switch (state) {
    case 0: SetRgb(cr, 0xB9C9DE); cairo_set_line_width(cr, 1.5); break;
    case 1: SetRgb(cr, 0xFFC21A); cairo_set_line_width(cr, 3.5); break;
    case 2: SetRgb(cr, 0x8E8470); cairo_set_line_width(cr, 1.5); break;
    // Strokes are centred on the path, so this widest one reaches 2.25 outwards from x = 3 and
    // still fits in the cell.
    case 3: SetRgb(cr, 0xFF6F00); cairo_set_line_width(cr, 4.5); break;
    }
    cairo_stroke(cr);
    if (state == 2) {
        // Inner shadow along the top: the tile looks pushed in.
        cairo_save(cr);
        RoundedRect(cr, x, y, s, s, r);
        cairo_clip(cr);
        // Under the even-odd rule only the area between the two shapes is filled. The inner one
        // starts 3 lower and overhangs the tile at the sides and bottom, so within the clip just a
        // strip along the top darkens.
        RoundedRect(cr, x - 2, y + 3, s + 4, s + 4, r);
        cairo_rectangle(cr, x - 10, y - 10, s + 20, s + 20);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        SetRgb(cr, 0x000000, 0.18);
        cairo_fill(cr);
        cairo_restore(cr);
    }

    const double fit = (state == 1) ? 48 : (state == 2) ? 42 : 44;
    // The longer side is scaled to fit and the proportions stay: at fit 44, a sticker of 110 by 88
    // is drawn 44 by 35.2.
    const double scale = fit / std::max(sticker.width(), sticker.height());
    const double cx = 30 + (state == 2 ? 1 : 0), cy = (state == 1 ? 29 : state == 2 ? 32 : 30);
    cairo_save(cr);
    cairo_translate(cr, cx - sticker.width() * scale / 2, cy - sticker.height() * scale / 2);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, sticker.surface(), 0, 0);
    // The filter belongs to the source pattern, so it has to be set after the surface becomes the
    // source.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
    cairo_paint(cr);
    cairo_restore(cr);

    if (state == 3) {
        // A tick badge: this is the sticker hanging at the mouse.
        cairo_arc(cr, 49, 12, 8, 0, 2 * M_PI);
        SetRgb(cr, 0x2DB84C);
        cairo_fill_preserve(cr);
        SetRgb(cr, 0xFFFFFF);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        cairo_move_to(cr, 45, 12);
        cairo_line_to(cr, 48, 15.5);
        cairo_line_to(cr, 53.5, 8.5);
        cairo_set_line_width(cr, 2.4);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    }
}

// Returns a strip of four cells side by side, in the state order 0 to 3. Only the corner of the
// box is used; the cell size is fixed by kCell.
Image MakeThumbnail(const Image& sticker, const Image& frame, const Box& at)
{
    Image out(4 * kCell, kCell);
    for (int state = 0; state < 4; ++state) {
        // Each cell starts from the frame pixels under its button, so the
        // rounded tile's corners blend with the frame wherever it sits.
        out.PastePart(frame, at.x, at.y, kCell, kCell, state * kCell, 0);
        cairo_save(out.cr());
        // The clip is given in strip coordinates, so it comes before the translate. It keeps a
        // cell's paint off its neighbours, and the restore undoes both for the next cell.
        cairo_rectangle(out.cr(), state * kCell, 0, kCell, kCell);
        cairo_clip(out.cr());
        cairo_translate(out.cr(), state * kCell, 0);
        PaintThumbState(out.cr(), sticker, state);
        cairo_restore(out.cr());
    }
    return out;
}
}  // namespace

// Makes one theme's pictures, with c counting from 1. The frame must already look as it will
// behind the buttons, because its pixels are copied into the thumbnails.
void MakeStickersAndThumbsOf(ArtSet& out, const Image& frame, int c)
{
    {
        for (int i = 1; i <= kItems; ++i) {
            const StickerSpec& spec = StickerAt(c, i);
            Image sticker = MakeSticker(spec.emoji, spec.size);
            char name[16];
            // Theme 3, item 7 becomes s0307.dat, and its thumbnail b0307.dat.
            std::snprintf(name, sizeof name, "s%02d%02d.dat", c, i);
            AddDataFile(out, name, sticker, true, "stickers");
            Image thumb = MakeThumbnail(sticker, frame, StickerBox(i));
            std::snprintf(name, sizeof name, "b%02d%02d.dat", c, i);
            AddDataFile(out, name, thumb, false, "thumbnails");
        }
    }
}

}  // namespace art
