// The kelvari program: the editor on the real windowing and sound services.
#include "shell/program.h"
#include "shell/shell.h"
#include "platform/win/winapi_test.h"

int main(int argc, char** argv) {
    StartPlatform(&argc, argv);
    return WinMain(1, 0, "", SW_SHOWNORMAL);
}
