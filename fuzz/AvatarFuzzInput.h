// The stored form an avatar keeps its constant in, for the avatar fuzz target and its seeds: the blob's stored
// size, which reserves one block of the avatar's chained allocator, then the constant as `m_Avatar`.
#pragma once

#include <cstdint>

#include "Runtime/Animation/Gaitrix/Avatar/AvatarConstant.h"

struct FuzzAvatarImage
{
    static const char* GetTypeString() { return "Avatar"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_AvatarSize, "m_AvatarSize");
        transfer.Transfer(m_Avatar, "m_Avatar");
    }
    uint32_t m_AvatarSize = 0;
    gaitrix::OffsetPtr<gaitrix::AvatarConstant> m_Avatar;
};
