// A long seeded run of edits, selections, markers, scrolling and loads,
// after each of which the editor's state keeps its invariants and the sample
// and clipboard equal those of a plain model kept in vectors.
#include <random>

#include "edit/edits.h"
#include "edit_fixture.h"

namespace {

class EditRandom : public EditFixture {};

// The model: the sample and the clipboard as vectors of values on the
// unsigned scale, one vector per frame, with the operations written the
// plain way, frame by frame.
struct Model {
    using Frame = std::vector<uint32_t>;
    std::vector<Frame> frames;
    uint16_t channels = 1, bits = 8;
    uint32_t sampleRate = 0, fileRate = 0;
    std::vector<Frame> clip;
    uint16_t clipChannels = 1, clipBits = 8;
    bool haveClip = false;

    uint32_t Center() const { return bits == 8 ? 128 : 0x8000; }

    Bytes Stored(const std::vector<Frame>& fs, uint16_t b) const {
        Bytes out;
        for (const Frame& f : fs)
            for (uint32_t v : f) {
                if (b == 8) {
                    out.push_back(uint8_t(v));
                } else {
                    uint16_t s = uint16_t(v ^ 0x8000);
                    out.push_back(uint8_t(s));
                    out.push_back(uint8_t(s >> 8));
                }
            }
        return out;
    }
    Bytes Data() const { return Stored(frames, bits); }
    Bytes ClipData() const { return Stored(clip, clipBits); }

    // A clipboard frame in the sample's layout.
    Frame ClipFrame(size_t i) const {
        Frame f = clip[i];
        bool widen = clipBits<bits, narrow = clipBits> bits;
        if (widen)
            for (uint32_t& v : f) v <<= 8;
        if (clipChannels == 1 && channels == 2) f = {f[0], f[0]};
        if (clipChannels == 2 && channels == 1) f = {f[0] / 2 + f[1] / 2};
        if (narrow)
            for (uint32_t& v : f) v >>= 8;
        return f;
    }

    void Copy(uint32_t a, uint32_t b) {
        clip.assign(frames.begin() + a, frames.begin() + b + 1);
        clipChannels = channels;
        clipBits = bits;
        haveClip = true;
    }
    void Cut(uint32_t a, uint32_t b) {
        Copy(a, b);
        frames.erase(frames.begin() + a, frames.begin() + b + 1);
    }
    void Trim(uint32_t a, uint32_t b) {
        frames = std::vector<Frame>(frames.begin() + a, frames.begin() + b + 1);
    }
    void Paste(PasteMode mode, uint32_t marker) {
        size_t at = std::min<size_t>(marker, frames.size());
        std::vector<Frame> in;
        for (size_t i = 0; i < clip.size(); ++i) in.push_back(ClipFrame(i));
        if (mode == Insert) {
            frames.insert(frames.begin() + at, in.begin(), in.end());
            return;
        }
        for (size_t i = 0; i < in.size(); ++i) {
            size_t f = at + i;
            if (f >= frames.size()) {
                frames.push_back(in[i]);
            } else if (mode == Overwrite) {
                frames[f] = in[i];
            } else {
                for (size_t c = 0; c < channels; ++c) frames[f][c] = (frames[f][c] + in[i][c]) / 2;
            }
        }
    }
    void Reverse(uint32_t a, uint32_t b) {
        while (a < b) std::swap(frames[a++], frames[b--]);
    }
    void Mute(uint32_t a, uint32_t b) {
        for (uint32_t i = a; i <= b; ++i)
            for (uint32_t& v : frames[i]) v = Center();
    }
    void Fade(uint32_t a, uint32_t b, bool in) {
        int64_t count = int64_t(b) - a + 1;
        for (int64_t i = 0; i < count; ++i) {
            int64_t factor = in ? i + 1 : count - i - 1;
            for (uint32_t& v : frames[a + i]) {
                int64_t d = int64_t(v) - Center();
                v = uint16_t(Center() + factor * d / count);
            }
        }
    }
    void Swap() {
        if (channels == 2)
            for (Frame& f : frames) std::swap(f[0], f[1]);
    }
    void Channels() {
        for (Frame& f : frames) f = channels == 1 ? Frame{f[0], f[0]} : Frame{f[0] / 2 + f[1] / 2};
        channels = channels == 1 ? 2 : 1;
    }
    void Bits() {
        for (Frame& f : frames)
            for (uint32_t& v : f) v = bits == 8 ? v << 8 : v >> 8;
        bits = bits == 8 ? 16 : 8;
    }
    void Halve() {
        if (sampleRate < 10000) return;
        std::vector<Frame> kept;
        for (size_t i = 0; i + 1 < frames.size(); i += 2) kept.push_back(frames[i]);
        frames = kept;
        fileRate /= 2;
        sampleRate = fileRate;
    }
};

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
    std::mt19937 rng(20261222);
    auto pick = [&](uint32_t lo, uint32_t hi) { return lo + uint32_t(rng() % (uint64_t(hi) - lo + 1)); };
    Model m;

    // A new document as Open leaves it; the clipboard stays.
    auto open = [&] {
        m.channels = uint16_t(pick(1, 2));
        m.bits = pick(0, 1) ? 16 : 8;
        m.sampleRate = m.fileRate = pick(0, 3) ? 22050 : 8000;
        m.frames.assign(pick(0, 60), {});
        for (auto& f : m.frames) {
            f.clear();
            for (int c = 0; c < m.channels; ++c) f.push_back(m.bits == 8 ? pick(0, 255) : pick(0, 65535));
        }
        Load(m.Data(), m.channels, m.bits, m.sampleRate);
    };
    open();

    const int kSteps = 4000;
    int edits = 0;
    for (int step = 0; step < kSteps; ++step) {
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
        ASSERT_EQ(ed.sampleRate, m.sampleRate) << what << " at step " << step;
        ASSERT_EQ(ed.fileRate, m.fileRate) << what << " at step " << step;
        ASSERT_EQ(bool(ed.haveClipboard), m.haveClip);
        if (m.haveClip) {
            ASSERT_EQ(ed.clipFrames, m.clip.size()) << what << " at step " << step;
            LockClipboard();
            Bytes clip(clipBytes, clipBytes + m.ClipData().size());
            UnlockClipboard();
            ASSERT_EQ(clip, m.ClipData()) << what << " at step " << step;
        }
        if (std::string(what) != "marker") {
            ASSERT_EQ(ed.markerFrame, marker) << what;
        }
    }
    EXPECT_EQ(edits, kSteps);
}

}  // namespace
