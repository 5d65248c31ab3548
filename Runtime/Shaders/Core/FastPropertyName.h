// FastPropertyName: a shader property name as one 32-bit number. Names other than built-ins are interned into
// one process-wide registry; built-in vector, matrix and texture names carry their table index in the number.
#pragma once

#include <cstdint>

/// Top-bit encodings of a property number (besides -1, "unset").
inline constexpr int32_t kPropertyNameBuiltinVector = 0x40000000;
inline constexpr uint32_t kPropertyNameBuiltinMatrix = 0x80000000u;
inline constexpr uint32_t kPropertyNameBuiltinTexture = 0xC0000000u;
inline constexpr int32_t kPropertyNameIndexMask = 0x3FFFFFFF;
/// Requests that wait for the registry before it exists.
inline constexpr int kMaxPendingPropertyNames = 500;

/// Whether a number names a built-in (any value above 0x3FFFFFFF as unsigned, other than -1).
inline bool IsBuiltinPropertyName(int32_t index)
{
    return index != -1 && (uint32_t(index) & 0xC0000000u) != 0;
}

/// The number of an interned property name; -1 until interned.
struct FastPropertyName
{
    int32_t index = -1;

    /// Interns `name` and stores its number. Before the registry exists the request (with a copy of the
    /// text) is queued and completed by InitPropertyNameRegistry, so this object must outlive that call
    /// (static initialisers pass their own globals). A null name, or a request past the queue's
    /// kMaxPendingPropertyNames entries, is refused with a logged error.
    void Init(const char* name);

    /// The number of `name`, interning it when new; -1 (logged) before the registry exists or for null.
    static int32_t IndexOf(const char* name);

    bool IsValid() const { return index != -1; }
    /// The text of the number: the built-in table's text for built-ins, the interned text for registry
    /// numbers, "<noninit>" for -1 and for any number past its table or the registry.
    const char* GetName() const;

    bool operator==(const FastPropertyName& other) const { return index == other.index; }
    bool operator!=(const FastPropertyName& other) const { return index != other.index; }
};

/// The 28-bit name hash: CRC-32 of the bytes masked to its low 28 bits. Pure.
uint32_t ComputePropertyNameHash(const char* name);
/// The registry number whose name hashes to `hash` (the last in name order on collisions), -1 when none or
/// before the registry exists.
void FindPropertyNameByHash(uint32_t hash, int32_t& out);

/// Creates the registry (building the built-in tables first) and completes every queued Init in queue order.
/// A second call while it exists does nothing.
void InitPropertyNameRegistry();
/// Frees the registry and the built-in tables; texts returned by GetName become invalid.
void CleanupPropertyNameRegistry();

/// Whether the registry exists.
bool FastPropertyNameRegistryExists();
/// Registry numbers handed out so far (built-ins excluded; 0 before the registry exists).
int32_t GetFastPropertyNameCount();
/// The number of `name` when it is interned, -1 otherwise (no interning).
int32_t FindFastPropertyName(const char* name);
/// The interned text of registry number `index`, or null when out of range.
const char* GetFastPropertyNameString(int32_t index);
/// Init requests waiting for the registry (0 once it exists).
int32_t GetQueuedFastPropertyNameCount();
