// Per-thread flag that keeps a thread from re-entering the log sink while it dispatches a message.
#pragma once

/// Whether the calling thread is dispatching a log message right now.
bool IsLogDispatchActiveOnThisThread();
/// Marks the calling thread as dispatching (or no longer dispatching) a log message.
void SetLogDispatchActiveOnThisThread(bool active);
