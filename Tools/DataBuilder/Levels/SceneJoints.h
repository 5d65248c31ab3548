// SceneJoints: the jointed objects of the first scene: a bridge of six planks hinged between two posts with
// two crates dropped onto it, a chain of five links hinged under the right platform with a weight at its end,
// let go at an angle so it swings, a lantern on a rope dropped from beside its hook, and a crate hanging on a
// spring under a ceiling block.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/Vector2f.h"

class Object;
class SerializedFileWriter;

class SceneJointObjects
{
public:
    /// Where the lantern's rope is tied, and its length.
    static constexpr Vector2f kLanternHook{-1.6f, 3.4f};
    static constexpr float kRopeLength = 1.5f;
    /// The bridge's posts' tops, left and right, where its end planks are hinged.
    static constexpr Vector2f kBridgeLeft{7.05f, -2.4f};
    static constexpr Vector2f kBridgeRight{9.35f, -2.4f};
    /// The underside of the ceiling block the spring hangs from.
    static constexpr Vector2f kSpringHook{2.2f, 3.8f};

    /// The class registry must be up with the 2D physics classes registered.
    SceneJointObjects();
    ~SceneJointObjects();
    SceneJointObjects(const SceneJointObjects&) = delete;
    SceneJointObjects& operator=(const SceneJointObjects&) = delete;

    /// False (logged) when an object could not be made.
    bool IsValid() const { return m_Valid; }
    /// Every game object followed by its components, at path IDs from `firstPathID`; the next free one.
    int64_t AddSceneObjects(SerializedFileWriter& scene, int64_t firstPathID) const;
    /// The game objects made, in the order they are stored.
    const std::vector<Object*>& GetGameObjects() const { return m_GameObjects; }

private:
    Object* MakeGameObject(const char* name, const Vector2f& position, float degrees);
    Object* Add(Object* gameObject, int classID);
    /// A body with a box collider of `size`.
    Object* MakeBox(const char* name, const Vector2f& position, float degrees, const Vector2f& size, bool body);
    void MakeBridge();
    void MakeChain();
    void MakeLantern();
    void MakeSpring();

    std::vector<Object*> m_GameObjects;
    bool m_Valid = true;
};
