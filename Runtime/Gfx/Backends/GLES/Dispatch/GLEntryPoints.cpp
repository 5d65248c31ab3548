/*
 * Gives access by name and by index to a struct of function pointers. One macro list produces both
 * the struct's fields and a parallel array of names and byte offsets, so the two cannot drift
 * apart. Lookups scan that array and turn the offset into an address inside the object, which Get
 * reads and Set writes.
 */
#include "Runtime/Gfx/Backends/GLES/Dispatch/GLEntryPoints.h"

#include <cstring>

namespace
{
struct FieldInfo
{
    const char* name;
    size_t offset;
};

#define QUARN_GL_FIELD_INFO(result, name, ...) {#name, offsetof(GLEntryPoints, name)},
const FieldInfo kFields[] = {QUARN_GL_ENTRY_POINTS(QUARN_GL_FIELD_INFO)};
#undef QUARN_GL_FIELD_INFO

constexpr size_t kFieldCount = sizeof(kFields) / sizeof(kFields[0]);
// Fails the build if a field is not pointer-sized or padding appears, since the code below treats
// each field as a void*.
static_assert(sizeof(GLEntryPoints) == kFieldCount * sizeof(void*), "every field is one function pointer");
} // namespace

void** GLEntryPoints::FindField(const char* name)
{
    if (name == nullptr)
        return nullptr;
    for (const FieldInfo& field : kFields)
        if (std::strcmp(field.name, name) == 0)
            return reinterpret_cast<void**>(reinterpret_cast<char*>(this) + field.offset);
    return nullptr;
}

void* GLEntryPoints::Get(const char* name)
{
    void** field = FindField(name);
    return field != nullptr ? *field : nullptr;
}

// A null `address` is accepted: it marks the function as unresolved again and still returns true.
bool GLEntryPoints::Set(const char* name, void* address)
{
    void** field = FindField(name);
    if (field == nullptr)
        return false;
    *field = address;
    return true;
}

size_t GLEntryPoints::FieldCount()
{
    return kFieldCount;
}

const char* GLEntryPoints::FieldName(size_t index)
{
    return index < kFieldCount ? kFields[index].name : nullptr;
}

size_t GLEntryPoints::ResolvedCount() const
{
    size_t count = 0;
    for (const FieldInfo& field : kFields)
    {
        void* address;
        // Copies the bytes out because the field's real type is a function pointer, not void*.
        std::memcpy(&address, reinterpret_cast<const char*>(this) + field.offset, sizeof(address));
        if (address != nullptr)
            ++count;
    }
    return count;
}
