// Compares a frame the player wrote with its golden image (each channel within 2) and checks the pixels that
// follow from the first scene whatever moves in it: the hero's body in the middle, as the main camera hangs
// below the hero, drawn untinted and opaque, and in the map camera's box the signpost's tinted triangles and
// its board showing the monitor's close-up. Usage: QuarnFrameGoldenCompare <frame.png> <golden name>
// [<fx>,<fy>=<r>,<g>,<b>]...; pixels given so (at fractions of the frame, y from the bottom) are checked instead
// of the level's, and <fx>,<fy0>:<fy1>=<r>,<g>,<b> finds the colour somewhere in that stretch of a column. The
// text:<x0>,<y0>,<x1>,<y1>=<r>,<g>,<b> checks a text's colour against the block its mesh projects to (pixels, y from the
// bottom): every pixel of the colour lies inside it (or inside a particle system's box, whose glow may reach
// any colour), there are some, and they fill under half of it. The
// particles:<name>=<r>,<g>,<b>:<n> check finds at least <n> pixels off that colour (a backdrop) inside the screen
// box of the particle system <name> that the frame's rectangles give, where no other quad or box lies: its
// particles are drawn where it is; particles:<name>@<fx0>,<fy0>,<fx1>,<fy1>=<r>,<g>,<b>:<n> counts within that
// block of the frame alone (fractions, y from the bottom), over whatever backdrop of that colour lies there. The
// height:<x0>,<y0>,<x1>,<y1>=<r>,<g>,<b>:<rows> measures a label drawn over a plain backdrop of that colour: the rows of
// the block holding a pixel of another colour span <rows>, within one. The
// golden name "-" checks the given pixels alone, for a frame no golden image can hold (one
// the camera shakes at random in). Every pixel of a frame must be opaque (alpha 255), as a presented frame is.
// Where the test tree's player wrote the frame's rectangles (<folder>.rects/<name>.rects beside
// <folder>/<name>.png), the background shows in the one-pixel ring around each drawn box and along the
// transparent edges of each sprite's quad (BackgroundAroundDrawnBoxes). Exit status 0 on a match.
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Gfx/Backends/GLES/Tests/GoldenImage.h"

namespace
{
bool ReadFrame(const char* path, std::vector<uint8_t>& bottomUp, int& width, int& height)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path) == 0)
        return false;
    image.format = PNG_FORMAT_RGBA;
    width = int(image.width);
    height = int(image.height);
    std::vector<uint8_t> topDown(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, topDown.data(), 0, nullptr) == 0)
        return false;
    const size_t row = size_t(width) * 4;
    bottomUp.resize(topDown.size());
    for (int y = 0; y < height; ++y)
        std::copy(topDown.begin() + ptrdiff_t(size_t(height - 1 - y) * row),
                  topDown.begin() + ptrdiff_t(size_t(height - y) * row), bottomUp.begin() + ptrdiff_t(size_t(y) * row));
    return true;
}

/// Whether the pixel at (x, y) of the frame (y from the bottom) is the colour, within `tolerance`.
bool PixelAtIs(const std::vector<uint8_t>& rgba, int width, int height, int x, int y, const int colour[3],
               int tolerance)
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        return false;
    const uint8_t* p = rgba.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
    for (int c = 0; c < 3; ++c)
        if (std::abs(int(p[c]) - colour[c]) > tolerance)
        {
            std::printf("pixel (%d, %d) is (%d, %d, %d), expected (%d, %d, %d)\n", x, y, p[0], p[1], p[2], colour[0],
                        colour[1], colour[2]);
            return false;
        }
    return true;
}

/// Whether the pixel at the fractions (fx, fy) of the frame (y from the bottom) is the colour, within 2.
bool PixelIs(const std::vector<uint8_t>& rgba, int width, int height, float fx, float fy, const int colour[3])
{
    return PixelAtIs(rgba, width, height, int(fx * float(width)), int(fy * float(height)), colour, 2);
}

/// Whether some pixel of the column at the fraction fx, between the fractions fy0 and fy1 (y from the bottom),
/// is the colour, within 2: a thing the camera shakes up and down is still found in its column.
bool ColumnHolds(const std::vector<uint8_t>& rgba, int width, int height, float fx, float fy0, float fy1,
                 const int colour[3])
{
    const int x = int(fx * float(width)), y0 = int(fy0 * float(height)), y1 = int(fy1 * float(height));
    for (int y = y0; x >= 0 && x < width && y <= y1 && y < height; ++y)
    {
        const uint8_t* p = rgba.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
        if (std::abs(int(p[0]) - colour[0]) <= 2 && std::abs(int(p[1]) - colour[1]) <= 2 &&
            std::abs(int(p[2]) - colour[2]) <= 2)
            return true;
    }
    std::printf("no pixel of column %d from %d to %d is (%d, %d, %d)\n", x, y0, y1, colour[0], colour[1], colour[2]);
    return false;
}
/// Whether the pixels of the text's colour (within 2) all lie inside the block [x0, x1] × [y0, y1] (widened by a
/// pixel for the rasterizer's rounding), at least 20 of them, filling less than half of the block: the glyphs'
/// shapes drawn from a glyph texture that is neither empty nor opaque over each glyph's quad. Pixels inside one
/// of the `glows` boxes (x0, y0, x1, y1: what particles add up to) are not the text's.
bool TextInBlock(const std::vector<uint8_t>& rgba, int width, int height, float x0, float y0, float x1, float y1,
                 const int colour[3], const std::vector<const float*>& glows)
{
    int count = 0, outside = 0;
    int inkX0 = width, inkY0 = height, inkX1 = -1, inkY1 = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const uint8_t* p = rgba.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
            if (std::abs(int(p[0]) - colour[0]) > 2 || std::abs(int(p[1]) - colour[1]) > 2 ||
                std::abs(int(p[2]) - colour[2]) > 2)
                continue;
            ++count;
            inkX0 = std::min(inkX0, x), inkY0 = std::min(inkY0, y), inkX1 = std::max(inkX1, x), inkY1 = std::max(inkY1, y);
            // A pixel's centre is (x + 0.5, y + 0.5).
            const float cx = float(x) + 0.5f, cy = float(y) + 0.5f;
            if (std::any_of(glows.begin(), glows.end(), [&](const float* box) {
                    return cx >= box[0] && cx <= box[2] && cy >= box[1] && cy <= box[3];
                }))
            {
                --count;
                continue;
            }
            if (cx < x0 - 1.0f || cx > x1 + 1.0f || cy < y0 - 1.0f || cy > y1 + 1.0f)
            {
                if (outside++ == 0)
                    std::printf("text pixel (%d, %d) of (%d, %d, %d) lies outside the block (%.2f, %.2f) to (%.2f, %.2f)\n", x,
                                y, colour[0], colour[1], colour[2], double(x0), double(y0), double(x1), double(y1));
            }
        }
    const float area = std::max(0.0f, x1 - x0) * std::max(0.0f, y1 - y0);
    std::printf("text (%d, %d, %d): %d pixels, %d outside the block, ink from (%d, %d) to (%d, %d)\n", colour[0], colour[1],
                colour[2], count, outside, inkX0, inkY0, inkX1, inkY1);
    if (count < 20)
        std::printf("text (%d, %d, %d): too few pixels of the text's colour\n", colour[0], colour[1], colour[2]);
    if (float(count) >= 0.5f * area)
        std::printf("text (%d, %d, %d): the colour fills the block, not the glyphs' shapes\n", colour[0], colour[1], colour[2]);
    return outside == 0 && count >= 20 && float(count) < 0.5f * area;
}

/// Whether the rows of the block [x0, x1] × [y0, y1] (pixels, y from the bottom) that hold a pixel off the backdrop
/// colour (by more than 2) span `rows`, within one; prints the span when they do not.
bool InkHeightIs(const std::vector<uint8_t>& rgba, int width, int height, const int block[4], const int backdrop[3], int rows)
{
    int first = -1, last = -1;
    for (int y = std::max(0, block[1]); y <= std::min(height - 1, block[3]); ++y)
        for (int x = std::max(0, block[0]); x <= std::min(width - 1, block[2]); ++x)
        {
            const uint8_t* p = rgba.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
            if (std::abs(int(p[0]) - backdrop[0]) > 2 || std::abs(int(p[1]) - backdrop[1]) > 2 ||
                std::abs(int(p[2]) - backdrop[2]) > 2)
            {
                first = first < 0 ? y : first;
                last = y;
                break;
            }
        }
    const int span = first < 0 ? 0 : last - first + 1;
    if (std::abs(span - rows) <= 1)
        return true;
    std::printf("what differs from (%d, %d, %d) in the block (%d, %d) to (%d, %d) spans %d rows (%d to %d), not %d\n",
                backdrop[0], backdrop[1], backdrop[2], block[0], block[1], block[2], block[3], span, first, last, rows);
    return false;
}

/// Whether every pixel's alpha is 255; else prints the first that is not.
bool Opaque(const std::vector<uint8_t>& rgba, int width)
{
    for (size_t i = 3; i < rgba.size(); i += 4)
        if (rgba[i] != 255)
        {
            const size_t pixel = i / 4;
            std::printf("pixel (%zu, %zu) has alpha %d, not 255: the frame is not opaque\n", pixel % size_t(width),
                        pixel / size_t(width), rgba[i]);
            return false;
        }
    return true;
}

/// One camera of a frame's rectangles file and what it drew.
struct DrawnBox
{
    float box[4] = {};
    /// For a sprite: a texel's size on the screen and its wholly transparent lines per edge (-1 unknown).
    bool sprite = false;
    /// A particle system's box (its game object's name in `name`).
    bool particles = false;
    float texel[2] = {};
    int transparent[4] = {-1, -1, -1, -1};
    std::string name;
};
struct CameraBoxes
{
    float rect[4] = {};
    bool clears = false;
    int clear[3] = {};
    std::vector<DrawnBox> drawn;
};

/// The name at the end of a line, without the line's end.
std::string TrimmedName(const char* text)
{
    std::string name(text);
    while (!name.empty() && (name.back() == '\n' || name.back() == '\r'))
        name.pop_back();
    return name;
}

/// Reads the rectangles the test tree's player wrote for the frame <folder>/<name>.png, in
/// <folder>.rects/<name>.rects; false when there are none.
bool ReadRectangles(const std::string& framePath, std::vector<CameraBoxes>& cameras)
{
    const size_t slash = framePath.rfind('/');
    if (slash == std::string::npos || slash == 0 || framePath.size() < slash + 5 ||
        framePath.compare(framePath.size() - 4, 4, ".png") != 0)
        return false;
    const std::string path = framePath.substr(0, slash) + ".rects" +
                             framePath.substr(slash, framePath.size() - 4 - slash) + ".rects";
    FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr)
        return false;
    char line[512];
    while (std::fgets(line, sizeof line, file) != nullptr)
    {
        float b[4] = {}, texel[2] = {}, c[3] = {};
        int t[4] = {}, consumed = 0;
        if (std::sscanf(line, "camera %f %f %f %f clear %f %f %f", &b[0], &b[1], &b[2], &b[3], &c[0], &c[1], &c[2]) >= 4)
        {
            CameraBoxes camera;
            std::copy(b, b + 4, camera.rect);
            camera.clears = std::strstr(line, " clear ") != nullptr;
            for (int i = 0; i < 3; ++i)
                camera.clear[i] = int(std::lround(std::clamp(c[i], 0.0f, 1.0f) * 255.0f));
            cameras.push_back(camera);
        }
        else if (std::sscanf(line, "over %f %f %f %f", &b[0], &b[1], &b[2], &b[3]) == 4)
        {
            // Drawn over every camera: it hides the background of each.
            CameraBoxes over;
            std::copy(b, b + 4, over.rect);
            cameras.push_back(over);
        }
        else if (!cameras.empty() && std::sscanf(line, "drawn %f %f %f %f", &b[0], &b[1], &b[2], &b[3]) == 4)
        {
            DrawnBox drawn;
            std::copy(b, b + 4, drawn.box);
            cameras.back().drawn.push_back(drawn);
        }
        else if (!cameras.empty() &&
                 std::sscanf(line, "particles %f %f %f %f %n", &b[0], &b[1], &b[2], &b[3], &consumed) == 4 && consumed > 0)
        {
            DrawnBox drawn;
            std::copy(b, b + 4, drawn.box);
            drawn.particles = true;
            drawn.name = TrimmedName(line + consumed);
            cameras.back().drawn.push_back(drawn);
        }
        else if (!cameras.empty() && std::sscanf(line, "sprite %f %f %f %f %f %f %d %d %d %d %n", &b[0], &b[1], &b[2], &b[3],
                                                 &texel[0], &texel[1], &t[0], &t[1], &t[2], &t[3], &consumed) == 10)
        {
            DrawnBox drawn;
            std::copy(b, b + 4, drawn.box);
            drawn.sprite = true;
            std::copy(texel, texel + 2, drawn.texel);
            std::copy(t, t + 4, drawn.transparent);
            drawn.name = TrimmedName(line + consumed);
            cameras.back().drawn.push_back(drawn);
        }
    }
    std::fclose(file);
    return true;
}

/// Whether the pixel square [x, x + 1] x [y, y + 1] overlaps the box widened by `margin`.
bool Overlaps(const float box[4], int x, int y, float margin)
{
    return float(x + 1) > box[0] - margin && float(x) < box[2] + margin && float(y + 1) > box[1] - margin &&
           float(y) < box[3] + margin;
}

/// Whether the pixel square lies wholly inside the box narrowed by `margin`.
bool Within(const float box[4], int x, int y, float margin)
{
    return float(x) >= box[0] + margin && float(x + 1) <= box[2] - margin && float(y) >= box[1] + margin &&
           float(y + 1) <= box[3] - margin;
}

/// The analytic checks the rectangles allow, on the background of each camera that clears its rectangle to a
/// colour: the one-pixel ring around every drawn box (a sprite's quad, another renderer's bounds) is the
/// background wherever nothing else of the camera or of a later one is drawn, so nothing draws past its
/// rectangle; and inside a sprite's quad, along an edge where the sprite has wholly transparent lines of
/// texels, the pixels within all but half a texel of those lines are the background, as a clamped texture
/// samples them: a texture that wraps shows its far edge there (a ghost row above the hero's head), an atlas
/// its neighbour's texels. Pixels are whole squares, as a multisampled frame covers them: the ring is the first
/// one wholly outside the box. Prints the first faults; true when there are none.
bool BackgroundAroundDrawnBoxes(const std::vector<uint8_t>& rgba, int width, int height,
                                const std::vector<CameraBoxes>& cameras)
{
    constexpr float kSlack = 1.0f / 16.0f;
    int faults = 0, checked = 0;
    for (size_t c = 0; c < cameras.size(); ++c)
    {
        const CameraBoxes& camera = cameras[c];
        if (!camera.clears)
            continue;
        // Whether the background shows over the pixel (x, y): inside the camera, clear of every box but `self`
        // and of the rectangles of the cameras drawn after.
        const auto background = [&](size_t self, int x, int y) {
            if (!Within(camera.rect, x, y, -kSlack))
                return false;
            for (size_t later = c + 1; later < cameras.size(); ++later)
                if (Overlaps(cameras[later].rect, x, y, kSlack))
                    return false;
            for (size_t d = 0; d < camera.drawn.size(); ++d)
                if (d != self && Overlaps(camera.drawn[d].box, x, y, kSlack))
                    return false;
            return true;
        };
        const auto check = [&](size_t self, int x, int y, const char* what) {
            if (x < 0 || y < 0 || x >= width || y >= height || !background(self, x, y))
                return;
            ++checked;
            const uint8_t* p = rgba.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
            if (std::abs(int(p[0]) - camera.clear[0]) <= 2 && std::abs(int(p[1]) - camera.clear[1]) <= 2 &&
                std::abs(int(p[2]) - camera.clear[2]) <= 2)
                return;
            if (faults++ < 8)
            {
                const DrawnBox& d = camera.drawn[self];
                std::printf("pixel (%d, %d) %s %s (%.2f, %.2f) to (%.2f, %.2f) is (%d, %d, %d), not the background (%d, %d, %d)\n",
                            x, y, what, d.sprite ? ("the quad of sprite \"" + d.name + "\"").c_str() : "the drawn box",
                            double(d.box[0]), double(d.box[1]), double(d.box[2]), double(d.box[3]), p[0], p[1], p[2],
                            camera.clear[0], camera.clear[1], camera.clear[2]);
            }
        };
        for (size_t d = 0; d < camera.drawn.size(); ++d)
        {
            const float* b = camera.drawn[d].box;
            if (!(b[2] - b[0] < 1e5f) || !(b[3] - b[1] < 1e5f))
                continue;
            // The nearest pixels wholly outside the box on each side.
            const int left = int(std::floor(b[0] + kSlack)) - 1, right = int(std::ceil(b[2] - kSlack));
            const int bottom = int(std::floor(b[1] + kSlack)) - 1, top = int(std::ceil(b[3] - kSlack));
            for (int x = std::max(left, -1); x <= std::min(right, width); ++x)
            {
                check(d, x, bottom, "below");
                check(d, x, top, "above");
            }
            for (int y = std::max(bottom + 1, -1); y <= std::min(top - 1, height); ++y)
            {
                check(d, left, y, "left of");
                check(d, right, y, "right of");
            }
            const DrawnBox& sprite = camera.drawn[d];
            if (!sprite.sprite)
                continue;
            static const char* const kEdges[4] = {"in the transparent left columns of", "in the transparent bottom rows of",
                                                  "in the transparent right columns of", "in the transparent top rows of"};
            for (int e = 0; e < 4; ++e)
            {
                const float texel = sprite.texel[e % 2];
                if (sprite.transparent[e] < 1 || !(texel >= 1.0f))
                    continue;
                // Points within (lines - 1/2) texels of the edge sample those lines alone.
                const float depth = (float(sprite.transparent[e]) - 0.5f) * texel - kSlack;
                for (int y = int(std::floor(b[1])); y <= int(std::ceil(b[3])); ++y)
                    for (int x = int(std::floor(b[0])); x <= int(std::ceil(b[2])); ++x)
                    {
                        if (!Within(b, x, y, -kSlack))
                            continue;
                        const float inwards = e == 0 ? float(x + 1) - b[0] : e == 1 ? float(y + 1) - b[1]
                                              : e == 2 ? b[2] - float(x) : b[3] - float(y);
                        if (inwards <= depth)
                            check(d, x, y, kEdges[e]);
                    }
            }
        }
    }
    if (faults > 0)
        std::printf("background around the drawn boxes: %d of %d pixels checked are not the background\n", faults, checked);
    return faults == 0;
}
} // namespace

/// Whether the particle system `name` has a box in the frame's rectangles and, inside it (and the frame), at
/// least `minimum` pixels off the backdrop `colour` (by more than 2) that no sprite's quad or other renderer's box
/// of its camera covers (other particle systems' boxes may): particles drawn over the backdrop; prints the count.
/// With a `block` (pixels x0, y0, x1, y1) only the box's part inside it counts, covered or not: a stretch of
/// another renderer of one colour the particles are drawn over.
bool ParticlesDrawn(const std::vector<uint8_t>& rgba, int width, int height, const std::vector<CameraBoxes>& cameras,
                    const std::string& name, const int colour[3], int minimum, const float* block)
{
    const DrawnBox* found = nullptr;
    const CameraBoxes* owner = nullptr;
    for (const CameraBoxes& camera : cameras)
        for (const DrawnBox& drawn : camera.drawn)
            if (drawn.particles && drawn.name == name)
                found = &drawn, owner = &camera;
    if (found == nullptr)
    {
        std::printf("particles %s: no box in the frame's rectangles (not drawn)\n", name.c_str());
        return false;
    }
    float box[4];
    std::copy(found->box, found->box + 4, box);
    if (block != nullptr)
        for (int k = 0; k < 2; ++k)
            box[k] = std::max(box[k], block[k]), box[k + 2] = std::min(box[k + 2], block[k + 2]);
    int off = 0;
    for (int y = std::max(0, int(std::floor(box[1]))); y < std::min(height, int(std::ceil(box[3]))); ++y)
        for (int x = std::max(0, int(std::floor(box[0]))); x < std::min(width, int(std::ceil(box[2]))); ++x)
        {
            if (block == nullptr && std::any_of(owner->drawn.begin(), owner->drawn.end(), [&](const DrawnBox& other) {
                    return !other.particles && Overlaps(other.box, x, y, 0.0f);
                }))
                continue;
            const uint8_t* p = rgba.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
            if (std::abs(int(p[0]) - colour[0]) > 2 || std::abs(int(p[1]) - colour[1]) > 2 ||
                std::abs(int(p[2]) - colour[2]) > 2)
                ++off;
        }
    std::printf("particles %s: %d pixels off (%d, %d, %d) inside their box (%.1f, %.1f) to (%.1f, %.1f)\n", name.c_str(),
                off, colour[0], colour[1], colour[2], double(box[0]), double(box[1]), double(box[2]), double(box[3]));
    return off >= minimum;
}

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::printf("usage: %s <frame.png> <golden name> [<fx>,<fy>=<r>,<g>,<b>]...\n", argv[0]);
        return 2;
    }
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    if (!ReadFrame(argv[1], rgba, width, height))
    {
        std::printf("cannot read %s\n", argv[1]);
        return 1;
    }
    // The hero's body as drawn, unless the pixels to check are given.
    const int heroBody[3] = {200, 30, 40};
    bool ok = argc > 3 || PixelIs(rgba, width, height, 0.5f, 0.5f, heroBody);
    ok = Opaque(rgba, width) && ok;
    std::vector<CameraBoxes> cameras;
    if (ReadRectangles(argv[1], cameras))
        ok = BackgroundAroundDrawnBoxes(rgba, width, height, cameras) && ok;
    std::vector<const float*> glows;
    for (const CameraBoxes& camera : cameras)
        for (const DrawnBox& drawn : camera.drawn)
            if (drawn.particles)
                glows.push_back(drawn.box);
    for (int i = 3; i < argc; ++i)
    {
        float fx = 0.0f, fy = 0.0f, fyEnd = 0.0f;
        int colour[3] = {};
        float block[4] = {};
        if (std::sscanf(argv[i], "text:%f,%f,%f,%f=%d,%d,%d", &block[0], &block[1], &block[2], &block[3], &colour[0],
                        &colour[1], &colour[2]) == 7)
        {
            ok = TextInBlock(rgba, width, height, block[0], block[1], block[2], block[3], colour, glows) && ok;
            continue;
        }
        char name[200] = {};
        int minimum = 0;
        float part[4] = {};
        if (std::sscanf(argv[i], "particles:%199[^=@]@%f,%f,%f,%f=%d,%d,%d:%d", name, &part[0], &part[1], &part[2], &part[3],
                        &colour[0], &colour[1], &colour[2], &minimum) == 9)
        {
            const float pixels[4] = {part[0] * float(width), part[1] * float(height), part[2] * float(width),
                                     part[3] * float(height)};
            ok = ParticlesDrawn(rgba, width, height, cameras, name, colour, minimum, pixels) && ok;
            continue;
        }
        if (std::sscanf(argv[i], "particles:%199[^=@]=%d,%d,%d:%d", name, &colour[0], &colour[1], &colour[2], &minimum) == 5)
        {
            ok = ParticlesDrawn(rgba, width, height, cameras, name, colour, minimum, nullptr) && ok;
            continue;
        }
        int pixels[4] = {}, rows = 0;
        if (std::sscanf(argv[i], "height:%d,%d,%d,%d=%d,%d,%d:%d", &pixels[0], &pixels[1], &pixels[2], &pixels[3], &colour[0],
                        &colour[1], &colour[2], &rows) == 8)
        {
            ok = InkHeightIs(rgba, width, height, pixels, colour, rows) && ok;
            continue;
        }
        // <fx>,<fy0>:<fy1>=<r>,<g>,<b> asks for the colour somewhere in that stretch of the column.
        const bool column = std::sscanf(argv[i], "%f,%f:%f=%d,%d,%d", &fx, &fy, &fyEnd, &colour[0], &colour[1],
                                        &colour[2]) == 6;
        if ((!column && std::sscanf(argv[i], "%f,%f=%d,%d,%d", &fx, &fy, &colour[0], &colour[1], &colour[2]) != 5) ||
            !(fx >= 0.0f) || !(fx < 1.0f) || !(fy >= 0.0f) || !(fy < 1.0f) || (column && !(fyEnd >= fy && fyEnd < 1.0f)))
        {
            std::printf("not a pixel to check: %s\n", argv[i]);
            return 2;
        }
        ok = (column ? ColumnHolds(rgba, width, height, fx, fy, fyEnd, colour) : PixelIs(rgba, width, height, fx, fy, colour)) &&
             ok;
    }
    // In the map camera's still view of the whole level (a 60-degree perspective from 10 units before the
    // scene into its box at the top right of a 1136 x 640 frame): the hills half a unit behind the scene at
    // the vertical edge of their 25th column, 0.536 of the way from their crest to their foot colour (within
    // the compressed colours' step), and the rope 0.15 of its length down, between its second and third points' colours.
    if (argc <= 3 && width == 1136 && height == 640)
    {
        const int hills[3] = {58, 135, 58};
        const int rope[3] = {139, 92, 46};
        ok = PixelAtIs(rgba, width, height, 971, 502, hills, 4) && ok;
        ok = PixelAtIs(rgba, width, height, 890, 520, rope, 3) && ok;
        // The signpost's arrow tip and post: their vertex colours through the default white texture times the
        // tint (1, 0.55, 0.2) of their material, which sets no texture.
        const int tip[3] = {214, 97, 22};
        const int post[3] = {112, 42, 8};
        ok = PixelAtIs(rgba, width, height, 875, 510, tip, 3) && ok;
        ok = PixelAtIs(rgba, width, height, 864, 501, post, 3) && ok;
        // The board shows the monitor's close-up of the hero's start, live: in the first frame the hero's body
        // is in its middle.
        if (std::string(argv[2]) == "level0-frame-1")
            ok = PixelAtIs(rgba, width, height, 864, 509, heroBody, 4) && ok;
    }
    const bool pixelsAlone = std::string(argv[2]) == "-";
    if (pixelsAlone && argc <= 3)
    {
        std::printf("no golden image and no pixels to check\n");
        return 2;
    }
    const std::string difference = pixelsAlone ? std::string() : CompareWithGolden(argv[2], rgba, width, height, 2);
    if (!difference.empty())
    {
        std::printf("%s\n", difference.c_str());
        ok = false;
    }
    if (ok)
        std::printf(pixelsAlone ? "frame has its pixels\n" : "frame matches its golden image\n");
    return ok ? 0 : 1;
}
