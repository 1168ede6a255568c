// SPDX-License-Identifier: MIT
// Arbitrary bytes opened as a VOC file.
#include "fuzz_reader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzInit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzReadAs(VocPlain, data, size);
    return 0;
}
