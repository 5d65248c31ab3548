// The stand-in for the 2D physics module's attached-body call, which the hit record tests steer: the collider
// it answers for, the body it answers, and how often it was asked.
#pragma once

#include "ScriptingAPI/QuarnEngine.h"

namespace Physics2DStandIns
{
// Static storage, so the collector sees the handles.
extern QuarnEngine::Collider2D* gAttachedTo;
extern QuarnEngine::Rigidbody2D* gAttachedBody;
extern int gAttachedCalls;
} // namespace Physics2DStandIns
