// PhysicalMemory: the machine's physical memory, which capability detection sizes video memory from.
#pragma once

/// Physical memory in MB (computed in 64 bits), asked of the system once and cached; 0 when the system does
/// not say, which is asked again next time.
int GetPhysicalMemoryMB();
