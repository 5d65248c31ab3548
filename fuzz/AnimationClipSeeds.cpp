// Seed-corpus generator of the animation-clip fuzz target: the character's five clips and a clip of every
// curve kind as the clip compiler builds them (the latter also compressed), written by the engine's writer,
// each with copies cut short every 64 bytes and with one bit flipped every 16 bytes.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Runtime/Animation/Core/Clip/AnimationClipTransfer.h"
#include "Runtime/Meshes/Sprites/SpriteRenderer.h"
#include "Tools/DataBuilder/Animation/CharacterClips.h"
#include "Tools/DataBuilder/Animation/ClipCompiler.h"
#include "fuzz/FuzzCoreRuntime.h"
#include "fuzz/TransferSeedFile.h"

namespace
{
// Expects a fresh clip, because each curve is appended to the clip's lists and nothing is cleared
// first. The curves are the same for both values of `compressed`, so the two seeds differ only by
// that setting and what follows from it.
void FillEveryKind(AnimationClip& clip, bool compressed)
{
    clip.SetName("every kind");
    clip.SetCompressed(compressed);
    QuaternionCurve rotation;
    rotation.path = "Body";
    rotation.curve.GetKeys().push_back(KeyframeTpl<Quaternionf>(0.0f, Quaternionf{0, 0, 0, 1}));
    // Still a unit quaternion: 0.6² + 0.8² = 0.36 + 0.64 = 1. It is a turn of about 74 degrees
    // around y from the identity key.
    rotation.curve.GetKeys().push_back(KeyframeTpl<Quaternionf>(0.5f, Quaternionf{0, 0.6f, 0, 0.8f}));
    clip.GetRotationCurves().push_back(rotation);
    Vector3Curve position;
    position.path = "Body";
    position.curve.GetKeys().push_back(KeyframeTpl<Vector3f>(0.25f, Vector3f{1, 2, 3}));
    clip.GetPositionCurves().push_back(position);
    FloatCurve weight;
    weight.attribute = "RootT.y";
    weight.classID = ClassIDOf("Animator");
    weight.curve.AddKey(Keyframe(0.0f, 0.0f));
    weight.curve.AddKey(Keyframe(0.5f, 1.0f));
    weight.curve.AddKey(Keyframe(1.0f, 0.0f));
    clip.GetFloatCurves().push_back(weight);
    FloatCurve held = weight;
    held.attribute = "m_Alpha";
    held.classID = SpriteRenderer::kClassID;
    // The copy brought three keys along. Shrinking to one keeps the first, time 0 and value 0, so
    // this curve holds a constant and no uninitialized key is exposed.
    held.curve.GetKeys().resize_uninitialized(1);
    clip.GetFloatCurves().push_back(held);
    PPtrCurve sprites;
    sprites.attribute = "m_Sprite";
    sprites.classID = SpriteRenderer::kClassID;
    // Keys fall at 0, 1/12 and 2/12 seconds and refer to instance IDs 2, 4 and 6.
    for (int i = 0; i < 3; ++i)
        sprites.curve.push_back({float(i) / 12.0f, PPtr<Object>(InstanceID(2 + 2 * i))});
    clip.GetPPtrCurves().push_back(sprites);
    AnimationEvent event;
    event.time = 0.25f;
    event.functionName = "Footstep";
    clip.GetEvents().push_back(event);
    // Compiling comes last so that it sees every curve and the event added above.
    CompileClip(clip, ClipCompileSettings{true});
}

/// The seed, then its cuts and flips.
bool WriteWithVariants(const std::string& folder, const std::string& name, AnimationClip& clip)
{
    const std::string path = folder + "/" + name;
    if (!WriteTransferSeedFile(path, clip))
        return false;
    // The variants are made from the bytes read back from disk, so they differ from the stored
    // seed only by their cut or flip.
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    bool written = true;
    auto write = [&](const std::string& file, const std::vector<char>& data) {
        std::ofstream out(folder + "/" + file, std::ios::binary);
        out.write(data.data(), std::streamsize(data.size()));
        written = written && bool(out);
    };
    // A 200-byte seed gives cuts of 64, 128 and 192 bytes; one of 64 bytes or fewer gives none,
    // since a cut is always shorter than the seed.
    for (size_t cut = 64; cut < bytes.size(); cut += 64)
        write(name + "-cut-" + std::to_string(cut), std::vector<char>(bytes.begin(), bytes.begin() + long(cut)));
    for (size_t at = 0; at < bytes.size(); at += 16)
    {
        std::vector<char> flipped = bytes;
        // The flipped bit moves up by one with each variant: bit 0 at offset 0, bit 1 at 16, bit 7
        // at 112, then bit 0 again at 128.
        flipped[at] = char(flipped[at] ^ (1 << (at / 16 % 8)));
        write(name + "-flip-" + std::to_string(at), flipped);
    }
    return written;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
        return 2;
    }
    StartFuzzCoreRuntime(true);
    const std::string folder = argv[1];
    bool written = true;
    for (const CharacterClipObjects::ClipPlan& plan : CharacterClipObjects::Plans())
    {
        AnimationClip clip(kMemTempAlloc, kCreateObjectDefault);
        clip.SetName(plan.name);
        clip.SetSampleRate(CharacterClipObjects::kFramesPerSecond);
        PPtrCurve curve;
        curve.attribute = "m_Sprite";
        curve.classID = SpriteRenderer::kClassID;
        for (size_t i = 0; i < plan.frames.size(); ++i)
            curve.curve.push_back({float(i) / CharacterClipObjects::kFramesPerSecond, PPtr<Object>(InstanceID(2 + 2 * plan.frames[i]))});
        clip.GetPPtrCurves().push_back(curve);
        // `written` stands last so that an earlier failure is remembered without skipping this
        // clip. A clip that fails to compile writes no files.
        written = CompileClip(clip, ClipCompileSettings{plan.loop}) && WriteWithVariants(folder, plan.name, clip) && written;
    }
    for (bool compressed : {false, true})
    {
        AnimationClip clip(kMemTempAlloc, kCreateObjectDefault);
        FillEveryKind(clip, compressed);
        written = WriteWithVariants(folder, compressed ? "every-kind-compressed" : "every-kind", clip) && written;
    }
    if (!written)
        std::fprintf(stderr, "AnimationClipSeeds: a seed was not written\n");
    return written ? 0 : 1;
}
