// FastPropertyName: shader property names interned into one process-wide registry of indices.
#pragma once

#include <cstdint>

/// The index of an interned shader property name; -1 until the name is interned.
struct FastPropertyName
{
    int32_t index = -1;

    /// Interns `name` and stores its index here. Before the registry exists the request (with a copy of
    /// the text) is queued and completed by CreateFastPropertyNameRegistry, so this object must outlive
    /// that call (static initialisers pass their own globals). A null name is refused with a logged error.
    void Init(const char* name);

    bool IsValid() const { return index >= 0; }
    /// The interned text, or null when the name is not interned or no registry exists.
    const char* GetName() const;
};

/// Creates the name registry and completes every queued Init in the order the requests were made.
/// A second call does nothing.
void CreateFastPropertyNameRegistry();
/// Whether the registry exists.
bool FastPropertyNameRegistryExists();
/// Names interned so far (0 before the registry exists).
int32_t GetFastPropertyNameCount();
/// The index of `name` when it is interned, -1 otherwise.
int32_t FindFastPropertyName(const char* name);
/// The text of `index`, or null when out of range.
const char* GetFastPropertyNameString(int32_t index);
/// Init requests waiting for the registry.
int32_t GetQueuedFastPropertyNameCount();
