// The kelvari program: the editor on the real windowing and sound services.
#include "shell/shell.h"
#include "shell/win/winapi_test.h"

int main(int argc, char** argv) {
    InitWindowing(&argc, argv);
    return WinMain(1, 0, "", SW_SHOWNORMAL);
}
