// Seed-corpus generator of the animator scene fuzz target: the character of the data builder's first scene in
// one serialized file written by the engine's writer (the sheet, its sprites, the five clips and the
// controller at their shared-asset path IDs; an avatar; "Character" and its child "Character Sprite" with
// the sprite renderer and the animator on the controller and the avatar), with copies cut short every 1024
// bytes (every 32 bytes through the file's head, which holds the objects' table) and copies with one bit
// flipped every 256 bytes of its first 4096.
#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/Avatar.h"
#include "Runtime/Animation/Core/Controller/AnimatorController.h"
#include "Runtime/Animation/Gaitrix/Skeleton/SkeletonPoseOps.h"
#include "Runtime/Meshes/Sprites/Sprite.h"
#include "Runtime/Meshes/Sprites/SpriteRenderer.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Tools/DataBuilder/Animation/CharacterClips.h"
#include "Tools/DataBuilder/Animation/CharacterController.h"
#include "Tools/DataBuilder/Levels/BuilderGameObjects.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"
#include "fuzz/FuzzRuntime.h"

namespace
{
/// The avatar and the two game objects with their components take the IDs from here on.
constexpr int64_t kAvatarPathID = 360;
constexpr int64_t kFirstScenePathID = 361;

/// A generic avatar of the animator's object: a skeleton of the root alone, with its poses.
Avatar* NewCharacterAvatar()
{
    auto* avatar = static_cast<Avatar*>(Object::Produce(Avatar::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (avatar == nullptr)
        return nullptr;
    avatar->SetName("Character Avatar");
    gaitrix::memory::ChainedAllocator& blocks = avatar->GetBlobAllocator();
    gaitrix::AvatarConstant* constant = avatar->GetOrCreateAvatarConstant();
    gaitrix::Skeleton* skeleton = constant != nullptr ? gaitrix::CreateSkeleton(1, 0, blocks) : nullptr;
    if (skeleton == nullptr)
    {
        Object::DeleteObject(avatar);
        return nullptr;
    }
    skeleton->m_Node[0].m_ParentId = -1;
    skeleton->m_Node[0].m_AxesId = -1;
    skeleton->m_ID[0] = 0;
    constant->m_AvatarSkeleton.Set(skeleton);
    constant->m_AvatarSkeletonPose.Set(gaitrix::CreateSkeletonPose(*skeleton, blocks));
    constant->m_DefaultPose.Set(gaitrix::CreateSkeletonPose(*skeleton, blocks));
    avatar->SetAvatarSize(1024);
    return avatar;
}

/// The file's bytes; empty when an object could not be made or the writer failed.
std::vector<uint8_t> WriteCharacterScene()
{
    CharacterClipObjects clips;
    CharacterControllerObject controller(clips.GetClips());
    Avatar* avatar = NewCharacterAvatar();
    std::vector<Object*> gameObjects;
    std::vector<uint8_t> bytes;
    const BuilderGameObject character = MakeBuilderGameObject("Character", gameObjects);
    const BuilderGameObject sprite = MakeBuilderGameObject("Character Sprite", gameObjects);
    if (clips.IsValid() && controller.Get() != nullptr && avatar != nullptr && character.transform != nullptr &&
        sprite.transform != nullptr && ParentBuilderGameObject(sprite.gameObject, character.gameObject))
    {
        PlaceBuilderTransform(*character.transform, -6.5f, -4.0f, 10.0f);
        auto* renderer = static_cast<SpriteRenderer*>(AddBuilderComponent(sprite.gameObject, SpriteRenderer::kClassID));
        auto* animator = static_cast<Animator*>(AddBuilderComponent(sprite.gameObject, Animator::kClassID));
        if (renderer != nullptr && animator != nullptr)
        {
            renderer->SetSprite(clips.GetSprites()[0]);
            animator->Reset();
            animator->SetRuntimeAnimatorController(controller.Get());
            animator->SetAvatar(avatar);
            SerializedFileWriter writer(SerializedFileWriterSettings{});
            clips.AddAssets(writer);
            controller.AddAsset(writer);
            writer.AddObject(kAvatarPathID, *avatar);
            AddBuilderGameObjects(writer, gameObjects, kFirstScenePathID);
            dynamic_array<uint8_t> out(kMemTempAlloc);
            if (writer.Write(out))
                bytes.assign(out.begin(), out.end());
        }
    }
    DestroyBuilderGameObjects(std::vector<Object*>(gameObjects.rbegin(), gameObjects.rend()));
    if (avatar != nullptr)
        Object::DeleteObject(avatar);
    return bytes;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
        return 2;
    }
    StartFuzzRuntime(true);
    const std::string folder = argv[1];
    const std::vector<uint8_t> bytes = WriteCharacterScene();
    bool written = !bytes.empty();
    auto write = [&](const std::string& name, const uint8_t* data, size_t size) {
        std::FILE* file = std::fopen((folder + "/" + name).c_str(), "wb");
        const bool whole = file != nullptr && std::fwrite(data, 1, size, file) == size;
        written = (file != nullptr && std::fclose(file) == 0) && whole && written;
    };
    if (written)
    {
        write("character-scene", bytes.data(), bytes.size());
        for (size_t cut = 32; cut < bytes.size(); cut += cut < 2048 ? 32 : 1024)
            write("character-scene-cut-" + std::to_string(cut), bytes.data(), cut);
        for (size_t at = 0; at < bytes.size() && at < 4096; at += 256)
        {
            std::vector<uint8_t> flipped = bytes;
            flipped[at] = uint8_t(flipped[at] ^ (1u << (at / 256 % 8)));
            write("character-scene-flip-" + std::to_string(at), flipped.data(), flipped.size());
        }
    }
    if (!written)
        std::fprintf(stderr, "AnimatorSceneSeeds: a seed was not written\n");
    return written ? 0 : 1;
}
