// SPDX-License-Identifier: MIT
// Every command that changes the data, over a grid of layouts (1, 2, 3, 4
// and 7 channels of 8, 16, 24 and 32 bits, an odd frame count and a data
// size that ends on a page boundary), on a block and on the whole sample,
// pasting in each mode from a clipboard of every layout with the marker at
// the start, in the middle, at the end and past the end: the bytes must
// equal those of the plain model. In the sanitizer build the bytes past each
// block are poisoned, so a step outside the data is reported as well.
#include <string>

#include "edit/edits.h"
#include "edit_fixture.h"
#include "edit_model.h"

namespace {

class EditLayouts : public EditFixture {
  protected:
    uint32_t noise = 1322;

    Bytes Noise(size_t n) {
        Bytes b(n);
        for (uint8_t& x : b) {
            noise = noise * 1664525u + 1013904223u;
            x = uint8_t(noise >> 24);
        }
        return b;
    }

    // Loads `frames` frames of noise into both the editor and the model.
    void LoadBoth(EditModel& m, uint16_t channels, uint16_t bits, uint32_t frames) {
        Bytes data = Noise(size_t(frames) * channels * (bits / 8));
        Load(data, channels, bits);
        m.Set(data, channels, bits);
        m.sampleRate = m.fileRate = ed.sampleRate;
    }

    void ExpectSame(const EditModel& m, const std::string& what) {
        ASSERT_EQ(ed.channels, m.channels) << what;
        ASSERT_EQ(ed.bitsPerSample, m.bits) << what;
        ASSERT_EQ(ed.frameBytes, m.channels * (m.bits / 8)) << what;
        ASSERT_EQ(ed.frameCount, m.frames.size()) << what;
        const Bytes expected = m.Data();
        ASSERT_EQ(ed.dataBytes, expected.size()) << what;
        ASSERT_TRUE(Data() == expected) << what;
        ASSERT_EQ(GlobalSize(ed.hSample), ed.dataBytes) << what;
    }
};

struct Layout {
    uint16_t channels, bits;
};

std::vector<Layout> AllLayouts() {
    std::vector<Layout> all;
    for (uint16_t c : {1, 2, 3, 4, 7})
        for (uint16_t b : {8, 16, 24, 32}) all.push_back({c, b});
    return all;
}

// An odd frame count, and the smallest whole number of frames whose data ends
// on a page boundary.
std::vector<uint32_t> FrameCounts(const Layout& l) {
    uint32_t frameBytes = l.channels * (l.bits / 8);
    uint32_t page = 4096, g = frameBytes;
    for (uint32_t a = page; a != 0;) {
        uint32_t t = g % a;
        g = a;
        a = t;
    }
    return {13, page / g};
}

std::string Name(const Layout& l, uint32_t frames) {
    return std::to_string(l.channels) + " ch " + std::to_string(l.bits) + " bits " + std::to_string(frames) +
           " frames";
}

enum class Range { Block, Whole, Shown };

// The effects, the conversions, Copy, Cut and Trim, each on a block inside the
// sample, on the whole sample selected, and (for Reverse, which does not need
// a block) on the range a click leaves without a block.
TEST_F(EditLayouts, EveryCommandMatchesTheModelInEveryLayout) {
    struct Command {
        const char* name;
        void (*run)();
        void (*model)(EditModel&, uint32_t, uint32_t);
        bool onBlock;
    };
    const Command commands[] = {
        {"reverse", ReverseBlock, [](EditModel& m, uint32_t a, uint32_t b) { m.Reverse(a, b); }, true},
        {"mute", MuteBlock, [](EditModel& m, uint32_t a, uint32_t b) { m.Mute(a, b); }, true},
        {"fade in", [] { FadeBlock(true); }, [](EditModel& m, uint32_t a, uint32_t b) { m.Fade(a, b, true); },
         true},
        {"fade out", [] { FadeBlock(false); },
         [](EditModel& m, uint32_t a, uint32_t b) { m.Fade(a, b, false); }, true},
        {"copy", CopyBlock, [](EditModel& m, uint32_t a, uint32_t b) { m.Copy(a, b); }, true},
        {"cut", CutBlock, [](EditModel& m, uint32_t a, uint32_t b) { m.Cut(a, b); }, true},
        {"trim", TrimToBlock, [](EditModel& m, uint32_t a, uint32_t b) { m.Trim(a, b); }, true},
        {"swap channels", SwapChannels, [](EditModel& m, uint32_t, uint32_t) { m.Swap(); }, false},
        {"convert channels", ConvertChannels, [](EditModel& m, uint32_t, uint32_t) { m.Channels(); }, false},
        {"convert bits", ConvertBits, [](EditModel& m, uint32_t, uint32_t) { m.Bits(); }, false},
        {"halve rate", HalveSampleRate, [](EditModel& m, uint32_t, uint32_t) { m.Halve(); }, false},
    };
    int ran = 0;
    for (const Layout& l : AllLayouts())
        for (uint32_t frames : FrameCounts(l))
            for (const Command& c : commands)
                for (Range r : {Range::Block, Range::Whole, Range::Shown}) {
                    EditModel m;
                    LoadBoth(m, l.channels, l.bits, frames);
                    uint32_t a = 0, b = frames - 1;
                    if (r == Range::Block) {
                        a = frames / 3;
                        b = frames - frames / 4 - 1;
                    }
                    if (r != Range::Shown) Select(a, b);
                    // Without a block only Reverse and the conversions act.
                    bool acts = !c.onBlock || r != Range::Shown || c.run == ReverseBlock;
                    c.run();
                    if (acts) c.model(m, a, b);
                    std::string what = Name(l, frames) + ", " + c.name +
                                       (r == Range::Block   ? " of a block"
                                        : r == Range::Whole ? " of the whole sample"
                                                            : " without a block");
                    ASSERT_NO_FATAL_FAILURE(ExpectSame(m, what));
                    if (m.haveClip) {
                        ASSERT_EQ(ed.clipChannels, m.clipChannels) << what;
                        ASSERT_EQ(ed.clipBits, m.clipBits) << what;
                        ASSERT_EQ(Clip(), m.ClipData()) << what;
                        ASSERT_EQ(GlobalSize(ed.hClipboard), m.ClipData().size()) << what;
                    }
                    ++ran;
                }
    EXPECT_EQ(ran, 20 * 2 * 11 * 3);
}

// The three pastes from a clipboard of every layout into a sample of every
// layout (of the page-sized samples, from a clipboard of their own layout),
// with the marker at the start, in the middle, at the end and past the end.
TEST_F(EditLayouts, EveryPasteMatchesTheModelFromEveryLayout) {
    int ran = 0;
    for (const Layout& l : AllLayouts())
        for (uint32_t frames : FrameCounts(l))
            for (const Layout& from : AllLayouts()) {
                const bool same = from.channels == l.channels && from.bits == l.bits;
                if (frames != 13 && !same) continue;
                for (PasteMode mode : {Insert, Overwrite, Mix})
                    for (uint32_t marker : {0u, frames / 2, frames, frames + 5}) {
                        // Five frames copied from a sample of the clipboard's
                        // layout, then the sample pasted into.
                        EditModel m;
                        LoadBoth(m, from.channels, from.bits, 9);
                        Select(2, 6);
                        CopyBlock();
                        m.Copy(2, 6);
                        LoadBoth(m, l.channels, l.bits, frames);
                        Mark(marker);
                        ed.pasteMode = mode;
                        PasteClipboard();
                        m.Paste(mode, marker);
                        std::string what = Name(l, frames) + ", paste " + std::to_string(int(mode)) + " at " +
                                           std::to_string(marker) + " from " + Name(from, 9);
                        ASSERT_NO_FATAL_FAILURE(ExpectSame(m, what));
                        ASSERT_EQ(ed.markerFrame, marker) << what;
                        ++ran;
                    }
            }
    EXPECT_EQ(ran, (20 * 20 + 20) * 3 * 4);
}

// A file may end inside a frame. With 1 to frameBytes - 1 bytes after the
// last whole frame, every command keeps to the data, and its whole frames
// are those of the model; a block from frame 1 to the end, the marker at the
// end.
TEST_F(EditLayouts, ALastPartialFrameStaysInsideTheData) {
    struct Command {
        const char* name;
        void (*run)();
        void (*model)(EditModel&, uint32_t, uint32_t);
    };
    const Command commands[] = {
        {"reverse", ReverseBlock, [](EditModel& m, uint32_t a, uint32_t b) { m.Reverse(a, b); }},
        {"mute", MuteBlock, [](EditModel& m, uint32_t a, uint32_t b) { m.Mute(a, b); }},
        {"fade in", [] { FadeBlock(true); },
         [](EditModel& m, uint32_t a, uint32_t b) { m.Fade(a, b, true); }},
        {"cut", CutBlock, [](EditModel& m, uint32_t a, uint32_t b) { m.Cut(a, b); }},
        {"trim", TrimToBlock, [](EditModel& m, uint32_t a, uint32_t b) { m.Trim(a, b); }},
        {"swap channels", SwapChannels, [](EditModel& m, uint32_t, uint32_t) { m.Swap(); }},
        {"convert channels", ConvertChannels, [](EditModel& m, uint32_t, uint32_t) { m.Channels(); }},
        {"convert bits", ConvertBits, [](EditModel& m, uint32_t, uint32_t) { m.Bits(); }},
        {"halve rate", HalveSampleRate, [](EditModel& m, uint32_t, uint32_t) { m.Halve(); }},
        {"insert",
         [] {
             ed.pasteMode = Insert;
             PasteClipboard();
         },
         [](EditModel& m, uint32_t, uint32_t) { m.Paste(Insert, 11); }},
        {"overwrite",
         [] {
             ed.pasteMode = Overwrite;
             PasteClipboard();
         },
         [](EditModel& m, uint32_t, uint32_t) { m.Paste(Overwrite, 11); }},
        {"mix",
         [] {
             ed.pasteMode = Mix;
             PasteClipboard();
         },
         [](EditModel& m, uint32_t, uint32_t) { m.Paste(Mix, 11); }},
    };
    for (const Layout& l : AllLayouts()) {
        const unsigned frameBytes = l.channels * (l.bits / 8);
        for (unsigned extra = 1; extra < frameBytes; ++extra)
            for (const Command& c : commands) {
                EditModel m;
                LoadBoth(m, l.channels, l.bits, 6);
                Select(1, 4);
                CopyBlock();
                m.Copy(1, 4);
                Bytes data = Noise(11 * frameBytes + extra);
                Load(data, l.channels, l.bits);
                m.Set(data, l.channels, l.bits);
                m.sampleRate = m.fileRate = ed.sampleRate;
                Select(1, 10);
                Mark(11);
                c.run();
                c.model(m, 1, 10);
                const std::string what = Name(l, 11) + " and " + std::to_string(extra) + " bytes, " + c.name;
                const Bytes expected = m.Data();
                ASSERT_EQ(ed.frameCount, m.frames.size()) << what;
                ASSERT_EQ(ed.frameCount, ed.dataBytes / ed.frameBytes) << what;
                ASSERT_EQ(GlobalSize(ed.hSample), ed.dataBytes) << what;
                ASSERT_TRUE(Bytes(sampleBytes, sampleBytes + expected.size()) == expected) << what;
            }
    }
}

}  // namespace
