// Follows the game's character through a run's PNG frames, for a run played by hand where the main camera
// follows the character: in each frame the character's shirt (its box of shirt-blue pixels) and the top of the
// ground (the highest row holding a stretch of ground green); from frame to frame the scene's horizontal shift
// (the ground row's green pattern aligned with the last frame's). The character's place in the level is the
// shirt's centre less the scene's shift so far; its height above the ground is the ground's top less the shirt's
// bottom. Prints a line per frame, then how far the character got right of where it was in the first frame and
// how far it rose above its height there. Usage: QuarnCharacterTrack <frame.png>... Exit status 0 when every
// frame was read and showed the character.
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
struct Frame
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba; // rows from the top
    const uint8_t* At(int x, int y) const { return rgba.data() + (size_t(y) * size_t(width) + size_t(x)) * 4; }
};

bool Read(const char* path, Frame& frame)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path) == 0)
        return false;
    image.format = PNG_FORMAT_RGBA;
    frame.width = int(image.width);
    frame.height = int(image.height);
    frame.rgba.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, frame.rgba.data(), 0, nullptr) != 0;
}

/// The shirt as the character sheet draws it, (60, 120, 220), within 12 a channel.
bool IsShirt(const uint8_t* p)
{
    return std::abs(p[0] - 60) <= 12 && std::abs(p[1] - 120) <= 12 && std::abs(p[2] - 220) <= 12;
}

/// The platforms' greens, lit or shaded.
bool IsGround(const uint8_t* p)
{
    return p[1] >= 60 && p[1] > p[0] + 30 && p[1] > p[2] + 30;
}

/// The ground's top: the first row from the top with 24 ground pixels; -1 when none.
int GroundTop(const Frame& frame)
{
    for (int y = 0; y < frame.height; ++y)
    {
        int count = 0;
        for (int x = 0; x < frame.width; ++x)
            count += IsGround(frame.At(x, y)) ? 1 : 0;
        if (count >= 24)
            return y;
    }
    return -1;
}

/// The ground pattern a few rows below the top (1 green, 0 not).
std::vector<uint8_t> GroundRow(const Frame& frame, int top)
{
    std::vector<uint8_t> row(size_t(frame.width), 0);
    const int y = std::min(frame.height - 1, top + 4);
    for (int x = 0; x < frame.width; ++x)
        row[size_t(x)] = IsGround(frame.At(x, y)) ? 1 : 0;
    return row;
}

/// The shift d (|d| ≤ 40) that best lays `before` over `after` (after[x + d] ≈ before[x]).
int SceneShift(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after)
{
    int best = 0;
    double bestMismatch = 2.0;
    const int width = int(before.size());
    for (int d = -40; d <= 40; ++d)
    {
        int compared = 0, differ = 0;
        for (int x = std::max(0, -d); x < width && x + d < width; ++x)
        {
            ++compared;
            differ += before[size_t(x)] != after[size_t(x + d)] ? 1 : 0;
        }
        const double mismatch = compared > 0 ? double(differ) / compared : 2.0;
        if (mismatch < bestMismatch - 1e-9 || (mismatch < bestMismatch + 1e-9 && std::abs(d) < std::abs(best)))
        {
            best = d;
            bestMismatch = mismatch;
        }
    }
    return best;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::printf("usage: %s <frame.png>...\n", argv[0]);
        return 2;
    }
    bool ok = true;
    int shift = 0;
    std::vector<uint8_t> lastRow;
    double firstPlace = 0.0, farthest = 0.0;
    int firstHeight = 0, highest = 0;
    bool first = true;
    for (int i = 1; i < argc; ++i)
    {
        Frame frame;
        if (!Read(argv[i], frame))
        {
            std::printf("cannot read %s\n", argv[i]);
            ok = false;
            continue;
        }
        int x0 = frame.width, x1 = -1, bottom = -1;
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x)
                if (IsShirt(frame.At(x, y)))
                {
                    x0 = std::min(x0, x);
                    x1 = std::max(x1, x);
                    bottom = y;
                }
        const int top = GroundTop(frame);
        if (x1 < 0 || top < 0)
        {
            std::printf("%s: %s\n", argv[i], x1 < 0 ? "no character" : "no ground");
            ok = false;
            continue;
        }
        const std::vector<uint8_t> row = GroundRow(frame, top);
        if (!lastRow.empty())
            shift += SceneShift(lastRow, row);
        lastRow = row;
        const double place = (x0 + x1) / 2.0 - shift;
        const int height = top - bottom;
        std::printf("%s: shirt %d..%d bottom %d, ground top %d, scene shift %d: place %.1f, height %d\n", argv[i], x0, x1,
                    bottom, top, shift, place, height);
        if (first)
        {
            firstPlace = farthest = place;
            firstHeight = highest = height;
            first = false;
        }
        farthest = std::max(farthest, place);
        highest = std::max(highest, height);
    }
    std::printf("the character got %.0f pixels right of its first place and rose %d pixels above its first height\n",
                farthest - firstPlace, highest - firstHeight);
    return ok ? 0 : 1;
}
