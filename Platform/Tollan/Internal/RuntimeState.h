// The running state shared by the runtime's sources: the root domain, the main thread and the policy.
#pragma once

#include <cstdint>

namespace tollan
{
class Domain;
struct Object;

/// A new domain of that name, kept for the process.
Domain* CreateDomain(const char* name);

namespace runtime_state
{
/// The running domain; null while stopped.
Domain* RootDomain();
/// True on the thread that called InitRuntime while the runtime runs.
bool IsMainThread();
} // namespace runtime_state

/// Reports an exception nobody caught; ends the process unless the unhandled-exception policy is 0.
void ReportUnhandledException(Object* exception, const char* where);
} // namespace tollan
