// Once-only reporting: a message is logged once per (text, mode, instance ID) until the set is cleared.
#pragma once

#include <cstdint>
#include <string_view>

/// Logs `message` unless the same text, mode and instance ID were logged since the last clearing.
/// Before the runtime statics exist and after their destruction every call logs. Main thread only.
void LogMessageOnce(std::string_view message, int32_t mode, int32_t instanceID);

/// Forgets every message logged once; the scene loader calls it on each scene load.
void ClearLoggedOnceMessages();
