// The edits as a user reaches them: menu items and panel buttons of the
// running editor.
#include <cstring>

#include "core/messages.h"
#include "editor_fixture.h"
#include "memory/sample_memory.h"
#include "resources/resource.h"

namespace {

class EditMenu : public EditorTest {
  protected:
    void Load8(const std::vector<uint8_t>& data) {
        ed.channels = 1;
        ed.bitsPerSample = 8;
        ed.frameBytes = 1;
        ed.centerValue = 128;
        ed.sampleRate = ed.fileRate = 22050;
        ed.dataBytes = ed.frameCount = uint32_t(data.size());
        ASSERT_TRUE(AllocSample(ed.dataBytes));
        LockSample();
        memcpy(sampleBytes, data.data(), data.size());
        UnlockSample();
        ed.haveSample = 1;
        ed.viewStart = ed.selStart = 0;
        ed.viewEnd = ed.selEnd = ed.frameCount - 1;
    }
    static std::vector<uint8_t> Data() { return {sampleBytes, sampleBytes + ed.dataBytes}; }
    std::vector<std::string> Texts() {
        std::vector<std::string> t;
        for (const BoxRecord& r : Boxes()) t.push_back(r.text);
        return t;
    }
};

TEST_F(EditMenu, MenuItemsAndPanelButtonsReachTheEdits) {
    Load8({1, 2, 3, 4, 5});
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

}  // namespace
