// Fuzz target: the sound bank reader and the sample decoders.
#include "fuzz/SoundBankFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RunSoundBankInput(data, size);
    return 0;
}
