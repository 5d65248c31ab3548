// The managed runtime's domain and the threads attached to it. Every thread that touches managed objects
// is attached; threads that come and go (audio callbacks) share a small counted attach table.
#pragma once

#include "Runtime/Objects/Services/ScriptingTypes.h"

/// The running root domain; null while the runtime does not run.
ScriptingDomainPtr GetScriptingDomain();
/// The calling thread's runtime thread; null when it is not attached.
ScriptingThreadPtr GetCurrentScriptingThread();
/// Attaches the calling thread directly (the loading thread does); null for a domain that is not running.
ScriptingThreadPtr AttachScriptingThread(ScriptingDomainPtr domain);
/// Detaches the calling thread, which `thread` must be; null is ignored.
void DetachScriptingThread(ScriptingThreadPtr thread);

/// Number of entries of the counted attach table.
inline constexpr int kScriptingAttachTableSize = 4;
/// Attaches the calling thread through the counted table: a thread that holds an entry raises its count, a
/// free entry takes the thread (attached to the domain, count 1). Gives the entry's runtime thread; null
/// when all entries are held by other threads or the attach failed.
ScriptingThreadPtr AttachCurrentThreadToScripting(ScriptingDomainPtr domain);
/// Lowers the calling thread's count; at 0 detaches it and frees its entry. False when it holds no entry.
bool DetachCurrentThreadFromScripting();
