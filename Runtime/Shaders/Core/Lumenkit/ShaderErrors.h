// ShaderErrors: the ordered set of error and warning records a shader parse reports.
#pragma once

#include <cstdint>
#include <set>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Containers/STLAllocator.h"

/// One reported problem; it counts as an error when `warning` is false.
struct ShaderErrorRecord
{
    LabelledString message;
    LabelledString details;
    LabelledString file;
    int32_t code = -1;
    int32_t line = 0;
    int32_t platform = 0;
    bool warning = false;
    bool kept = false;

    /// Errors before warnings, then by file, line, code and message (then the remaining fields), so that
    /// equal reports collapse.
    bool operator<(const ShaderErrorRecord& other) const;
};

class ShaderErrors
{
public:
    using RecordSet =
        std::set<ShaderErrorRecord, std::less<ShaderErrorRecord>, stl_allocator<ShaderErrorRecord, kMemShader>>;

    void AddError(const char* message, const char* details, int32_t line, int32_t platform, bool warning);
    /// A message of conversion or post-load: no details, no file, code -1.
    void AddError(const char* message, int32_t line, bool warning) { AddError(message, nullptr, line, 0, warning); }
    /// Whether a record that is not a warning exists.
    bool HasErrors() const;
    const RecordSet& GetRecords() const { return m_Records; }
    void Clear() { m_Records.clear(); }

private:
    RecordSet m_Records;
};
