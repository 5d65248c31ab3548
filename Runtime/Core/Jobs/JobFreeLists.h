// The process-wide free lists of group handles (each keeping its JobGroup) and of job nodes.
#pragma once

#include "Runtime/Core/Jobs/JobGroup.h"

/// A group with a fresh handle (next cleared, payload[0] = the group, other words 0), reused from the
/// free list or newly allocated (label "Thread"); null when memory ran out.
JobGroup* AcquireJobGroup();
/// Returns a group's handle, and with it the group, to the free list.
void RecycleJobGroupHandle(LockFreeQueueNode* handle);
/// A job node from the free list or newly allocated (label "Thread"); null when memory ran out.
JobNode* AcquireJobNode();
/// Returns a job node to the free list.
void RecycleJobNode(JobNode* node);

/// Counts a job queue in; the free lists are only released while no queue is alive.
void RegisterJobQueueUser();
/// Counts a job queue out; true when it was the last one.
bool UnregisterJobQueueUser();
/// Frees every handle with its group and every job node on the free lists.
void ReleaseJobFreeLists();
