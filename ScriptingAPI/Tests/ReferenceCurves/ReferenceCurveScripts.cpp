// The bodies of "ReferenceCurveScripts.dll".
#include "ScriptingAPI/Tests/ReferenceCurves/ReferenceCurveScripts.h"

namespace ReferenceCurveScripts
{
void Gauge::OnDidApplyAnimationProperties() { ++notices; }
} // namespace ReferenceCurveScripts
