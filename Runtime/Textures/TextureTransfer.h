// The transfer body of Texture: only the name of NamedObject; the kinds store their own fields after it.
#pragma once

#include "Runtime/Objects/Registry/NamedObjectTransfer.h"
#include "Runtime/Textures/Texture.h"

template <class TransferFunction> void Texture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
