/*
 * Turns engine lights into light descriptions for the Glimmer update manager and sends it changes
 * to a system's environment or albedo. A light passes through MakeGILightRecord, which decides
 * whether it takes part and fills a record, and then through KitLight into the manager's own
 * set-light queue. The system setters instead wrap their work in a command that QueueOrApply runs
 * at once or hands to the worker. Identifiers are converted up front, so a queued command does not
 * refer to the caller's hashes.
 */
#include "Runtime/GI/Commands/GICommands.h"

#include <cmath>
#include <cstring>
#include <functional>

#include "Platform/GIKit/Update/GlimmerUpdateManager.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/SRGBCurve.h"
#include "Runtime/Lighting/Lights/Light.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"

namespace gicommands
{
constexpr float kPi = 3.14159265358979323846f;

// Copies the bytes unchanged and in order, so equal hashes give equal identifiers.
Glimmer::Guid GuidOf(const Hash128& hash)
{
    Glimmer::Guid guid;
    std::memcpy(guid.bytes, hash.bytes, sizeof(guid.bytes));
    return guid;
}

/// Runs the command on the worker's thread in queue order, or at once when called there.
void QueueOrApply(Glimmer::MultithreadCpuUpdateManager& manager, std::function<void()> command)
{
    if (!manager.MustQueue())
    {
        command();
        return;
    }
    *manager.Reserve() = std::move(command);
    // The slot is filled before Commit and Signal, so the worker is not told about a command that
    // is still being written.
    manager.Commit();
    manager.Signal();
}

Glimmer::LightDesc KitLight(const Hash128& guid, const GILightRecord& record)
{
    Glimmer::LightDesc light;
    light.id = GuidOf(guid);
    light.type = record.kind == kGILightSpot          ? Glimmer::kSpotLight
                 : record.kind == kGILightDirectional ? Glimmer::kDirectionalLight
                                                      : Glimmer::kPointLight;
    // Steps from x to the next two floats, which relies on x, y and z lying next to each other.
    // The fourth component is not passed on.
    const float* color = &record.color.x;
    const float* position = &record.position.x;
    const float* direction = &record.direction.x;
    for (int i = 0; i < 3; ++i)
    {
        light.color[i] = color[i];
        light.position[i] = position[i];
        light.direction[i] = direction[i];
    }
    light.range = record.range;
    // The record holds the full cone angle in radians, and the cosine is taken of half of it: a 60
    // degree cone gives cos(30°), about 0.866.
    light.spotCosine = std::cos(record.outerAngle * 0.5f);
    return light;
}
} // namespace gicommands

Vector4f GetLightDirectionForGI(const Light& light)
{
    if (light.GetType() == kLightPoint)
        return Vector4f{0, 0, 0, 0};
    const Quarn::GameObject* go = light.GetGameObjectPtr();
    const auto* transform = go != nullptr ? static_cast<const Quarn::Transform*>(go->FindTransform()) : nullptr;
    const Quaternionf q = transform != nullptr ? transform->GetRotation() : Quaternionf{0, 0, 0, 1};
    // This is the +Z axis turned by the rotation, which must be a unit quaternion. Without a
    // transform the identity gives (0, 0, 1); a quarter turn about Y gives (1, 0, 0).
    return Vector4f{2.0f * (q.x * q.z + q.w * q.y), 2.0f * (q.y * q.z - q.w * q.x), 1.0f - 2.0f * (q.x * q.x + q.y * q.y),
                    0.0f};
}

Vector4f GetLightColorForGI(const Light& light)
{
    const ColorRGBA color = light.GetColor();
    const float s = light.GetIntensity(), b = light.GetBounceIntensity();
    // Intensity and bounce are multiplied in before the curve, and the order matters because the
    // curve is not linear. With intensity 2, bounce 1 and red 0.5 it converts 1.0 and gives 1;
    // converting 0.5 first and then doubling would give about 0.43. Alpha is scaled but not
    // converted.
    return Vector4f{GammaToLinearSpace(s * color.r * b), GammaToLinearSpace(s * color.g * b),
                    GammaToLinearSpace(s * color.b * b), s * color.a * b};
}

// Returns false for a light without bounce or of another type, and then leaves `record` untouched.
// Directional lights return before position, range and falloff are set; point lights get no
// direction.
bool MakeGILightRecord(const Light& light, const Glimmer::FalloffTable* falloff, GILightRecord& record)
{
    const int32_t type = light.GetType();
    if (light.GetBounceIntensity() == 0.0f)
        return false;
    if (type != kLightSpot && type != kLightDirectional && type != kLightPoint)
        return false;
    record = GILightRecord{};
    record.kind = type == kLightSpot ? kGILightSpot : type == kLightDirectional ? kGILightDirectional : kGILightPoint;
    record.color = GetLightColorForGI(light);
    if (record.kind != kGILightPoint)
        record.direction = GetLightDirectionForGI(light);
    if (record.kind == kGILightDirectional)
        return true;
    const Vector3f position = light.GetWorldPosition();
    record.position = Vector4f{position.x, position.y, position.z, 1.0f};
    record.range = light.GetRange();
    record.falloff = falloff;
    if (record.kind == kGILightSpot)
    {
        const float angle = light.GetSpotAngle();
        record.outerAngle = (angle / 360.0f) * 2.0f * gicommands::kPi;
        // The inner cone is narrowed by its tangent, not by its angle. For a 60 degree spot,
        // tan(30°) * 0.71875 is about 0.415, whose arctangent is about 22.5°, so the full inner
        // angle is about 45° or 0.787 radians.
        const double half = double((angle * 0.5f) / 360.0f * 2.0f * gicommands::kPi);
        record.innerAngle = float(std::atan(0.71875 * std::tan(half))) * 2.0f;
    }
    return true;
}

bool EnqueueLightUpdate(const Hash128& guid, const Light& light, Glimmer::MultithreadCpuUpdateManager* manager)
{
    GILightRecord record;
    // The null test must come first, because the falloff table is taken from the manager in the
    // same condition. False means that nothing was queued.
    if (manager == nullptr || !MakeGILightRecord(light, &manager->GetFalloffTable(), record))
        return false;
    manager->EnqueueSetLight(gicommands::KitLight(guid, record));
    return true;
}

void QueueSetSystemEnvironment(Glimmer::MultithreadCpuUpdateManager& manager, const Hash128& system,
                               const Hash128& environment)
{
    const Glimmer::Guid id = gicommands::GuidOf(system), value = gicommands::GuidOf(environment);
    Glimmer::MultithreadCpuUpdateManager* worker = &manager;
    gicommands::QueueOrApply(manager, [worker, id, value] {
        // The system is looked up when the command runs, not when it is queued. If it is not found
        // by then, the command does nothing.
        if (Glimmer::CpuSystem* target = worker->FindSystem(id))
            target->SetEnvironment(value);
    });
}

void QueueSetSystemAlbedoData(Glimmer::MultithreadCpuUpdateManager& manager, const Hash128& system,
                              const Glimmer::ClusterBuffer* albedo, const Glimmer::ClusterBuffer* emissive)
{
    const Glimmer::Guid id = gicommands::GuidOf(system);
    Glimmer::MultithreadCpuUpdateManager* worker = &manager;
    // The two buffers are captured as bare pointers and not copied here, so they must stay alive
    // at least until the command has run.
    gicommands::QueueOrApply(manager, [worker, id, albedo, emissive] {
        if (Glimmer::CpuSystem* target = worker->FindSystem(id))
            target->SetAlbedoData(albedo, emissive);
    });
}
