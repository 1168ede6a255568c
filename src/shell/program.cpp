// SPDX-License-Identifier: MIT
// Hands the platform what it reads from the program: the resource table and
// the queue the sound service posts its completions to.
#include "shell/program.h"

#include "platform/wave/mmsystem.h"
#include "platform/win/winapi.h"
#include "platform/win/windowing.h"
#include "resources/templates.h"

void StartPlatform(int* argc, char** argv) {
    RegisterModule(ProgramModule());
    InitWindowing(argc, argv);
    waveSetPostProc(PostMessage);
}
