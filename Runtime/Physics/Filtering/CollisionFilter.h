// CollisionFilter: the four filter words every collider shape carries (layer and contact-report request,
// the owning collider's address in two halves, the actor kind with the continuous-detection mode or the
// collisions-disabled mark) and the simulation filter function the dynamics scene asks for each new pair.
#pragma once

#include <cstdint>

#include "Platform/PhysicsKit/Types.h"

namespace CollisionFilter
{
/// Word 0 above the layer byte: what the game object's scripts want reported.
constexpr uint32_t kReportStay = 0x21C00;
constexpr uint32_t kReportEnterExit = 0x21400;
constexpr uint32_t kLayerBits = 0xFF;
/// Word 2.
constexpr uint32_t kStaticActor = 1;
constexpr uint32_t kDynamicActor = 2;
constexpr uint32_t kContinuous = 4;
constexpr uint32_t kContinuousDynamic = 12;
constexpr uint32_t kCollisionsDisabled = 16;
/// Supported-message bits the report request is read from.
constexpr uint32_t kCollisionStayMessageBit = 1u << 0;
constexpr uint32_t kCollisionEnterExitMessageBit = 1u << 1;

/// The contact-report bits of word 0 for a supported-message mask.
uint32_t ReportBits(uint32_t supportedMessages);
/// Word 2 of a shape: the actor kind plus the body's continuous-detection mode (0, 1 or 2).
uint32_t ActorWord(bool dynamicActor, int collisionDetection);
/// The simulation filter data of a shape of `owner`.
PhysicsKit::FilterData SimulationData(uint32_t layer, uint32_t reportBits, const void* owner, uint32_t actorWord);
/// The query filter data: the same word 0 and owner, word 2 zero.
PhysicsKit::FilterData QueryData(uint32_t layer, uint32_t reportBits, const void* owner);
/// The owner written into words 1 (low half) and 3 (high half).
void* OwnerOf(const PhysicsKit::FilterData& data);

/// The dynamics scene's filter: suppresses disabled shapes and ignored layer pairs; triggers report found and
/// lost, other pairs resolve with discrete or, where one side asks for it, continuous detection.
uint32_t SimulationFilter(uint32_t attributes0, PhysicsKit::FilterData data0, uint32_t attributes1,
                          PhysicsKit::FilterData data1, uint32_t& pairFlags, const void* constantBlock,
                          uint32_t constantBlockSize);
} // namespace CollisionFilter
