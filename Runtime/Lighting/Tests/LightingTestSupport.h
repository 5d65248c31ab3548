// What the lighting tests share: a capture of the logged errors, the object-model fixture with the classes'
// message handlers registered (lights follow their transforms through them), and a small set of light probes.
#pragma once

#include <string>
#include <vector>

#include "Runtime/Lighting/Probes/LightProbes.h"
#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Objects/Tests/ObjectTestFixture.h"

/// Collects every message logged while it lives.
class LightingLogCapture
{
public:
    LightingLogCapture();
    ~LightingLogCapture();
    int Count(const std::string& text) const;
    void Clear();
};

/// The object model with every class initialised after the message handler table exists.
class LightingObjectFixture : public ObjectTests::ObjectFixture
{
protected:
    void SetUp() override
    {
        ObjectTests::ObjectFixture::SetUp();
        CreateMessageHandlerTable();
        Object::CallClassInitializeCallbacks();
        FinishMessageHandlerRegistration();
    }
    void TearDown() override
    {
        ObjectTests::ObjectFixture::TearDown();
        DestroyMessageHandlerTable();
    }
};

/// Probes 0..3 at the origin and the unit axis points, red constants 1 to 4; cell 0 is their tetrahedron, cell
/// 1 the open cell below the floor face (0, 1, 2).
LightProbes MakeCornerLightProbes();
