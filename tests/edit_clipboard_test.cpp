// SPDX-License-Identifier: MIT
// Copy, Cut, the three pastes and Trim: frames, lengths, view, selection
// and marker after each, the clipboard across formats, and the failures.
#include <string>

#include "core/messages.h"
#include "edit/edits.h"
#include "edit_fixture.h"

namespace {

class EditClipboard : public EditFixture {};

const Bytes kEight = {0, 1, 2, 3, 4, 5, 6, 7};

// A paste mode as a table row names it.
std::string ModeName(int mode) {
    return mode == Insert      ? "insert"
           : mode == Overwrite ? "overwrite"
           : mode == Mix       ? "mix"
                               : "mode " + std::to_string(mode);
}

TEST_F(EditClipboard, CopyTakesTheBlockAndLeavesTheSample) {
    Load({10, 11, 12, 13, 14, 15}, 1, 8);
    Mark(3);
    Select(2, 4);
    CopyBlock();
    EXPECT_TRUE(ed.haveClipboard);
    EXPECT_EQ(ed.clipFrames, 3u);
    EXPECT_EQ(Clip(), (Bytes{12, 13, 14}));
    EXPECT_EQ(Data(), (Bytes{10, 11, 12, 13, 14, 15}));
    EXPECT_FALSE(ed.isModified);
    EXPECT_TRUE(ed.haveSelection);
    EXPECT_EQ(ed.markerFrame, 3u);

    // Copying again replaces the clipboard, smaller or larger.
    Select(0, 1);
    CopyBlock();
    EXPECT_EQ(Clip(), (Bytes{10, 11}));
    Select(1, 5);
    CopyBlock();
    EXPECT_EQ(Clip(), (Bytes{11, 12, 13, 14, 15}));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(EditClipboard, CopyAndCutNeedASampleAndABlock) {
    Load(kEight, 1, 8);
    CopyBlock();  // no block selected
    CutBlock();
    TrimToBlock();
    EXPECT_FALSE(ed.haveClipboard);
    EXPECT_EQ(Data(), kEight);
    EXPECT_FALSE(ed.isModified);
    ed.haveSample = 0;
    Select(1, 2);
    CopyBlock();
    CutBlock();
    EXPECT_FALSE(ed.haveClipboard);
    EXPECT_EQ(ed.dataBytes, 8u);
}

TEST_F(EditClipboard, CutRemovesTheBlockAndLowersTheView) {
    struct Case {
        uint32_t first, last;
        Bytes rest;
    } cases[] = {
        {2, 4, {0, 1, 5, 6, 7}},
        {5, 7, {0, 1, 2, 3, 4}},  // ends at the last frame: nothing moves
        {0, 1, {2, 3, 4, 5, 6, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cut " << c.first << ".." << c.last);
        Load(kEight, 1, 8);
        Mark(6);
        Select(c.first, c.last);
        CutBlock();
        EXPECT_EQ(Data(), c.rest);
        EXPECT_EQ(ed.frameCount, c.rest.size());
        EXPECT_EQ(ed.clipFrames, c.last - c.first + 1);
        EXPECT_EQ(ed.viewStart, 0u);
        EXPECT_EQ(ed.viewEnd, c.rest.size() - 1);
        EXPECT_EQ(ed.markerFrame, 6u);
        EXPECT_TRUE(ed.isModified);
        EXPECT_FALSE(ed.haveSelection);
        EXPECT_EQ(ed.selStart, 0u);
        EXPECT_EQ(ed.selEnd, c.rest.size() - 1);
    }
}

TEST_F(EditClipboard, CutOfStereo16BitFramesMovesWholeFrames) {
    Load16({1, -1, 2, -2, 3, -3, 4, -4}, 2);
    Select(1, 2);
    CutBlock();
    EXPECT_EQ(Data16(), (std::vector<int16_t>{1, -1, 4, -4}));
    EXPECT_EQ(ed.frameCount, 2u);
    EXPECT_EQ(ed.dataBytes, 8u);
    EXPECT_EQ(BytesToWords(Clip()), (std::vector<int16_t>{2, -2, 3, -3}));
}

TEST_F(EditClipboard, CutOfTheVisibleRangeLeavesAnEmptyView) {
    Load(kEight, 1, 8);
    ed.viewStart = 2;
    ed.viewEnd = 5;
    Select(2, 5);
    CutBlock();
    EXPECT_EQ(ed.viewStart, 2u);
    EXPECT_EQ(ed.viewEnd, 1u);
    EXPECT_EQ(ed.frameCount, 4u);
}

// A block cut after the view was scrolled away from it: the view loses as
// many frames as were cut while that leaves it inside the sample.
TEST_F(EditClipboard, CutOfABlockOutsideTheViewKeepsTheViewInsideTheSample) {
    Bytes twenty(20);
    for (int i = 0; i < 20; ++i) twenty[i] = uint8_t(i);
    Load(twenty, 1, 8);
    Select(12, 15);
    ed.viewStart = 0;
    ed.viewEnd = 9;
    CutBlock();
    EXPECT_EQ(ed.frameCount, 16u);
    EXPECT_EQ(ed.viewStart, 0u);
    EXPECT_EQ(ed.viewEnd, 5u);

    // Lowering the view by the frames cut would leave it spanning less than
    // nothing (viewEnd below viewStart - 1, or wrapped): it shows the whole
    // sample instead.
    struct Case {
        uint32_t first, last, viewStart, viewEnd;
    } cases[] = {
        {0, 11, 14, 19},  // 12 frames cut before 6 shown
        {10, 17, 0, 3},   // 8 cut after 4 shown
        {1, 18, 0, 0},    // viewEnd would wrap around
    };
    for (const Case& c : cases) {
        Load(twenty, 1, 8);
        Select(c.first, c.last);
        ed.viewStart = c.viewStart;
        ed.viewEnd = c.viewEnd;
        CutBlock();
        EXPECT_EQ(ed.viewStart, 0u) << c.first << ".." << c.last;
        EXPECT_EQ(ed.viewEnd, ed.frameCount - 1) << c.first << ".." << c.last;
    }
}

TEST_F(EditClipboard, CutOfTheWholeSampleThenInsertFillsItAgain) {
    Load({9, 8, 7, 6}, 1, 8);
    Select(0, 3);
    CutBlock();
    EXPECT_TRUE(ed.haveSample);
    EXPECT_EQ(ed.dataBytes, 0u);
    EXPECT_EQ(ed.frameCount, 0u);
    EXPECT_EQ(ed.viewEnd, 0xFFFFFFFFu);
    EXPECT_EQ(ed.selEnd, 0xFFFFFFFFu);
    Mark(0);
    PasteInsert();
    EXPECT_EQ(Data(), (Bytes{9, 8, 7, 6}));
    EXPECT_EQ(ed.frameCount, 4u);
    EXPECT_EQ(ed.viewStart, 0u);
    EXPECT_EQ(ed.viewEnd, 3u);
}

TEST_F(EditClipboard, InsertAtTheStartInsideAtTheEndAndPastIt) {
    struct Case {
        uint32_t marker;
        Bytes result;
    } cases[] = {
        {0, {2, 3, 1, 2, 3, 4}},
        {2, {1, 2, 2, 3, 3, 4}},
        {4, {1, 2, 3, 4, 2, 3}},  // at frameCount: appended
        {9, {1, 2, 3, 4, 2, 3}},  // past the end: appended, marker kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "marker " << c.marker);
        Load({1, 2, 3, 4}, 1, 8);
        Select(1, 2);
        CopyBlock();
        Mark(c.marker);
        PasteInsert();
        EXPECT_EQ(Data(), c.result) << "marker " << c.marker;
        EXPECT_EQ(ed.frameCount, 6u);
        EXPECT_EQ(ed.viewEnd, 5u);
        EXPECT_EQ(ed.markerFrame, c.marker);
        EXPECT_TRUE(ed.isModified);
        EXPECT_FALSE(ed.haveSelection);
        EXPECT_EQ(ed.selEnd, 5u);
    }
}

TEST_F(EditClipboard, OverwriteInsideKeepsLengthViewAndSelection) {
    Load({1, 2, 3, 4, 5}, 1, 8);
    Select(0, 1);
    CopyBlock();
    Mark(1);
    Select(2, 3);
    PasteOverwrite();
    EXPECT_EQ(Data(), (Bytes{1, 1, 2, 4, 5}));
    EXPECT_EQ(ed.frameCount, 5u);
    EXPECT_EQ(ed.viewEnd, 4u);
    EXPECT_TRUE(ed.haveSelection);
    EXPECT_EQ(ed.selStart, 2u);
    EXPECT_EQ(ed.selEnd, 3u);
    EXPECT_TRUE(ed.isModified);
}

TEST_F(EditClipboard, OverwriteAndMixPastTheEndAppendWithoutAGap) {
    struct Case {
        PasteMode mode;
        uint32_t marker;
        Bytes result;
    } cases[] = {
        // One frame past the end: the last clipboard frame becomes the last.
        {Overwrite, 4, {1, 2, 3, 4, 20, 30}},
        {Overwrite, 5, {1, 2, 3, 4, 5, 20, 30}},
        {Overwrite, 8, {1, 2, 3, 4, 5, 20, 30}},
        // Mix mixes what overlaps and appends the rest as it is.
        {Mix, 4, {1, 2, 3, 4, 12, 30}},
        {Mix, 5, {1, 2, 3, 4, 5, 20, 30}},
        {Mix, 8, {1, 2, 3, 4, 5, 20, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ModeName(c.mode) + " at " + std::to_string(c.marker));
        Load({20, 30}, 1, 8);
        Select(0, 1);
        CopyBlock();
        Load({1, 2, 3, 4, 5}, 1, 8);
        Mark(c.marker);
        ed.pasteMode = c.mode;
        PasteClipboard();
        EXPECT_EQ(Data(), c.result) << "mode " << c.mode << " marker " << c.marker;
        EXPECT_EQ(ed.frameCount, c.result.size());
        EXPECT_EQ(ed.viewEnd, c.result.size() - 1);
        EXPECT_EQ(ed.markerFrame, c.marker);
        EXPECT_EQ(ed.selEnd, c.result.size() - 1);  // the sample grew
    }
}

TEST_F(EditClipboard, MixHalvesTheSumOfEachValue) {
    // 8-bit: 200 and 100 give 150, 255 and 0 give 127.
    Load({100, 0}, 1, 8);
    Select(0, 1);
    CopyBlock();
    Load({200, 255, 7}, 1, 8);
    Mark(0);
    PasteMix();
    EXPECT_EQ(Data(), (Bytes{150, 127, 7}));

    // 16-bit, on the unsigned scale: 0xC000 and 0xC000 give 0xC000,
    // 0xFFFF and 0x0001 give 0x8000 (stored 16384, 32767, -32767, 0).
    Load16({16384, -32767}, 1);
    Select(0, 1);
    CopyBlock();
    Load16({16384, 32767}, 1);
    Mark(0);
    PasteMix();
    EXPECT_EQ(Data16(), (std::vector<int16_t>{16384, 0}));

    // Stereo mixes each channel with the same channel.
    Load({10, 200, 0, 255}, 2, 8);
    Select(0, 1);
    CopyBlock();
    Load({30, 100, 255, 255}, 2, 8);
    Mark(0);
    PasteMix();
    EXPECT_EQ(Data(), (Bytes{20, 150, 127, 255}));
}

// Long enough that Copy is split between threads and Mix runs its long
// loop: each value of a block of 8- and 16-bit frames, copied from an odd
// offset and mixed in at another, matches a plain model, and the frames
// outside are untouched.
TEST_F(EditClipboard, LongCopyAndMixMatchAPlainModel) {
    for (uint16_t bits : {8, 16}) {
        SCOPED_TRACE(bits);
        const uint16_t channels = 2;
        const size_t width = (bits + 7) / 8, frameBytes = width * channels;
        const uint32_t frames = uint32_t((36u << 20) / frameBytes) + 17;
        Bytes data(size_t(frames) * frameBytes);
        uint32_t x = bits;
        for (uint8_t& b : data) {
            x = x * 1664525u + 1013904223u;
            b = uint8_t(x >> 24);
        }
        Load(data, channels, bits);
        const uint32_t first = 3, last = frames - 9, at = 5;
        Select(first, last);
        CopyBlock();
        const Bytes clip = Clip();
        ASSERT_EQ(clip.size(), size_t(last - first + 1) * frameBytes);
        ASSERT_TRUE(std::equal(clip.begin(), clip.end(), data.begin() + long(first * frameBytes)));
        ed.pasteMode = Mix;
        Mark(at);
        PasteMix();
        // The model: each value and the clipboard's on the unsigned scale,
        // their sum halved, stored back.
        Bytes want = data;
        const uint32_t mixed = std::min<uint32_t>(frames - at, last - first + 1);
        const uint32_t flip = bits == 8 ? 0 : 1u << (bits - 1);
        for (size_t v = 0; v < size_t(mixed) * channels; ++v) {
            uint8_t* d = want.data() + size_t(at) * frameBytes + v * width;
            const uint8_t* c = clip.data() + v * width;
            uint32_t a = 0, b = 0;
            for (size_t k = 0; k < width; ++k) a |= uint32_t(d[k]) << (8 * k), b |= uint32_t(c[k]) << (8 * k);
            uint32_t r = (((a ^ flip) + (b ^ flip)) / 2) ^ flip;
            for (size_t k = 0; k < width; ++k) d[k] = uint8_t(r >> (8 * k));
        }
        const Bytes got = Data();
        ASSERT_EQ(got.size(), want.size() + size_t(last - first + 1 - mixed) * frameBytes);
        size_t wrong = 0, firstWrong = 0;
        for (size_t i = 0; i < want.size(); ++i)
            if (got[i] != want[i] && wrong++ == 0) firstWrong = i;
        EXPECT_EQ(wrong, 0u) << "first at byte " << firstWrong;
        FreeClipboard();
        ed.hClipboard = 0;
        ed.haveClipboard = 0;
    }
}

// Long enough that the frames after the marker are copied between threads
// into the memory the block grew by: an insert of a clipboard at least as
// long as them, and of a shorter one that moves them over themselves, both
// match a plain model.
TEST_F(EditClipboard, LongInsertMatchesAPlainModel) {
    const uint32_t frames = uint32_t((36u << 20) / 4) + 5;
    Bytes data(size_t(frames) * 4);
    uint32_t x = 7;
    for (uint8_t& b : data) {
        x = x * 1664525u + 1013904223u;
        b = uint8_t(x >> 24);
    }
    struct Case {
        const char* name;
        uint32_t first, last, at;
    };
    for (const Case& c :
         {Case{"room for the tail", 0, frames - 1, 3}, Case{"tail over itself", 2, 1000, 9}}) {
        SCOPED_TRACE(c.name);
        Load(data, 2, 16);
        Select(c.first, c.last);
        CopyBlock();
        Mark(c.at);
        PasteInsert();
        Bytes want(data.begin(), data.begin() + long(c.at) * 4);
        want.insert(want.end(), data.begin() + long(c.first) * 4, data.begin() + long(c.last + 1) * 4);
        want.insert(want.end(), data.begin() + long(c.at) * 4, data.end());
        const Bytes got = Data();
        ASSERT_EQ(got.size(), want.size());
        size_t wrong = 0, firstWrong = 0;
        for (size_t i = 0; i < got.size(); ++i)
            if (got[i] != want[i] && wrong++ == 0) firstWrong = i;
        EXPECT_EQ(wrong, 0u) << "first at byte " << firstWrong;
    }
}

TEST_F(EditClipboard, PasteFollowsThePasteMode) {
    struct Case {
        uint16_t mode;
        Bytes result;
    } cases[] = {
        {Insert, {1, 40, 40, 2, 3}},
        {Overwrite, {1, 40, 40}},
        {Mix, {1, 21, 21}},
        {7, {1, 2, 3}},  // no such mode: nothing happens
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ModeName(c.mode));
        Load({40, 40}, 1, 8);
        Select(0, 1);
        CopyBlock();
        Load({1, 2, 3}, 1, 8);
        Mark(1);
        ed.pasteMode = PasteMode(c.mode);
        PasteClipboard();
        EXPECT_EQ(Data(), c.result) << "mode " << c.mode;
        EXPECT_EQ(bool(ed.isModified), c.mode <= Mix);
    }
}

TEST_F(EditClipboard, PasteNeedsAClipboardAndThenAMarker) {
    Load({1, 2, 3}, 1, 8);
    for (PasteMode mode : {Insert, Overwrite, Mix}) {
        SCOPED_TRACE(ModeName(mode));
        // Nothing copied yet: nothing happens and nothing is said, marker or
        // not.
        ed.pasteMode = mode;
        ed.haveMarker = 0;
        PasteClipboard();
        Mark(1);
        PasteClipboard();
        EXPECT_TRUE(Boxes().empty());
        EXPECT_EQ(Data(), (Bytes{1, 2, 3}));
    }
    Select(0, 1);
    CopyBlock();
    ed.haveMarker = 0;
    for (PasteMode mode : {Insert, Overwrite, Mix}) {
        SCOPED_TRACE(ModeName(mode));
        ed.pasteMode = mode;
        PasteClipboard();
        EXPECT_EQ(Boxes(), std::vector<std::string>{msg::kSetMarker});
    }
    EXPECT_EQ(Data(), (Bytes{1, 2, 3}));
    EXPECT_FALSE(ed.isModified);
}

TEST_F(EditClipboard, TrimKeepsTheBlock) {
    Load(kEight, 1, 8);
    Mark(7);
    Select(2, 5);
    ed.viewStart = 1;
    ed.viewEnd = 6;
    TrimToBlock();
    EXPECT_EQ(Data(), (Bytes{2, 3, 4, 5}));
    EXPECT_EQ(ed.frameCount, 4u);
    EXPECT_EQ(ed.viewStart, 0u);
    EXPECT_EQ(ed.viewEnd, 3u);
    EXPECT_FALSE(ed.haveSelection);
    EXPECT_EQ(ed.selEnd, 3u);
    EXPECT_EQ(ed.markerFrame, 7u);
    EXPECT_TRUE(ed.isModified);

    // The whole sample: the length stays, the view shows it all and the
    // selection is cleared.
    Load16({5, 6, 7, 8}, 2);
    ed.viewEnd = 0;
    Select(0, 1);
    TrimToBlock();
    EXPECT_EQ(Data16(), (std::vector<int16_t>{5, 6, 7, 8}));
    EXPECT_EQ(ed.frameCount, 2u);
    EXPECT_EQ(ed.viewEnd, 1u);
    EXPECT_FALSE(ed.haveSelection);
    EXPECT_TRUE(ed.isModified);
}

// The clipboard keeps the layout it was copied in; a paste into another
// layout converts each frame: v << 8 and v >> 8 on the unsigned scale, mono
// repeated into both channels, stereo summed from the halved values at the
// wider of the two sizes.
TEST_F(EditClipboard, PasteConvertsAClipboardOfAnotherLayout) {
    struct Layout {
        uint16_t channels, bits;
    };
    struct Case {
        Layout from;
        Bytes clip;
        Layout to;
        Bytes pasted;
    } cases[] = {
        {{1, 8}, {0x40, 0xFF}, {1, 16}, WordsToBytes({-16384, 32512})},
        {{1, 8}, {0x40, 0xFF}, {2, 8}, {0x40, 0x40, 0xFF, 0xFF}},
        {{2, 8}, {0x41, 0x43, 0xFF, 0xFF}, {1, 8}, {0x41, 0xFE}},
        {{2, 8}, {0x41, 0x43, 0xFF, 0xFF}, {1, 16}, WordsToBytes({-15872, 32512})},
        {{2, 8}, {128, 255, 0, 1}, {2, 16}, WordsToBytes({0, 32512, -32768, -32512})},
        {{2, 16}, WordsToBytes({1000, -1000, 3, 3}), {1, 8}, {128, 128}},
        {{2, 16}, WordsToBytes({3, 3, -32768, 32767}), {1, 16}, WordsToBytes({2, -1})},
        {{1, 16}, WordsToBytes({-32768, 32767}), {2, 8}, {0, 0, 255, 255}},
        {{1, 16}, WordsToBytes({-32768, 32767}), {2, 16}, WordsToBytes({-32768, -32768, 32767, 32767})},
        {{2, 16}, WordsToBytes({-1, 256, 0, 0}), {2, 8}, {127, 129, 128, 128}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.from.channels << "x" << c.from.bits << " to " << c.to.channels << "x" << c.to.bits);
        Load(c.clip, c.from.channels, c.from.bits);
        Select(0, 1);
        CopyBlock();
        Load({}, c.to.channels, c.to.bits);
        Mark(0);
        PasteInsert();
        EXPECT_EQ(Data(), c.pasted) << c.from.channels << "x" << c.from.bits << " to " << c.to.channels << "x"
                                    << c.to.bits;
        EXPECT_EQ(ed.frameCount, 2u);
    }

    // Overwrite and Mix convert the same way.
    Load({0x40, 0x40, 0x40}, 1, 8);
    Select(0, 2);
    CopyBlock();
    Load16({16384, 16384}, 1);
    Mark(1);
    PasteMix();
    EXPECT_EQ(Data16(), (std::vector<int16_t>{16384, 0, -16384, -16384}));
    Mark(0);
    PasteOverwrite();
    EXPECT_EQ(Data16(), (std::vector<int16_t>{-16384, -16384, -16384, -16384}));
}

TEST_F(EditClipboard, AFailedClipboardResizeKeepsThePreviousClipboard) {
    Bytes big(65536);
    for (size_t i = 0; i < big.size(); ++i) big[i] = uint8_t(i * 7);
    Load(big, 1, 8);
    Select(0, 1);
    CopyBlock();
    ASSERT_EQ(ed.clipFrames, 2u);
    SetGlobalMemoryLimit(1);
    Select(0, 60000);
    CopyBlock();
    EXPECT_EQ(Boxes(), std::vector<std::string>{msg::kClipboardMemory});
    EXPECT_EQ(ed.clipFrames, 2u);
    EXPECT_EQ(Clip(), (Bytes{0, 7}));

    // Cut fails in the copy and leaves the sample alone.
    CutBlock();
    EXPECT_EQ(Boxes(), std::vector<std::string>{msg::kClipboardMemory});
    EXPECT_EQ(Data(), big);
    EXPECT_FALSE(ed.isModified);
    EXPECT_TRUE(ed.haveSelection);
    EXPECT_FALSE(IsWaitCursorShown());

    // The previous clipboard still pastes.
    SetGlobalMemoryLimit(0);
    Mark(0);
    PasteInsert();
    EXPECT_EQ(ed.frameCount, 65538u);
    EXPECT_EQ(Data()[0], 0);
    EXPECT_EQ(Data()[1], 7);
    EXPECT_EQ(Data()[2], 0);
}

TEST_F(EditClipboard, APasteThatCannotGrowChangesNothing) {
    Bytes big(65536, 99);
    for (PasteMode mode : {Insert, Overwrite, Mix}) {
        SCOPED_TRACE(ModeName(mode));
        Load({1, 2, 3, 4}, 1, 8);
        Select(0, 3);
        CopyBlock();
        Load(big, 1, 8);
        Select(10, 20);
        ed.viewStart = 5;
        ed.viewEnd = 100;
        Mark(65535);
        SetGlobalMemoryLimit(1);
        ed.pasteMode = mode;
        PasteClipboard();
        SetGlobalMemoryLimit(0);
        EXPECT_EQ(Boxes(), std::vector<std::string>{msg::kSampleMemory}) << "mode " << mode;
        EXPECT_EQ(Data(), big);
        EXPECT_EQ(ed.frameCount, 65536u);
        EXPECT_EQ(ed.viewEnd, 100u);
        EXPECT_TRUE(ed.haveSelection);
        EXPECT_FALSE(ed.isModified);
    }
}

TEST_F(EditClipboard, ALengthBeyondFourGigabytesFailsLikeAnAllocation) {
    Load({1, 2, 3, 4}, 1, 8);
    Select(0, 3);
    CopyBlock();
    Mark(0);
    // Only the recorded length is this large; nothing may touch the data.
    ed.dataBytes = 0xFFFFFFFEu;
    ed.frameCount = ed.dataBytes;
    PasteInsert();
    EXPECT_EQ(Boxes(), std::vector<std::string>{msg::kSampleMemory});
    EXPECT_EQ(ed.dataBytes, 0xFFFFFFFEu);
    EXPECT_FALSE(ed.isModified);
    ed.dataBytes = ed.frameCount = 4;
}

// The edits that keep or shrink the length work inside the blocks they
// have: under a cap that refuses any growth they all succeed, with no
// message.
TEST_F(EditClipboard, EditsThatDoNotGrowNeedNoNewMemory) {
    Bytes big(65536 * 2);
    for (size_t i = 0; i < big.size(); ++i) big[i] = uint8_t(i);
    for (uint32_t& rate : ed.outMaxRate) rate = 44100;
    Load(big, 2, 8, 44100);
    Select(0, 40000);
    CopyBlock();
    SetGlobalMemoryLimit(1);
    Select(0, 9999);
    CutBlock();  // the clipboard shrinks, so does the sample
    EXPECT_EQ(ed.frameCount, 55536u);
    EXPECT_EQ(ed.clipFrames, 10000u);
    Mark(5);
    PasteOverwrite();
    PasteMix();
    Select(100, 50000);
    TrimToBlock();
    ReverseBlock();
    MuteBlock();
    SwapChannels();
    ConvertChannels();  // stereo to mono
    ConvertBits();      // 8 to 16 bits would grow: refused
    HalveSampleRate();
    SetGlobalMemoryLimit(0);
    std::vector<std::string> boxes = Boxes();
    // Only 8 to 16 bits needed more memory.
    EXPECT_EQ(boxes, std::vector<std::string>{msg::kSampleMemory});
    EXPECT_EQ(ed.channels, 1);
    EXPECT_EQ(ed.frameCount, 49901u / 2);
    EXPECT_EQ(ed.sampleRate, 22050u);
}

}  // namespace
