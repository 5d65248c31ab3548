// The managed Touch is the published touch record, field for field.
#include <cstddef>

#include "Runtime/ShellGlue/Services/InputSources.h"
#include "ScriptingAPI/QuarnEngine.h"

static_assert(sizeof(QuarnEngine::Touch) == sizeof(TouchRecord));
static_assert(offsetof(QuarnEngine::Touch, m_Position) == offsetof(TouchRecord, position));
static_assert(offsetof(QuarnEngine::Touch, m_TimeDelta) == offsetof(TouchRecord, timeDelta));
static_assert(offsetof(QuarnEngine::Touch, m_Phase) == offsetof(TouchRecord, phase));
static_assert(offsetof(QuarnEngine::Touch, m_AzimuthAngle) == offsetof(TouchRecord, azimuthAngle));
