// FlareLayer: the component that makes its game object's camera draw lens flares; while enabled the camera
// is one of the FlareManager's cameras.
#pragma once

#include "Runtime/Objects/Behaviours/Behaviour.h"

class FlareLayer : public Behaviour
{
    QUARN_DECLARE_CLASS(FlareLayer, Behaviour)

public:
    FlareLayer(MemoryLabel label, ObjectCreationMode mode);
    ~FlareLayer() override;

    static const char* GetTypeString() { return kClassName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    QUARN_DECLARE_OBJECT_TRANSFERS

    void RegisterWithManager() override;
    void UnregisterFromManager() override;
};
