// Seed-corpus generator of the stored-event fuzz target: the example behaviour's stored fields, listeners of
// every mode under the current names and under the former ones, whole and cut at every fourth byte.
#include <cstdio>

#include "fuzz/SelectorSeeds.h"
#include "fuzz/StoredEventFuzzInput.h"

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
        return 2;
    }
    StoredEventFuzz::Start();
    bool written = true;
    bool raised = false;
    for (uint8_t selector : {uint8_t(0), uint8_t(1)})
        written = WriteSelectorSeeds(argv[1], selector, StoredEventFuzz::ExampleBytes(selector),
                                     [selector, &raised](const uint8_t* bytes, size_t size) {
                                         raised = !StoredEventFuzz::ReadAndInvoke(selector, bytes, size) || raised;
                                     }) &&
                  written;
    if (raised)
        std::fprintf(stderr, "a seed's listener call raised\n");
    return written && !raised ? 0 : 1;
}
