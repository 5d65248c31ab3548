// Hash128: a 128-bit hash value stored as 16 single bytes "bytes[0]" ... "bytes[15]".
#pragma once

#include <cstdint>

struct Hash128
{
    static const char* GetTypeString() { return "Hash128"; }

    // Zeroed by default, so two default-constructed hashes compare equal.
    uint8_t bytes[16] = {};

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The names identify the stored fields, so their spelling and their pairing with the index
        // must stay stable for existing data. Being static literals, the pointers remain valid
        // after Transfer returns.
        static const char* const kNames[16] = {"bytes[0]",  "bytes[1]",  "bytes[2]",  "bytes[3]",
                                               "bytes[4]",  "bytes[5]",  "bytes[6]",  "bytes[7]",
                                               "bytes[8]",  "bytes[9]",  "bytes[10]", "bytes[11]",
                                               "bytes[12]", "bytes[13]", "bytes[14]", "bytes[15]"};
        for (int i = 0; i < 16; ++i)
            transfer.Transfer(bytes[i], kNames[i]);
    }

    bool operator==(const Hash128& other) const
    {
        // Compares byte by byte and stops at the first difference; the result is true only when
        // all 16 match.
        for (int i = 0; i < 16; ++i)
            if (bytes[i] != other.bytes[i])
                return false;
        return true;
    }
};
