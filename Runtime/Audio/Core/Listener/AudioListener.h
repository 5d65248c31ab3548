// AudioListener: the ears of the scene. Every update it hands the kit's 3D listener the position, velocity and
// orientation of its game object, and keeps its world-to-local matrix for the sources. The audio manager keeps
// the enabled listeners in a list; the one enabled last is the one that counts. The script filters of its
// game object process everything that does not bypass the listener's effects.
#pragma once

#include <cstdint>

#include "Runtime/Audio/Core/Source/AudioBehaviour.h"
#include "Runtime/Audio/Core/Sound/AudioList.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector3f.h"

struct MessageArgument;

class AudioListener : public AudioBehaviour
{
    QUARN_DECLARE_CLASS(AudioListener, AudioBehaviour)

public:
    AudioListener(MemoryLabel label, ObjectCreationMode mode);
    ~AudioListener() override;

    static const char* GetTypeString() { return kClassName; }
    static void InitializeClass();
    /// The game object got a component: the filters are applied again.
    static void OnDidAddComponent(Object* receiver, int32_t messageID, MessageArgument* argument);
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    QUARN_DECLARE_OBJECT_TRANSFERS

    void Update() override;
    void FixedUpdate() override;
    void RegisterWithManager() override;
    void UnregisterFromManager() override;
    void ReleaseBeforeDestroy() override;

    /// Pushes position, velocity and orientation to the kit's listener 0.
    void UpdateAttributes();
    /// Places the script filter units of the game object's behaviours, in component order, at the head of the
    /// listener chain (the manager's effects group that ignores the listener volume); a filter a source of
    /// the game object plays is left to it, with a warning.
    void ApplyFilters();

    const Vector3f& GetPosition() const { return m_LastPosition; }
    const Vector3f& GetVelocity() const { return m_Velocity; }
    const Matrix4x4f& GetWorldToLocalMatrix() const { return m_WorldToLocal; }
    int32_t GetVelocityUpdateMode() const { return m_VelocityUpdateMode; }

    AudioListNode<AudioListener> m_ManagerLink;

private:
    void UpdateIfMode(int32_t mode);

    Vector3f m_LastPosition{0.0f, 0.0f, 0.0f};
    Vector3f m_Velocity{0.0f, 0.0f, 0.0f};
    int32_t m_VelocityUpdateMode = 0;
    Matrix4x4f m_WorldToLocal;
};
