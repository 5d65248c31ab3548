// The domain and the threads attached to the runtime. Every thread that touches managed objects is
// attached: the collector scans attached threads' stacks and stops them while it marks.
#pragma once

namespace tollan
{
class Domain;
class Thread;

/// The root domain while the runtime runs; null before InitRuntime and after ShutdownRuntime.
Domain* GetCurrentDomain();
/// The domain's name; "" for null.
const char* GetDomainName(const Domain* domain);

/// Attaches the calling thread to the domain and gives its thread handle (the same handle when it is attached
/// already); null for a domain that is not the running one. A thread that ends while attached is detached.
Thread* AttachThread(Domain* domain);
/// Detaches the calling thread; false (logged) for null or another thread's handle.
bool DetachThread(Thread* thread);
/// The calling thread's handle; null when it is not attached.
Thread* GetCurrentThread();
/// True when the calling thread is the one that initialised the runtime.
bool IsMainThread();
} // namespace tollan
