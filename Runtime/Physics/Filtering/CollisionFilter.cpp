/*
 * Packs a shape's layer, report request, owner and actor kind into filter words, and decides from
 * two shapes' words how the pair is handled. ReportBits and ActorWord produce the parts that
 * SimulationData joins, and SimulationFilter takes them apart again.
 */
#include "Runtime/Physics/Filtering/CollisionFilter.h"

#include "Platform/PhysicsKit/Scene.h"
#include "Runtime/Physics/Manager/PhysicsManager.h"

namespace CollisionFilter
{
uint32_t ReportBits(uint32_t supportedMessages)
{
    // Stay is tested first because its bits include all the enter and exit bits.
    if (supportedMessages & kCollisionStayMessageBit)
        return kReportStay;
    if (supportedMessages & kCollisionEnterExitMessageBit)
        return kReportEnterExit;
    return 0;
}

uint32_t ActorWord(bool dynamicActor, int collisionDetection)
{
    uint32_t word = dynamicActor ? kDynamicActor : kStaticActor;
    if (collisionDetection == 1)
        word += kContinuous;
    else if (collisionDetection == 2)
        word += kContinuousDynamic;
    return word;
}

PhysicsKit::FilterData SimulationData(uint32_t layer, uint32_t reportBits, const void* owner, uint32_t actorWord)
{
    // Widened to 64 bits before shifting, so the high half is simply zero where pointers have 32
    // bits.
    const auto address = reinterpret_cast<uintptr_t>(owner);
    PhysicsKit::FilterData data;
    data.word0 = (layer & kLayerBits) | reportBits;
    data.word1 = uint32_t(uint64_t(address) & 0xFFFFFFFFu);
    data.word2 = actorWord;
    data.word3 = uint32_t(uint64_t(address) >> 32);
    return data;
}

PhysicsKit::FilterData QueryData(uint32_t layer, uint32_t reportBits, const void* owner)
{
    return SimulationData(layer, reportBits, owner, 0);
}

void* OwnerOf(const PhysicsKit::FilterData& data)
{
    return reinterpret_cast<void*>(uintptr_t((uint64_t(data.word3) << 32) | data.word1));
}

uint32_t SimulationFilter(uint32_t attributes0, PhysicsKit::FilterData data0, uint32_t attributes1,
                          PhysicsKit::FilterData data1, uint32_t& pairFlags, const void*, uint32_t)
{
    pairFlags = 0;
    if ((data0.word2 & kCollisionsDisabled) || (data1.word2 & kCollisionsDisabled))
        return PhysicsKit::FilterFlag::Suppress;
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager != nullptr &&
        manager->GetIgnoreLayerCollision(int(data0.word0 & kLayerBits), int(data1.word0 & kLayerBits)))
        return PhysicsKit::FilterFlag::Suppress;
    // Drops the layer byte and joins both requests, so one interested side is enough: 0x21C00
    // becomes 0x21C, whose bits 4, 8 and 16 are found, persists and lost.
    pairFlags = ((data0.word0 | data1.word0) >> 8) & 0xFFFF;
    if ((attributes0 | attributes1) & PhysicsKit::FilterObject::Trigger)
        pairFlags |= PhysicsKit::PairFlag::NotifyTouchFound | PhysicsKit::PairFlag::NotifyTouchLost;
    else
        pairFlags |= PhysicsKit::PairFlag::Resolve | PhysicsKit::PairFlag::DetectDiscrete;
    // The flags join bitwise: the report request already holds some of the notify bits.
    // Static against continuous or continuous-dynamic, dynamic against continuous-dynamic.
    const uint32_t continuous = (data0.word2 & (data1.word2 >> 2)) | (data1.word2 & (data0.word2 >> 2));
    // Shifting by two lines one side's mode bits up with the other's actor kind. Static 1 against
    // continuous 6 gives 1 & 1, a hit; dynamic 2 against 6 gives 2 & 1, none; 2 against
    // continuous-dynamic 14 gives 2 & 3, a hit.
    if (continuous & 0x3FF3)
        pairFlags |= PhysicsKit::PairFlag::Resolve | PhysicsKit::PairFlag::DetectContinuous;
    return PhysicsKit::FilterFlag::Default;
}
} // namespace CollisionFilter
