// ErrorStream: forwards the physics kit's reports to the engine log. Debug and performance warnings are
// dropped; debug information is logged plainly and then as an error; everything else is an error carrying
// the kit's own source file and line.
#pragma once

#include "Platform/PhysicsKit/Foundation.h"

class ErrorStream final : public PhysicsKit::ErrorCallback
{
public:
    void ReportError(PhysicsKit::ErrorCode code, const char* message, const char* file, int line) override;
};
