// Weak placeholder until the generated pictures land; must be gone before
// landing.
#include "resources/templates.h"

__attribute__((weak)) const BitmapResource* FindBitmapResource(int) { return nullptr; }
