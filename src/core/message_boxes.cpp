// SPDX-License-Identifier: MIT
// The editor's two message boxes, owned by the window with the focus.
#include "core/message_boxes.h"

#include "core/messages.h"
#include "platform/win/winapi.h"

int ShowError(const std::string& text) {
    return MessageBox(GetFocus(), text, msg::kErrorTitle, MB_OK | MB_ICONEXCLAMATION);
}

int AskYesNoCancel(const std::string& question) {
    return MessageBox(GetFocus(), question, msg::kQuestionTitle, MB_YESNOCANCEL | MB_ICONQUESTION);
}
