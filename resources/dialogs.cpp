// SPDX-License-Identifier: MIT
// Menu 500 and dialogs 1000, 2000 and 3000.
#include "platform/win/winapi.h"
#include "resources/resource.h"
#include "resources/templates.h"

namespace {

// A control as a screen reader names it, where it shows no text of its own,
// or captioned by a label of the same dialog.
ControlTemplate Named(ControlTemplate c, const char* name) {
    // The template arrives by value, so the change goes into a copy that is returned. That lets a
    // table entry be wrapped where it stands, and lets wraps nest: the length field of the Record
    // dialog passes through Named and then Captioned and keeps both texts.
    c.name = name;
    return c;
}
// Each caption passed below repeats the text of a label in the same dialog to the letter, such as
// "Sample Rate :" with its space before the colon. Change the label and the caption together, or
// the control refers to a label that is no longer there.
ControlTemplate Captioned(ControlTemplate c, const char* caption) {
    c.caption = caption;
    return c;
}

// clang-format off
using K = ControlKind;
// Marks a stop of the Tab key. In the panel the scroll bars, the wave view and the static texts go
// without it, so Tab passes over them.
constexpr uint32_t TAB = WS_TABSTOP;
// Starts a group that runs, in table order, up to the next control with this style; the arrow keys
// move inside it. In the Record dialog 11025 Hz opens the rates, Mono the channels and 8 bits the
// widths, and the length field closes the last radio group. A radio button added to a group
// belongs after its first button and without GROUP.
constexpr uint32_t GROUP = WS_GROUP;

// An entry is its text, its command number and its children. One with children has number 0, as
// choosing it only opens the next level; Drawing Mode and Paste Mode nest a second level this way,
// while About acts straight from the bar. Many commands share their number with a panel button,
// CM_OPEN for one, so both routes issue the same command. An ampersand marks the access key.
const std::vector<MenuItemTemplate> kMainMenu = {
    {"&File", 0, {{"&Open", CM_OPEN, {}}, {"&Reopen", CM_REOPEN, {}}, {"&Save", CM_SAVE, {}},
                  {"Save &As", CM_SAVEAS, {}}, {"", 0, {}}, {"E&xit", CM_EXIT, {}}}},
    {"&Sound", 0, {{"&Play", CM_PLAY, {}}, {"Play Selected &Block", CM_PLAYBLOCK, {}}, {"Pa&use", CM_PAUSE, {}},
                   {"&Stop", CM_STOP, {}}, {"&Loop", CM_LOOP, {}}, {"&Record", CM_RECORD, {}}}},
    {"&Edit", 0, {{"Cu&t", CM_CUT, {}}, {"&Copy", CM_COPY, {}}, {"Paste", CM_PASTE, {}}, {"&Trim", CM_TRIM, {}},
                  {"&Zoom In", CM_ZOOMIN, {}}, {"Zoom &Out", CM_ZOOMOUT, {}}}},
    {"Effec&ts", 0, {{"&Reverse", CM_REVERSE, {}}, {"&Mute", CM_MUTE, {}}, {"Fade &In", CM_FADEIN, {}},
                     {"Fade &Out", CM_FADEOUT, {}}, {"&Swap Channels", CM_SWAP, {}},
                     {"Mono &to Stereo", CM_CHANNELS, {}}, {"&8 bits to 16 bits", CM_BITS, {}},
                     {"&Halve Sample Rate", CM_HALVE, {}}}},
    {"&Options", 0, {{"&Drawing Mode", 0, {{"&Connected lines", CM_DRAW_CONNECTED, {}},
                                            {"&Vertical lines", CM_DRAW_VERTICAL, {}},
                                            {"&Mirrored vertical lines", CM_DRAW_MIRRORED, {}},
                                            {"&Dots", CM_DRAW_DOTS, {}}}},
                     {"&Paste Mode", 0, {{"&Insert", CM_PASTE_INSERT, {}}, {"&Overwrite", CM_PASTE_OVERWRITE, {}},
                                         {"&Mix", CM_PASTE_MIX, {}}}}}},
    {"&About", CM_ABOUT, {}},
};

// The control panel. The recessed frames come first so that they lie behind
// the controls they group; they take no input and so leave the Tab order,
// which is the order of the controls after them, starting at Cut.
const DialogTemplate kPanel = {
    DLG_PANEL, "", WS_CHILD, 0, 0, 261, 255,
    {
        Named({K::Shade, -1, "", 4, 4, 253, 10}, "Type and size"),
        Named({K::Shade, -1, "", 4, 18, 253, 94}, "Waveform area"),
        Named({K::Shade, -1, "", 4, 128, 253, 10}, "Begin, end and position"),
        Named({K::Shade, -1, "", 4, 141, 79, 39}, "Logo"),
        Named({K::Shade, -1, "", 4, 184, 79, 68}, "File"),
        Named({K::Shade, -1, "", 86, 141, 89, 23}, "Rate"),
        Named({K::Shade, -1, "", 86, 168, 89, 49}, "Playback"),
        Named({K::Shade, -1, "", 86, 220, 89, 32}, "Clipboard"),
        Named({K::Shade, -1, "", 178, 141, 79, 23}, "Zoom"),
        Named({K::Shade, -1, "", 178, 168, 79, 84}, "Effects and conversions"),
        {K::PushButton, CM_CUT, "Cut", 90, 222, 39, 13, TAB},
        {K::PushButton, CM_TRIM, "Trim", 132, 236, 39, 13, TAB},
        {K::PushButton, CM_REVERSE, "Reverse", 181, 171, 35, 12, TAB},
        {K::PushButton, CM_MUTE, "Mute", 218, 171, 35, 12, TAB},
        {K::Static, ID_TYPE, " Type  :", 5, 5, 123, 8},
        {K::Static, ID_SIZE, " Size   :", 131, 5, 123, 8},
        {K::Static, ID_POSITION, " Position : ", 175, 129, 81, 8},
        Captioned({K::Static, ID_ZOOMRATIO, " 1 : 1", 201, 153, 34, 8, 0, 1}, "Zoom"),
        {K::Static, ID_BEGIN, " Begin : ", 4, 129, 81, 8},
        {K::Static, ID_END, " End :", 89, 129, 82, 8},
        {K::PushButton, CM_COPY, "Copy", 132, 222, 39, 13, TAB},
        {K::PushButton, CM_PASTE, "Paste", 90, 236, 39, 13, TAB},
        {K::Custom, ID_VIEW, "", 7, 21, 247, 88, 0, 0, 0, "SampleClass"},
        {K::PushButton, CM_FADEIN, "Fade In", 181, 184, 35, 12, TAB},
        {K::PushButton, CM_FADEOUT, "Fade Out", 218, 184, 35, 12, TAB},
        {K::BitmapButton, CM_PLAY, "", 92, 180, 37, 17, TAB},
        {K::BitmapButton, CM_STOP, "", 92, 198, 31, 19, TAB},
        {K::BitmapButton, CM_RECORD, "&Record", 145, 198, 31, 19, TAB},
        {K::BitmapButton, CM_PLAYBLOCK, "", 132, 180, 31, 19, TAB},
        {K::BitmapButton, CM_PAUSE, "", 118, 198, 24, 19, TAB},
        {K::CheckBox, CM_LOOP, "Play in loop", 104, 170, 52, 10, TAB},
        {K::BitmapButton, CM_ZOOMIN, "", 182, 144, 18, 18, TAB},
        {K::BitmapButton, CM_ZOOMOUT, "", 237, 144, 18, 19, TAB},
        {K::Static, -1, "Zoom", 206, 143, 21, 8, 0, 1},
        {K::BitmapButton, CM_OPEN, "", 6, 185, 36, 24, TAB},
        {K::BitmapButton, CM_REOPEN, "", 45, 185, 36, 24, TAB},
        {K::BitmapButton, CM_SAVE, "", 6, 210, 36, 24, TAB},
        {K::BitmapButton, CM_SAVEAS, "", 45, 210, 36, 24, TAB},
        {K::BitmapButton, CM_EXIT, "", 6, 234, 72, 18, TAB},
        Named({K::ScrollBar, ID_RATESCROLL, "", 89, 152, 54, 10}, "Playback rate"),
        {K::Static, -1, "Sample Rate :", 89, 142, 48, 8},
        Captioned({K::Static, ID_RATE, "11025 Hz", 139, 142, 33, 8}, "Sample Rate :"),
        {K::PushButton, CM_RESET, "Reset", 146, 152, 25, 10, TAB},
        {K::PushButton, CM_SWAP, "Swap Channels", 181, 198, 72, 12, TAB},
        Named({K::Picture, ID_LOGO, "", 7, 145, 71, 29, 0, 0, BMP_LOGO}, "Kelvari logo"),
        {K::PushButton, CM_CHANNELS, "Mono to Stereo", 181, 211, 72, 12, TAB},
        {K::PushButton, CM_BITS, "8 bits to 16 bits", 181, 224, 72, 12, TAB},
        {K::PushButton, CM_HALVE, "Halve Sample Rate", 181, 238, 72, 12, TAB},
        Named({K::ScrollBar, ID_VIEWSCROLL, "", 4, 115, 252, 10}, "Place of the view in the sample"),
    },
    "Control panel"};

// Positions and sizes are in dialog units, which follow the font, and a negative x starts the box
// left of its owner's origin. OK is centred by hand: (310 - 38) / 2 = 136, so a new width needs a
// new x there. ID_LOGO also occurs in the panel, since a number need only be unique within its
// dialog; controls that share -1 cannot be told apart by number.
const DialogTemplate kAbout = {
    DLG_ABOUT, "About Kelvari", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, -25, 28, 310, 198,
    {
        Named({K::Shade, -1, "", 5, 5, 300, 157}, "About Kelvari"),
        Named({K::Icon, -1, "", 16, 15, 18, 20, 0, 0, ICON_MAIN}, "Kelvari icon"),
        Named({K::Picture, ID_LOGO, "", 34, 10, 68, 27, 0, 0, BMP_LOGO}, "Kelvari logo"),
        {K::Static, -1, "Kelvari version 1.0", 110, 10, 186, 8, 0, 1},
        {K::DipLine, -1, "", 1, 168, 310, 2},
        {K::PushButton, IDOK, "OK", 136, 171, 38, 24, TAB},
    }};

// The radio numbers of each group must stay consecutive, because InitRecordDialog checks one
// button and clears the rest of a range such as ID_REC_11025 to ID_REC_44100. These numbers
// overlap the CM_ commands (101 is also CM_REOPEN), which works because this dialog's commands go
// to OnRecordCommand. The maximum length starts blank and is filled by CheckRecordSettings when
// the dialog opens. Tab reaches OK before Cancel, though Cancel is drawn above it.
const DialogTemplate kRecord = {
    DLG_RECORD, "Record", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 21, 41, 174, 88,
    {
        Named({K::Shade, 200, "", 117, 7, 42, 25}, "Bits per sample"),
        Named({K::Shade, 201, "", 62, 7, 42, 25}, "Channels"),
        Named({K::Shade, 202, "", 7, 7, 50, 36}, "Sample rate"),
        Named({K::Shade, 203, "", 7, 49, 112, 30}, "Length"),
        {K::RadioButton, ID_REC_11025, "11025 Hz", 11, 11, 42, 10, TAB | GROUP},
        {K::RadioButton, ID_REC_22050, "22050 Hz", 11, 21, 42, 10, TAB},
        {K::RadioButton, ID_REC_44100, "44100 Hz", 11, 31, 42, 10, TAB},
        {K::RadioButton, ID_REC_MONO, "Mono", 66, 11, 32, 10, TAB | GROUP},
        {K::RadioButton, ID_REC_STEREO, "Stereo", 66, 20, 32, 10, TAB},
        {K::RadioButton, ID_REC_8BITS, "8 bits", 121, 11, 33, 10, TAB | GROUP},
        {K::RadioButton, ID_REC_16BITS, "16 bits", 121, 20, 36, 10, TAB},
        Captioned(Named({K::Edit, ID_REC_LENGTH, "", 42, 53, 43, 12, TAB | GROUP, 2}, "Length in seconds"), "Length :"),
        {K::Static, -1, "Length :", 12, 54, 30, 8},
        {K::Static, -1, "seconds", 87, 54, 30, 8},
        {K::Static, -1, "Max length :", 12, 68, 42, 8},
        Captioned({K::Static, ID_REC_MAXLEN, "", 54, 68, 64, 8}, "Max length :"),
        {K::PushButton, IDOK, "OK", 133, 60, 32, 20, TAB | GROUP},
        {K::PushButton, IDCANCEL, "Cancel", 133, 38, 32, 20, TAB},
    }};

// clang-format on

}  // namespace

// The pointer leads to a table that lives as long as the program, so the caller neither frees nor
// changes it. A number without a dialog, such as 500, which is the menu's, gives null.
const DialogTemplate* FindDialogTemplate(int id) {
    switch (id) {
        case DLG_PANEL: return &kPanel;
        case DLG_ABOUT: return &kAbout;
        case DLG_RECORD: return &kRecord;
        default: return nullptr;
    }
}

// Null, not an empty list, stands for an unknown number. The menu is a vector filled during
// start-up, so a static initializer in another source file must not call this: the list may not be
// built yet.
const std::vector<MenuItemTemplate>* FindMenuTemplate(int id) {
    return id == MENU_MAIN ? &kMainMenu : nullptr;
}
