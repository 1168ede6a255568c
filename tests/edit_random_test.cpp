// SPDX-License-Identifier: MIT
// Long seeded runs against plain models. The first is edits, selections,
// markers, scrolling and loads over every layout (1, 2, 3, 4 or 7 channels of
// 8, 16, 24 or 32 bits), after each of which the editor's state keeps its
// invariants and the sample and clipboard equal those of a model kept in
// vectors. The second is every command of the running editor with the sound
// device's events in between (stretches played and recorded, buffers given
// back, timer ticks, the message loop running or not), after each of which
// the document, the files on disk, the title and the flags equal those of
// the time model.
//
// The default runs are short. KELVARI_RANDOM_STEPS sets the number of steps
// of each and KELVARI_RANDOM_SEED the seed, for long runs on the sanitizer
// build:
//   KELVARI_RANDOM_STEPS=1000000 ./kelvari_tests --gtest_filter='EditRandom.*'
#include <chrono>
#include <cstdlib>
#include <random>

#include "edit/edits.h"
#include "edit_fixture.h"
#include "edit_model.h"
#include "scratch_folder.h"
#include "time_model.h"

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

// A session of the running editor: any command, the device moving on or
// giving its buffer back, ticks, and the message loop run after most steps
// but not all, so that commands also meet completions still queued.
TEST_F(EditRandom, DeviceEventsInterleaveWithEveryCommandAndMatchTheTimeModel) {
    const uint64_t seed = FromEnvironment("KELVARI_RANDOM_SEED", 20261222);
    const uint64_t steps = FromEnvironment("KELVARI_RANDOM_STEPS", 4000);
    std::mt19937_64 rng(seed);
    auto pick = [&](uint64_t lo, uint64_t hi) { return lo + rng() % (hi - lo + 1); };
    auto chance = [&](unsigned percent) { return rng() % 100 < percent; };

    ScratchFolder folder("random");
    TimeSession session;
    ASSERT_NO_FATAL_FAILURE(session.Begin(folder.path(), Pattern(1 << 22, uint32_t(seed))));
    session.PutFile("a.wav", {1, 8, 11025, Pattern(600, 1)});
    session.PutFile("b.wav", {2, 16, 22050, Pattern(1200, 2)});
    session.PutFile("c.wav", {1, 16, 44100, Pattern(900, 3)});
    session.PutFile("d.wav", {2, 8, 8000, Pattern(500, 4)});

    const char* const opens[] = {"a.wav", "b.wav",  "c.wav",        "d.wav",    "a.wav",
                                 "b.wav", "s1.wav", "untitled.wav", "gone.wav", ""};
    const char* const saves[] = {"s1.wav", "s2.wav", "untitled.wav", "a.wav", ""};
    const uint32_t rates[] = {11025, 22050, 44100};
    const int questions[] = {IDNO, IDNO, IDNO, IDCANCEL, IDYES};
    // Each kind of step once, the device's events and the starts of sound
    // more often, so that most steps meet the sound under way.
    std::vector<double> weights(Step::KindCount, 1.0);
    weights[Step::Advance] = 8;
    weights[Step::Done] = 2;
    weights[Step::Tick] = 2;
    weights[Step::Play] = weights[Step::Record] = 4;
    weights[Step::PlayBlock] = weights[Step::Pause] = weights[Step::Stop] = 2;
    std::discrete_distribution<int> kinds(weights.begin(), weights.end());
    const auto started = std::chrono::steady_clock::now();
    for (uint64_t i = 0; i < steps; ++i) {
        Step s(Step::Kind(kinds(rng)));
        // While sound runs, half the commands give way to what the device and
        // the loop do, so that a playback or a recording lasts a while.
        if (session.model().audio != TimeModel::Idle && s.kind < Step::Select && chance(50))
            s = Step(chance(60) ? Step::Advance : chance(75) ? Step::Tick : Step::Done);
        // Closing ends the editor: rarely.
        if ((s.kind == Step::Exit || s.kind == Step::Close) && !chance(5)) s = Step(Step::Pump);
        // Long samples (inserts can double them) give way to a fresh file.
        if (ed.dataBytes > 300000 && chance(50)) s = Step(Step::Open);
        s.question = questions[pick(0, 4)];
        s.openFile = opens[pick(0, 9)];
        s.saveAs = saves[pick(0, 4)];
        s.record.rate = rates[pick(0, 2)];
        // Stereo 16-bit is left out: its buffer, 50 bytes short of whole
        // seconds, ends inside a frame, which the frame model does not hold
        // (the recording and layout tests cover it).
        s.record.channels = uint16_t(pick(1, 2));
        s.record.bits = s.record.channels == 2 || chance(50) ? 8 : 16;
        s.record.seconds = chance(85) ? 1 : 0;
        s.code = int(pick(0, 8));
        s.position = int16_t(pick(0, 4500));
        s.mode = int(pick(0, s.kind == Step::DrawMode ? 3 : 2));
        s.bytes = uint32_t(chance(30) ? pick(0, 64) : pick(0, 30000));
        // A sound card records whole frames.
        if (ed.isRecording) s.bytes -= s.bytes % ed.frameBytes;
        // A close and a drop come through the queue; the loop handles them at
        // once, as no command can come between.
        s.pump = s.kind == Step::Exit || s.kind == Step::Close || s.kind == Step::Drop || chance(80);
        if (s.kind == Step::Drop && s.openFile.empty()) s.openFile = "a.wav";
        const uint32_t span = ed.viewEnd - ed.viewStart + 1;
        if (s.kind == Step::Select) {
            // A block dragged inside the view.
            if (!ed.haveSample || span < 2 || uint64_t(ed.viewStart) + span > ed.frameCount) {
                s = Step(Step::Pump);
            } else {
                uint32_t x = ed.viewStart + uint32_t(pick(0, span - 1)),
                         y = ed.viewStart + uint32_t(pick(0, span - 1));
                if (x == y) y = x == ed.viewStart ? x + 1 : x - 1;
                s.first = std::min(x, y);
                s.last = std::max(x, y);
            }
        }
        if (s.kind == Step::Marker) {
            if (ed.haveSample)
                s.first = uint32_t(pick(0, ed.frameCount));
            else
                s = Step(Step::Pump);
        }
        if (s.kind == Step::Click) {
            // A click without a drag: the frames shown.
            if (ed.haveSample) {
                s.first = ed.viewStart;
                s.last = ed.viewEnd;
            } else {
                s = Step(Step::Pump);
            }
        }
        ASSERT_NO_FATAL_FAILURE(session.Apply(
            s, "step " + std::to_string(i) + " (" + StepName(s.kind) + "), seed " + std::to_string(seed)));
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("%llu steps, seed %llu, %.1f s: %s\n", static_cast<unsigned long long>(session.steps),
                static_cast<unsigned long long>(seed), seconds, session.Coverage().c_str());
    session.End();
}

}  // namespace
