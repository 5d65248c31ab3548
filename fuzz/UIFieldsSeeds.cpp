// Seed-corpus generator of the UI stored-field target: the streamed writer's output for each class (an image
// with a radial fill, a mask with its graphic hidden, a layout element's sizes, a raw image's UV rect, a
// shadow's and an outline's colour and distance, the groups' padding, spacing and alignment, the grid's cells
// and constraint, the fitters' modes, the scaler's reference and match, the raycaster's blocking, the controls'
// transition, colours, triggers and the scroll bar's value, size and steps, the scroll view's movement kind,
// bar modes and gaps), once with ordinary values and once with hostile ones, for each read (byte-swapped to
// big-endian where the read takes it), whole and cut at every fourth byte.
//   UIFieldsSeeds <folder>
#include <cstdio>
#include <vector>

#include "fuzz/SelectorSeeds.h"
#include "fuzz/UIFieldsFuzzInput.h"

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: UIFieldsSeeds <folder>\n");
        return 2;
    }
    UIFieldsFuzz::Start();
    for (int seed = 0; seed < UIFieldsFuzz::ClassCount() * 4 * 2; ++seed)
    {
        const int classIndex = seed % UIFieldsFuzz::ClassCount();
        const int read = (seed / UIFieldsFuzz::ClassCount()) % 4;
        const bool hostile = seed >= UIFieldsFuzz::ClassCount() * 4;
        const uint8_t selector = uint8_t(classIndex | read << 5 | (hostile ? UIFieldsFuzz::kHostileSeed : 0));
        const std::vector<uint8_t> bytes = UIFieldsFuzz::SeedFields(selector);
        if (bytes.empty())
        {
            std::fprintf(stderr, "the fields of seed %d could not be written\n", int(selector));
            return 1;
        }
        const bool written = WriteSelectorSeeds(argv[1], selector, bytes, [selector](const uint8_t* data, size_t size) {
            UIFieldsFuzz::Run(selector, data, size);
        });
        if (!written)
            return 1;
    }
    return 0;
}
