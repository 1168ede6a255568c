// Every test runs with the windowing layer's responders and the scripted
// sound device: no box waits for a person and no sound card is needed.
#include <gtest/gtest.h>

#include "audio/wave/wave_test.h"
#include "shell/win/winapi_test.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    InitWindowing(&argc, argv);
    SetTestMode(true);
    SetScriptedDevice(true);
    return RUN_ALL_TESTS();
}
