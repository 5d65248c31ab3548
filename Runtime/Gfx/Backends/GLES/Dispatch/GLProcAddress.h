// GetGLProcAddress: GL functions by name from the running program's own symbols.
#pragma once

/// The address of the named GL function among the program's symbols, null when it has none. The program's
/// symbol namespace is opened once (thread-safe) and kept for the life of the process; nothing is logged.
void* GetGLProcAddress(const char* name);
