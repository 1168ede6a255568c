// SPDX-License-Identifier: MIT
// Resource and command numbers shared by the code and the resources.
#pragma once

#include "platform/win/module.h"

// Menu, dialogs, icon and logo
constexpr int MENU_MAIN = 500;
constexpr int ICON_MAIN = 600;
constexpr int DLG_PANEL = 1000;
constexpr int DLG_ABOUT = 2000;
constexpr int DLG_RECORD = 3000;
constexpr int BMP_LOGO = 1900;
// Bitmap faces of a bitmap button with number n.
constexpr int BMP_FACE_NORMAL = BITMAP_FACE_NORMAL;
constexpr int BMP_FACE_PRESSED = BITMAP_FACE_PRESSED;
constexpr int BMP_FACE_FOCUSED = BITMAP_FACE_FOCUSED;

// Commands of the menu and the panel
constexpr int CM_OPEN = 100;
constexpr int CM_REOPEN = 101;
constexpr int CM_SAVE = 102;
constexpr int CM_SAVEAS = 103;
constexpr int CM_EXIT = 104;
constexpr int CM_LOOP = 105;
constexpr int CM_PLAY = 106;
constexpr int CM_PLAYBLOCK = 107;
constexpr int CM_STOP = 108;
constexpr int CM_PAUSE = 109;
constexpr int CM_RECORD = 110;
constexpr int CM_CUT = 111;
constexpr int CM_COPY = 112;
constexpr int CM_TRIM = 113;
constexpr int CM_PASTE = 114;
constexpr int CM_RESET = 117;
constexpr int CM_ZOOMIN = 118;
constexpr int CM_ZOOMOUT = 119;
constexpr int CM_REVERSE = 120;
constexpr int CM_MUTE = 121;
constexpr int CM_FADEOUT = 122;
constexpr int CM_FADEIN = 123;
constexpr int CM_CHANNELS = 126;
constexpr int CM_SWAP = 127;
constexpr int CM_BITS = 128;
constexpr int CM_HALVE = 129;
constexpr int CM_DRAW_CONNECTED = 200;
constexpr int CM_DRAW_VERTICAL = 201;
constexpr int CM_DRAW_MIRRORED = 202;
constexpr int CM_DRAW_DOTS = 203;
constexpr int CM_PASTE_INSERT = 204;
constexpr int CM_PASTE_OVERWRITE = 205;
constexpr int CM_PASTE_MIX = 206;
constexpr int CM_ABOUT = 207;

// Panel controls that issue no command
constexpr int ID_VIEWSCROLL = 130;
constexpr int ID_RATESCROLL = 131;
constexpr int ID_TYPE = 300;
constexpr int ID_SIZE = 301;
constexpr int ID_BEGIN = 302;
constexpr int ID_END = 303;
constexpr int ID_POSITION = 304;
constexpr int ID_RATE = 305;
constexpr int ID_ZOOMRATIO = 306;
constexpr int ID_VIEW = 700;
constexpr int ID_LOGO = 900;

// Record dialog controls
constexpr int ID_REC_11025 = 101;
constexpr int ID_REC_22050 = 102;
constexpr int ID_REC_44100 = 103;
constexpr int ID_REC_MONO = 104;
constexpr int ID_REC_STEREO = 105;
constexpr int ID_REC_8BITS = 106;
constexpr int ID_REC_16BITS = 107;
constexpr int ID_REC_LENGTH = 108;
constexpr int ID_REC_MAXLEN = 109;
