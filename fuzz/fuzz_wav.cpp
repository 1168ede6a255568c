// SPDX-License-Identifier: MIT
// Arbitrary bytes opened as a WAV file.
#include "fuzz_reader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzInit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzReadAs(Wav, data, size);
    return 0;
}
