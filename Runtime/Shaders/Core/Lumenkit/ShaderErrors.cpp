// The shader error set.
#include "Runtime/Shaders/Core/Lumenkit/ShaderErrors.h"

#include <new>
#include <tuple>

// Orders and stores parse problems in a set whose key is the whole record. The comparison is
// lexicographic over all eight fields, and false sorts before true, which puts errors ahead of
// warnings.
bool ShaderErrorRecord::operator<(const ShaderErrorRecord& other) const
{
    return std::tie(warning, file, line, code, message, details, platform, kept) <
           std::tie(other.warning, other.file, other.line, other.code, other.message, other.details, other.platform,
                    other.kept);
}

void ShaderErrors::AddError(const char* message, const char* details, int32_t line, int32_t platform, bool warning)
{
    try
    {
        ShaderErrorRecord record;
        record.message = message != nullptr ? message : "";
        record.details = details != nullptr ? details : "";
        record.line = line;
        record.platform = platform;
        record.warning = warning;
        // A report equal in every field to a stored one is dropped by the set, so repeats don't
        // grow it.
        m_Records.insert(std::move(record));
    }
    catch (const std::bad_alloc&)
    {
        // Out of memory: the record is lost; the allocator has already reported it.
    }
}

bool ShaderErrors::HasErrors() const
{
    for (const ShaderErrorRecord& record : m_Records)
        if (!record.warning)
            return true;
    return false;
}
