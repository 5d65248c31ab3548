// Mutex is defined in its header, so that locks are inlined where they are taken.
#include "Runtime/Core/Threads/Mutex.h"
