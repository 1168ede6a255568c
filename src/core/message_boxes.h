// SPDX-License-Identifier: MIT
// The editor's two message boxes: errors and warnings, and its one question.
#pragma once

#include <string>

int ShowError(const std::string& text);
int AskYesNoCancel(const std::string& question);
