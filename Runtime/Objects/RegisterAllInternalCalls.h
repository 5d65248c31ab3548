// Start-up driver that registers every managed-to-native binding with the scripting bridge.
#pragma once

/// Calls every binding's registration function; run once by the scripting bridge's initialization.
void RegisterAllInternalCalls();
