// AnimatorStateInfo: what a state query reports of a layer's state, nine 4-byte fields in the order scripts
// read them; AnimatorClipInfo: a playing clip's instance ID and weight.
#pragma once

#include <cstdint>

struct AnimatorStateInfo
{
    uint32_t nameID = 0;
    uint32_t pathID = 0;
    uint32_t fullPathID = 0;
    float normalizedTime = 0.0f;
    float length = 0.0f;
    float speed = 0.0f;
    float speedMultiplier = 0.0f;
    uint32_t tagID = 0;
    int32_t loop = 0;
};
static_assert(sizeof(AnimatorStateInfo) == 36);

struct AnimatorClipInfo
{
    int32_t clipInstanceID = 0;
    float weight = 0.0f;
};
static_assert(sizeof(AnimatorClipInfo) == 8);
