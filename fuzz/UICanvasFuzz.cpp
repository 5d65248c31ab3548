// A canvas of UI images from arbitrary bytes (fuzz/UICanvasFuzzInput.h): over 30 canvas updates nothing
// crashes, hangs or reads outside an array, whatever the types, fills, borders, sizes and masks.
#include <cstddef>
#include <cstdint>

#include "fuzz/UICanvasFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    UICanvasFuzz::Start();
    UICanvasFuzz::Run(data, size);
    return 0;
}
