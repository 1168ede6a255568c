// SPDX-License-Identifier: MIT
// A long seeded run of edits, selections, markers, scrolling and loads over
// every layout (1, 2, 3, 4 or 7 channels of 8, 16, 24 or 32 bits), after each
// of which the editor's state keeps its invariants and the sample and
// clipboard equal those of a plain model kept in vectors.
//
// The default run is short. KELVARI_RANDOM_STEPS sets the number of commands
// and KELVARI_RANDOM_SEED the seed, for long runs on the sanitizer build:
//   KELVARI_RANDOM_STEPS=1000000 ./kelvari_tests --gtest_filter='EditRandom.*'
#include <cstdlib>
#include <random>

#include "edit/edits.h"
#include "edit_fixture.h"
#include "edit_model.h"

namespace {

class EditRandom : public EditFixture {};

uint64_t FromEnvironment(const char* name, uint64_t otherwise) {
    const char* text = std::getenv(name);
    return text && *text ? std::strtoull(text, nullptr, 10) : otherwise;
}

void ExpectInvariants(const char* step) {
    SCOPED_TRACE(step);
    ASSERT_EQ(ed.frameBytes, ed.channels * (ed.bitsPerSample / 8));
    ASSERT_EQ(ed.centerValue, ed.bitsPerSample == 8 ? 128 : 0x8000);
    ASSERT_EQ(ed.frameCount, ed.dataBytes / ed.frameBytes);
    // The view never reaches past the last frame and never spans less than
    // nothing.
    uint32_t span = ed.viewEnd - ed.viewStart + 1;
    ASSERT_LE(uint64_t(ed.viewStart) + span, ed.frameCount) << ed.viewStart << ".." << ed.viewEnd;
    if (ed.haveSelection) {
        ASSERT_LT(ed.selStart, ed.selEnd);
        ASSERT_LT(ed.selEnd, ed.frameCount);
    } else {
        // The whole sample or the frames shown: inside the sample, or empty.
        uint32_t selSpan = ed.selEnd - ed.selStart + 1;
        ASSERT_LE(uint64_t(ed.selStart) + selSpan, ed.frameCount) << ed.selStart << ".." << ed.selEnd;
    }
    if (ed.haveClipboard) {
        ASSERT_NE(ed.hClipboard, 0);
        ASSERT_GE(ed.clipFrames, 1u);
    }
}

TEST_F(EditRandom, EditsKeepTheInvariantsAndMatchTheModel) {
    const uint64_t seed = FromEnvironment("KELVARI_RANDOM_SEED", 20261222);
    const uint64_t steps = FromEnvironment("KELVARI_RANDOM_STEPS", 6000);
    std::mt19937_64 rng(seed);
    auto pick = [&](uint32_t lo, uint32_t hi) { return lo + uint32_t(rng() % (uint64_t(hi) - lo + 1)); };
    EditModel m;

    // A new document as Open leaves it, in any layout; the clipboard stays.
    const uint16_t kChannels[] = {1, 2, 3, 4, 7};
    const uint16_t kBits[] = {8, 16, 24, 32};
    auto open = [&] {
        m.channels = kChannels[pick(0, 4)];
        m.bits = kBits[pick(0, 3)];
        m.sampleRate = m.fileRate = pick(0, 3) ? 22050 : 8000;
        m.frames.assign(pick(0, 60), {});
        for (auto& f : m.frames) {
            f.clear();
            for (int c = 0; c < m.channels; ++c) f.push_back(uint32_t(rng()) & EditModel::Top(m.bits));
        }
        Load(m.Data(), m.channels, m.bits, m.sampleRate);
    };
    open();

    uint64_t edits = 0;
    for (uint64_t step = 0; step < steps; ++step) {
        const uint32_t n = ed.frameCount;
        const uint32_t span = ed.viewEnd - ed.viewStart + 1;
        const uint32_t marker = ed.markerFrame;
        const bool block = ed.haveSelection;
        const uint32_t a = ed.selStart, b = ed.selEnd;
        const char* what = "";
        switch (rng() % 22) {
            case 0:
                what = "open";
                if (n > 400 || pick(0, 3) == 0) open();
                break;
            case 1:
            case 2:
                // A block dragged inside the view.
                what = "select";
                if (span >= 2) {
                    uint32_t x = ed.viewStart + pick(0, span - 1), y = ed.viewStart + pick(0, span - 1);
                    if (x != y) Select(std::min(x, y), std::max(x, y));
                }
                break;
            case 3:
                // A click without a drag: the frames shown.
                what = "click";
                ed.haveSelection = 0;
                ed.selStart = ed.viewStart;
                ed.selEnd = ed.viewEnd;
                break;
            case 4:
                what = "marker";
                Mark(pick(0, n));
                break;
            case 5:
                // The view scroll bar or zoom: any range of frames shown.
                what = "scroll";
                if (n >= 1) {
                    uint32_t x = pick(0, n - 1), y = pick(0, n - 1);
                    ed.viewStart = std::min(x, y);
                    ed.viewEnd = std::max(x, y);
                }
                break;
            case 6:
                what = "rate bar";
                ed.sampleRate = m.sampleRate = pick(5000, 44100);
                break;
            case 7:
                what = "copy";
                CopyBlock();
                if (block) m.Copy(a, b);
                break;
            case 8:
                what = "cut";
                CutBlock();
                if (block) m.Cut(a, b);
                break;
            case 9:
            case 10:
            case 11:
                what = "paste";
                ed.pasteMode = PasteMode(pick(0, 2));
                PasteClipboard();
                if (m.haveClip && ed.haveMarker) m.Paste(ed.pasteMode, marker);
                TakeBoxRecords();
                break;
            case 12:
                what = "trim";
                TrimToBlock();
                if (block) m.Trim(a, b);
                break;
            case 13:
                what = "reverse";
                ReverseBlock();
                if (a <= b && b < n) m.Reverse(a, b);
                break;
            case 14:
                what = "mute";
                MuteBlock();
                if (block) m.Mute(a, b);
                break;
            case 15:
                what = "fade in";
                FadeBlock(true);
                if (block) m.Fade(a, b, true);
                break;
            case 16:
                what = "fade out";
                FadeBlock(false);
                if (block) m.Fade(a, b, false);
                break;
            case 17:
                what = "swap";
                SwapChannels();
                m.Swap();
                break;
            case 18:
                what = "channels";
                ConvertChannels();
                m.Channels();
                break;
            case 19:
                what = "bits";
                ConvertBits();
                m.Bits();
                break;
            case 20:
                what = "halve";
                HalveSampleRate();
                m.Halve();
                break;
            case 21:
                what = "zoom out";
                ed.viewStart = 0;
                ed.viewEnd = ed.frameCount - 1;
                break;
        }
        ++edits;
        ASSERT_NO_FATAL_FAILURE(ExpectInvariants(what));
        ASSERT_EQ(ed.channels, m.channels) << what << " at step " << step;
        ASSERT_EQ(ed.bitsPerSample, m.bits) << what << " at step " << step;
        ASSERT_EQ(Data(), m.Data()) << what << " at step " << step;
        // Blocks are sized exactly, so that the sanitizer build reports a
        // step of one byte past the data.
        ASSERT_EQ(GlobalSize(ed.hSample), ed.dataBytes) << what << " at step " << step;
        ASSERT_EQ(ed.sampleRate, m.sampleRate) << what << " at step " << step;
        ASSERT_EQ(ed.fileRate, m.fileRate) << what << " at step " << step;
        ASSERT_EQ(bool(ed.haveClipboard), m.haveClip);
        if (m.haveClip) {
            ASSERT_EQ(ed.clipFrames, m.clip.size()) << what << " at step " << step;
            ASSERT_EQ(ed.clipChannels, m.clipChannels) << what << " at step " << step;
            ASSERT_EQ(ed.clipBits, m.clipBits) << what << " at step " << step;
            ASSERT_EQ(Clip(), m.ClipData()) << what << " at step " << step;
        }
        if (std::string(what) != "marker") {
            ASSERT_EQ(ed.markerFrame, marker) << what;
        }
    }
    EXPECT_EQ(edits, steps);
}

}  // namespace
