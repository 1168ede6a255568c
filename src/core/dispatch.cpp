// SPDX-License-Identifier: MIT
// Command numbers from the menu bar and the panel, each to its operation.
#include "core/dispatch.h"

#include "audio/device_caps.h"
#include "audio/playback.h"
#include "audio/recording.h"
#include "edit/edits.h"
#include "files/file_commands.h"
#include "resources/resource.h"
#include "shell/shell.h"
#include "view/view.h"

namespace {

// The commands that menu and panel share, all numbered 100 to 129; any other
// number does nothing.
void RunSharedCommand(uint16_t command) {
    switch (command) {
        case CM_OPEN: OpenSample(); break;
        case CM_REOPEN: ReopenSample(); break;
        case CM_SAVE: SaveSample(); break;
        case CM_SAVEAS: SaveSampleAs(); break;
        case CM_LOOP: ToggleLoop(); break;
        case CM_PLAY: PlayAll(); break;
        case CM_PLAYBLOCK: PlayBlock(); break;
        case CM_STOP: StopAudio(); break;
        case CM_PAUSE: TogglePause(); break;
        case CM_RECORD: StartRecording(); break;
        case CM_CUT: CutBlock(); break;
        case CM_COPY: CopyBlock(); break;
        case CM_TRIM: TrimToBlock(); break;
        case CM_PASTE: PasteClipboard(); break;
        case CM_ZOOMIN: ZoomIn(); break;
        case CM_ZOOMOUT: ZoomOut(); break;
        case CM_REVERSE: ReverseBlock(); break;
        case CM_MUTE: MuteBlock(); break;
        case CM_FADEOUT: FadeBlock(false); break;
        case CM_FADEIN: FadeBlock(true); break;
        case CM_CHANNELS: ConvertChannels(); break;
        case CM_SWAP: SwapChannels(); break;
        case CM_BITS: ConvertBits(); break;
        case CM_HALVE: HalveSampleRate(); break;
        default: break;
    }
}

}  // namespace

// The menu's own commands; the rest are the shared ones (the menu has no
// item 117).
void OnMenuCommand(uint16_t command) {
    switch (command) {
        case CM_EXIT: PostMessage(ed.hMainWnd, WM_SYSCOMMAND, SC_CLOSE, 0); break;
        case CM_DRAW_CONNECTED: SetDrawMode(ConnectedLines); break;
        case CM_DRAW_VERTICAL: SetDrawMode(VerticalLines); break;
        case CM_DRAW_MIRRORED: SetDrawMode(MirroredLines); break;
        case CM_DRAW_DOTS: SetDrawMode(Dots); break;
        case CM_PASTE_INSERT: SetPasteMode(Insert); break;
        case CM_PASTE_OVERWRITE: SetPasteMode(Overwrite); break;
        case CM_PASTE_MIX: SetPasteMode(Mix); break;
        case CM_ABOUT: ShowAboutBox(ed.hMainWnd); break;
        default: RunSharedCommand(command); break;
    }
}

// The panel's own commands; the rest are the shared ones, so a number the
// panel has no control for (the logo's, the menu's options) does nothing.
void OnPanelCommand(uint16_t command) {
    switch (command) {
        case CM_EXIT: PostMessage(GetParent(ed.hPanel), WM_CLOSE, 0, 0); break;
        case CM_RESET: ResetRate(); break;
        default: RunSharedCommand(command); break;
    }
}

void ToggleLoop() {
    ed.loopMode = !ed.loopMode;
    CheckMenuItem(ed.hMenu, CM_LOOP, MF_BYCOMMAND | (ed.loopMode ? MF_CHECKED : MF_UNCHECKED));
    CheckDlgButton(ed.hPanel, CM_LOOP, ed.loopMode ? BST_CHECKED : BST_UNCHECKED);
}

void ResetRate() {
    FinishDragsAndRecording();
    ed.sampleRate = ed.fileRate;
    RecheckCanPlay();
    ShowRate();
    PlayAll();
}

void SetDrawMode(DrawMode mode) {
    for (int item = CM_DRAW_CONNECTED; item <= CM_DRAW_DOTS; ++item)
        CheckMenuItem(ed.hMenu, item,
                      MF_BYCOMMAND | (item == CM_DRAW_CONNECTED + mode ? MF_CHECKED : MF_UNCHECKED));
    ed.drawMode = mode;
    RefreshView();
}

void SetPasteMode(PasteMode mode) {
    for (int item = CM_PASTE_INSERT; item <= CM_PASTE_MIX; ++item)
        CheckMenuItem(ed.hMenu, item,
                      MF_BYCOMMAND | (item == CM_PASTE_INSERT + mode ? MF_CHECKED : MF_UNCHECKED));
    ed.pasteMode = mode;
}
