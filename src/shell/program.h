// SPDX-License-Identifier: MIT
// Starting the platform for this program: its module is registered, Qt is
// started and the sound service is told where its completions go. The entry
// point, the driver, the tests and the benchmarks call it once.
#pragma once

void StartPlatform(int* argc, char** argv);
