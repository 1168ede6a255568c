// SPDX-License-Identifier: MIT
// Routing of command numbers from the menu and the panel to operations.
#pragma once

#include <cstdint>

#include "core/editor_state.h"

void OnMenuCommand(uint16_t command);
void OnPanelCommand(uint16_t command);
void ToggleLoop();
void ResetRate();
void SetDrawMode(DrawMode mode);
void SetPasteMode(PasteMode mode);
