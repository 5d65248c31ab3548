// GLEntryPoints: the table of GL function pointers the back end calls through, one field per GL function,
// named after it; suffixed variants of a function land in its field. A function the system lacks stays null.
#pragma once

#include <cstddef>

#include "Runtime/Gfx/Backends/GLES/Dispatch/GLEntryPointList.h"
#include "Runtime/Gfx/Backends/GLES/Dispatch/GLHeaders.h"

struct GLEntryPoints
{
#define QUARN_GL_DECLARE_FIELD(result, name, ...) result(GL_APIENTRY* name)(__VA_ARGS__) = nullptr;
    QUARN_GL_ENTRY_POINTS(QUARN_GL_DECLARE_FIELD)
#undef QUARN_GL_DECLARE_FIELD

    /// The field of a GL function by name (core or field name), null when the table has none.
    void** FindField(const char* name);
    /// The address stored in that field, null when unresolved or unknown.
    void* Get(const char* name);
    /// Stores `address` in the field of `name`; false when the table has no such field.
    bool Set(const char* name, void* address);
    /// Number of fields and the name of field i (core names first, in resolution order).
    static size_t FieldCount();
    static const char* FieldName(size_t index);
    /// Resolved fields.
    size_t ResolvedCount() const;
};
