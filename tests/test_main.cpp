// SPDX-License-Identifier: MIT
// Every test runs with the windowing layer's responders and the scripted
// sound device: no box waits for a person and no sound card is needed.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/wave/wave_test.h"
#include "platform/win/winapi_test.h"
#include "shell/program.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    // Headless by default, wherever the tests are started from.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (!getenv("XDG_RUNTIME_DIR")) {
        static std::string dir = "/tmp/kelvari-tests-" + std::to_string(getuid());
        mkdir(dir.c_str(), 0700);
        setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    }
    StartPlatform(&argc, argv);
    SetTestMode(true);
    SetScriptedDevice(true);
    return RUN_ALL_TESTS();
}
