// The native body of the plug-in message receiver of the test image: it counts its calls and keeps the last
// value, which the plug-in message tests read.
#include "Platform/Tollan/Object.h"
#include "Runtime/ShellGlue/Tests/PluginTestsClasses.h"

namespace PluginTests
{
void PluginReceiver::OnPlugin(tollan::Object* value)
{
    ++calls;
    last = value;
}
} // namespace PluginTests
