// The audio kit's result codes and their texts. Every kit call answers one of these; 0 is success.
#pragma once

namespace AudioKit
{
typedef int RESULT;

enum : int
{
    AUDIOKIT_OK = 0,
    AUDIOKIT_ERR_CHANNEL_ALLOC = 10,
    AUDIOKIT_ERR_FILE_BAD = 19,
    AUDIOKIT_ERR_FILE_COULDNOTSEEK = 20,
    AUDIOKIT_ERR_FILE_EOF = 22,
    AUDIOKIT_ERR_FILE_NOTFOUND = 23,
    AUDIOKIT_ERR_FORMAT = 25,
    AUDIOKIT_ERR_INTERNAL = 33,
    AUDIOKIT_ERR_INVALID_HANDLE = 36,
    AUDIOKIT_ERR_INVALID_PARAM = 37,
    AUDIOKIT_ERR_MEMORY = 43,
    AUDIOKIT_ERR_MEMORY_CANTPOINT = 44,
    AUDIOKIT_ERR_NOTREADY = 54,
    AUDIOKIT_ERR_OUTPUT_INIT = 60,
    AUDIOKIT_ERR_TOOMANYCHANNELS = 77,
    AUDIOKIT_ERR_UNSUPPORTED = 80,
    AUDIOKIT_RESULT_LAST = 95,
};

/// The text of a result code: 0 "No errors.", codes above the last "Unknown error.".
const char* ResultString(RESULT result);
} // namespace AudioKit
