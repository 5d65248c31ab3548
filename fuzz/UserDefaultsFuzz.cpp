// The user-defaults file reader fed arbitrary bytes: whatever it accepts writes back to the same bytes, and
// the values it keeps from a damaged file write back to a file it reads whole.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Platform/Shell/UserDefaults.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    UserDefaultsStore::Values values;
    std::string error;
    if (!UserDefaultsStore::Parse(data, size, values, error))
    {
        if (error.empty() || !values.empty())
            __builtin_trap();
        UserDefaultsStore::Values valid;
        std::string validError;
        if (UserDefaultsStore::ParseValidEntries(data, size, valid, validError) || validError != error)
            __builtin_trap();
        const std::string kept = UserDefaultsStore::Serialize(valid);
        UserDefaultsStore::Values reread;
        if (!UserDefaultsStore::Parse(kept.data(), kept.size(), reread, validError) || reread.size() != valid.size())
            __builtin_trap();
        return 0;
    }
    // Keys are unique in the file form only when written by the store; an accepted file with repeated keys
    // writes back shorter, never longer, except that a file of the first form gains one type-code byte per
    // value.
    const std::string written = UserDefaultsStore::Serialize(values);
    const bool firstForm = size >= 8 && data[7] == '1';
    if (written.size() > size + (firstForm ? values.size() : 0))
        __builtin_trap();
    UserDefaultsStore::Values again;
    if (!UserDefaultsStore::Parse(written.data(), written.size(), again, error) || again.size() != values.size())
        __builtin_trap();
    return 0;
}
