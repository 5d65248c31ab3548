// Seed-corpus generator of the animator-controller fuzz target: the character's controller as the data builder
// makes it, written by the engine's writer, with copies cut short every 64 bytes and with one bit flipped
// every 16 bytes.
#include <cstdio>
#include <deque>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Runtime/Animation/Core/Controller/AnimatorControllerTransfer.h"
#include "Tools/DataBuilder/Animation/CharacterClips.h"
#include "Tools/DataBuilder/Animation/CharacterController.h"
#include "fuzz/FuzzCoreRuntime.h"
#include "fuzz/TransferSeedFile.h"

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
        return 2;
    }
    StartFuzzCoreRuntime(true);
    const std::string folder = argv[1];
    const std::string path = folder + "/character";
    bool written = false;
    {
        // The clips only need to exist: the controller stores references to them.
        std::deque<AnimationClip> clips;
        std::vector<AnimationClip*> pointers;
        for (const CharacterClipObjects::ClipPlan& plan : CharacterClipObjects::Plans())
        {
            clips.emplace_back(kMemTempAlloc, kCreateObjectDefault);
            clips.back().SetName(plan.name);
            pointers.push_back(&clips.back());
        }
        AnimatorController controller(kMemTempAlloc, kCreateObjectDefault);
        written = BuildCharacterController(controller, pointers) && WriteTransferSeedFile(path, controller);
    }
    if (written)
    {
        std::ifstream in(path, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto write = [&](const std::string& file, const std::vector<char>& data) {
            std::ofstream out(folder + "/" + file, std::ios::binary);
            out.write(data.data(), std::streamsize(data.size()));
            written = written && bool(out);
        };
        for (size_t cut = 64; cut < bytes.size(); cut += 64)
            write("character-cut-" + std::to_string(cut), std::vector<char>(bytes.begin(), bytes.begin() + long(cut)));
        for (size_t at = 0; at < bytes.size(); at += 16)
        {
            std::vector<char> flipped = bytes;
            flipped[at] = char(flipped[at] ^ (1 << (at / 16 % 8)));
            write("character-flip-" + std::to_string(at), flipped);
        }
    }
    if (!written)
        std::fprintf(stderr, "AnimatorControllerSeeds: a seed was not written\n");
    return written ? 0 : 1;
}
