// The bodies of "ReferenceCurveScripts.dll".
#include "ScriptingAPI/Tests/ReferenceCurves/ReferenceCurveScripts.h"

namespace ReferenceCurveScripts
{
void Gauge::OnDidApplyAnimationProperties()
{
    ++notices;
    if (hideOnNotice)
        get_gameObject()->SetActive(false);
}
} // namespace ReferenceCurveScripts
