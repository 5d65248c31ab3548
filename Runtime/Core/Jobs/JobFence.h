// JobFence: the handle a scheduling call gives back for its job group, and the job function types.
#pragma once

#include <cstdint>

struct JobGroup;

/// A job: called once with its user data.
using JobFunction = void (*)(void* userData);
/// A for-each job: called once per index of its range.
using JobForEachFunction = void (*)(void* userData, uint32_t index);
/// Runs once after every job of a for-each group has finished.
using JobCompletionFunction = void (*)(void* userData);

/// One entry of a batch: a job function and its user data.
struct JobBatchEntry
{
    JobFunction function;
    void* userData;
};

/// Handle of a scheduled job group. An empty fence (null group) counts as done. The version tells the
/// group's scheduling apart from its later reuses, so a fence stays valid after the group is recycled.
struct JobFence
{
    JobGroup* group = nullptr;
    int32_t version = 0;

    /// Forgets the group; syncing calls this once the group has finished.
    void Clear() { group = nullptr; }
    bool IsEmpty() const { return group == nullptr; }
};
