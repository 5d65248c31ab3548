/*
 * Fits out a test scene with native engine components and hands the tests their managed handles.
 * Plain components go through Add, while behaviours go through AddBehaviourToObject, which also
 * lists them in m_Behaviours. Time advances through RunFrame, on which RunSeconds and
 * PressKeyInNextFrame are built. SetUp and TearDown frame each test and set the static game flags,
 * which outlive a single scene.
 */
#include "Game/Tests/MechanismScene.h"

#include "Runtime/Animation/Core/Legacy/Animation.h"
#include "Runtime/Audio/Core/Source/AudioSource.h"
#include "Runtime/Camera/Rendering/Camera.h"
#include "Runtime/Meshes/Renderer/Renderer.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Meshes/Sprites/SpriteRenderer.h"
#include "Runtime/Objects/Scene/HierarchyQueries.h"
#include "Runtime/Particles/Systems/ParticleSystem.h"
#include "Runtime/Particles/Systems/ParticleSystemSettings.h"
#include "Runtime/Physics2D/Core/Bodies/Rigidbody2D.h"
#include "Runtime/Physics2D/Core/Colliders/BoxCollider2D.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"

namespace GameTests
{
namespace QE = QuarnEngine;

void MechanismScene::SetUp()
{
    GameTestScene::SetUp();
    Game::GameFlags::Statics()->isMobile = false;
    Game::GameFlags::Statics()->actionClaimed = false;
    QE::GameObject* cameraObject = AddGameObject("Main Camera");
    Native(cameraObject)->SetTag(Quarn::kMainCameraTag);
    Add<::Camera, QE::Camera>(cameraObject);
    m_Shake = AddBehaviourTo<Game::CameraShake>(cameraObject);
}

// The base teardown comes last, after the audio objects are gone and their list is empty. The null
// check skips an object that no longer exists, such as one listed twice because it was given two
// sources.
void MechanismScene::TearDown()
{
    for (QE::GameObject* object : m_AudioObjects)
        if (::Object* native = ::Object::IDToPointer(object->GetInstanceID()))
            DestroyGameObjectImmediate(static_cast<Quarn::GameObject*>(native));
    m_AudioObjects.clear();
    // Left at true, not at the false that SetUp chose for these tests.
    Game::GameFlags::Statics()->isMobile = true;
    Game::GameFlags::Statics()->actionClaimed = false;
    GameTestScene::TearDown();
}

// Goes through the instance ID, so the object must still be alive: the callers here use the result
// without a null check.
Quarn::GameObject* MechanismScene::Native(QE::GameObject* object)
{
    return static_cast<Quarn::GameObject*>(::Object::IDToPointer(object->GetInstanceID()));
}

tollan::Object* MechanismScene::AddBehaviourToObject(QE::GameObject* object, tollan::Class* klass)
{
    std::string error;
    // The cast turns both a failed add and a component of another type into null. EXPECT_NE
    // records the failure but does not stop the test, hence the separate return below.
    auto* behaviour = dynamic_cast<::MonoBehaviour*>(AddComponent(Native(object), ::MonoBehaviour::kClassID, klass, &error));
    EXPECT_NE(behaviour, nullptr) << error;
    if (behaviour == nullptr)
        return nullptr;
    m_Behaviours.push_back(behaviour);
    return behaviour->GetInstance();
}

QE::AudioSource* MechanismScene::AddAudio(QE::GameObject* object)
{
    QE::AudioSource* source = Add<::AudioSource, QE::AudioSource>(object);
    m_AudioObjects.push_back(object);
    if (source != nullptr)
        static_cast<::AudioSource*>(::Object::IDToPointer(source->GetInstanceID()))->SetPlayOnAwake(false);
    return source;
}

QE::SpriteRenderer* MechanismScene::AddSprite(QE::GameObject* object)
{
    return Add<::SpriteRenderer, QE::SpriteRenderer>(object);
}

QE::BoxCollider2D* MechanismScene::AddBox(QE::GameObject* object)
{
    return Add<::BoxCollider2D, QE::BoxCollider2D>(object);
}

QE::Rigidbody2D* MechanismScene::AddBody(QE::GameObject* object)
{
    return Add<::Rigidbody2D, QE::Rigidbody2D>(object);
}

bool MechanismScene::RendererOn(QE::GameObject* object)
{
    // Looks for the base class, so a sprite renderer counts too. Only the renderer's own flag is
    // read, not whether its object is active.
    auto* renderer = static_cast<::Renderer*>(Native(object)->FindComponentDerivedFrom(::Renderer::kClassID));
    return renderer != nullptr && renderer->GetEnabled();
}

QE::ParticleSystem* MechanismScene::AddParticles(QE::GameObject* object)
{
    QE::ParticleSystem* particles = Add<::ParticleSystem, QE::ParticleSystem>(object);
    // As the levels store them: the scripts play them, they do not play on awake.
    if (auto* system = static_cast<::ParticleSystem*>(Native(object)->FindComponentOfExactClass(::ParticleSystem::kClassID)))
    {
        system->GetReadOnlyState().playOnAwake = false;
        // Stop ends the emission and Clear then removes the particles already out.
        system->Stop();
        system->Clear(false, false);
    }
    return particles;
}

void MechanismScene::AddAnimation(QE::GameObject* object)
{
    Add<::Animation, QE::Animation>(object);
}

QE::Collider2D* MechanismScene::PlayerCollider()
{
    // Kept, so that enter and exit messages come from the same object; OtherCollider makes a new
    // one at each call.
    if (m_Player == nullptr)
        m_Player = OtherCollider("Player");
    return m_Player;
}

QE::Collider2D* MechanismScene::OtherCollider(const char* name)
{
    return AddBox(AddGameObject(name));
}

void MechanismScene::RunFrame(const std::function<void()>& afterUpdate)
{
    // Must come before the base frame: m_Now still holds the previous frame's time, so one frame
    // is added to it.
    m_Time->SetFixedTime(m_Now + kFrameSeconds);
    GameTestScene::RunFrame(afterUpdate);
}

void MechanismScene::PressKeyInNextFrame(int32_t key)
{
    SetKey(key, true);
    RunFrame();
    SetKey(key, false);
}

void MechanismScene::RunSeconds(double seconds)
{
    // Rounds to the nearest whole frame, so a quotient such as 19.9999 gives 20 frames, not 19.
    // Less than half a frame runs none.
    const int32_t frames = int32_t(seconds / kFrameSeconds + 0.5);
    for (int32_t i = 0; i < frames; ++i)
        RunFrame();
}

QE::Vector3 MechanismScene::LocalOf(QE::Component* component)
{
    return component->get_transform()->get_localPosition();
}

QE::Vector3 MechanismScene::WorldOf(QE::Component* component)
{
    return component->get_transform()->get_position();
}

void MechanismScene::PlaceLocal(QE::Component* component, float x, float y, float z)
{
    component->get_transform()->set_localPosition(QE::Vector3{x, y, z});
}
} // namespace GameTests
