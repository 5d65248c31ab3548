// Allocation of coroutine records, with the count of those that exist.
#pragma once

struct Coroutine;

/// A new record: one reference (the creator's), in no list.
Coroutine* NewCoroutineRecord();
/// Frees the record; it must be in no list.
void DeleteCoroutineRecord(Coroutine* coroutine);
