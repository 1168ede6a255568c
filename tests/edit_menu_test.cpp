// SPDX-License-Identifier: MIT
// The edits as a user reaches them: menu items and panel buttons of the
// running editor.
#include <cstring>

#include "core/messages.h"
#include "editor_fixture.h"
#include "memory/sample_memory.h"
#include "resources/resource.h"
#include "sample_fixture.h"

namespace {

class EditMenu : public EditorFixture {
  protected:
    static std::vector<uint8_t> Data() { return {sampleBytes, sampleBytes + ed.dataBytes}; }
    std::vector<std::string> Texts() {
        std::vector<std::string> t;
        for (const BoxRecord& r : Boxes()) t.push_back(r.text);
        return t;
    }
};

TEST_F(EditMenu, MenuItemsAndPanelButtonsReachTheEdits) {
    LoadSampleBytes({1, 2, 3, 4, 5}, 1, 8, 22050);
    Menu(CM_REVERSE);
    EXPECT_EQ(Data(), (std::vector<uint8_t>{5, 4, 3, 2, 1}));
    EXPECT_TRUE(ed.isModified);

    ed.haveSelection = 1;
    ed.selStart = 1;
    ed.selEnd = 2;
    Click(CM_CUT);
    EXPECT_EQ(Data(), (std::vector<uint8_t>{5, 2, 1}));
    EXPECT_EQ(ed.clipFrames, 2u);

    Menu(CM_PASTE);
    EXPECT_EQ(Texts(), std::vector<std::string>{msg::kSetMarker});
    ed.haveMarker = 1;
    ed.markerFrame = 0;
    Click(CM_PASTE);
    EXPECT_EQ(Data(), (std::vector<uint8_t>{4, 3, 5, 2, 1}));

    Menu(CM_PASTE_OVERWRITE);
    ed.markerFrame = 4;
    Menu(CM_PASTE);
    EXPECT_EQ(Data(), (std::vector<uint8_t>{4, 3, 5, 2, 4, 3}));

    Menu(CM_CHANNELS);
    EXPECT_EQ(ed.channels, 2);
    Menu(CM_BITS);
    EXPECT_EQ(ed.bitsPerSample, 16);
    EXPECT_EQ(ed.dataBytes, 24u);
    Menu(CM_HALVE);
    EXPECT_EQ(ed.sampleRate, 11025u);
    EXPECT_EQ(ed.frameCount, 3u);
    EXPECT_TRUE(Texts().empty());
}

// Each edit stops the sound at its own point: Copy before copying, Cut only
// once the copy has succeeded, the pastes only once the block has grown,
// the conversions before they allocate. A failure before that point leaves
// the sound playing.
TEST_F(EditMenu, EditsStopTheSoundAtTheirOwnPoint) {
    std::vector<uint8_t> big(65536);
    for (size_t i = 0; i < big.size(); ++i) big[i] = uint8_t(i);
    struct Case {
        const char* name;
        int command;
        PasteMode mode;
        uint32_t marker;
        bool capped;  // no memory to grow any block
        bool playing;
    } cases[] = {
        {"copy, clipboard full", CM_COPY, Insert, 0, true, false},
        {"cut, clipboard full", CM_CUT, Insert, 0, true, true},
        {"cut", CM_CUT, Insert, 0, false, false},
        {"insert, no room", CM_PASTE, Insert, 0, true, true},
        {"insert", CM_PASTE, Insert, 0, false, false},
        {"overwrite inside", CM_PASTE, Overwrite, 0, true, false},
        {"overwrite past the end, no room", CM_PASTE, Overwrite, 65535, true, true},
        {"mix past the end, no room", CM_PASTE, Mix, 65535, true, true},
        {"mono to stereo, no room", CM_CHANNELS, Insert, 0, true, false},
        {"8 to 16 bits, no room", CM_BITS, Insert, 0, true, false},
        {"trim", CM_TRIM, Insert, 0, false, false},
        {"fade in", CM_FADEIN, Insert, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadSampleBytes(big, 1, 8, 22050);
        ed.haveSelection = 1;
        ed.selStart = 0;
        ed.selEnd = 1;
        Menu(CM_COPY);  // a two-frame clipboard
        ed.selEnd = 60000;
        ed.haveMarker = 1;
        ed.markerFrame = c.marker;
        ed.pasteMode = c.mode;
        Menu(CM_PLAY);
        ASSERT_TRUE(ed.isPlaying) << c.name;
        if (c.capped) SetGlobalMemoryLimit(1);
        Menu(c.command);
        SetGlobalMemoryLimit(0);
        EXPECT_EQ(bool(ed.isPlaying), c.playing) << c.name;
        Menu(CM_STOP);
        ASSERT_FALSE(ed.isPlaying);
        Boxes();
    }
}

}  // namespace
