// Fuzzes every link printer and all the printers they reach.
#include "fuzz/print_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_print_input(data, size);
    return 0;
}
