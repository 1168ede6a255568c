// SPDX-License-Identifier: MIT
// kelvari-e2e-floor: the floor as a plain program.
#include "e2e_floor.h"

int main(int argc, char** argv) {
    return FloorMain(argc, argv);
}
