// SPDX-License-Identifier: MIT
// A plain model of the sample and the clipboard for the edit tests: frames as
// vectors of whole sample values, the operations written the plain way, frame
// by frame, and the stored bytes built from the values. It covers every
// layout of samples up to 4 bytes wide.
//
// A value is the whole sample on an unsigned scale: the byte for 8-bit data,
// the stored signed value with its sign bit inverted for wider data. Its
// silence is the middle of the scale.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/editor_state.h"

struct EditModel {
    using Frame = std::vector<uint32_t>;
    using Bytes = std::vector<uint8_t>;
    std::vector<Frame> frames;
    uint16_t channels = 1, bits = 8;
    uint32_t sampleRate = 0, fileRate = 0;
    std::vector<Frame> clip;
    uint16_t clipChannels = 1, clipBits = 8;
    bool haveClip = false;

    static unsigned Width(uint16_t b) { return b / 8u; }
    static unsigned ScaleBits(uint16_t b) { return 8 * Width(b); }
    static uint32_t Top(uint16_t b) { return ScaleBits(b) == 32 ? 0xFFFFFFFFu : (1u << ScaleBits(b)) - 1; }
    uint32_t Center() const { return Width(bits) == 1 ? 128 : 1u << (ScaleBits(bits) - 1); }

    static Bytes Stored(const std::vector<Frame>& fs, uint16_t b) {
        Bytes out;
        const unsigned w = Width(b);
        out.reserve(fs.size() * (fs.empty() ? 0 : fs[0].size()) * w);
        const uint32_t flip = w == 1 ? 0 : 1u << (8 * w - 1);
        for (const Frame& f : fs)
            for (uint32_t v : f)
                for (unsigned i = 0; i < w; ++i) out.push_back(uint8_t((v ^ flip) >> (8 * i)));
        return out;
    }
    // The frames that whole bytes of the layout hold.
    static std::vector<Frame> FromBytes(const Bytes& data, uint16_t ch, uint16_t b) {
        const unsigned w = Width(b);
        const uint32_t flip = w == 1 ? 0 : 1u << (8 * w - 1);
        std::vector<Frame> fs(data.size() / (ch * w));
        size_t at = 0;
        for (Frame& f : fs) {
            f.resize(ch);
            for (unsigned c = 0; c < ch; ++c) {
                uint32_t v = 0;
                for (unsigned i = 0; i < w; ++i) v |= uint32_t(data[at++]) << (8 * i);
                f[c] = v ^ flip;
            }
        }
        return fs;
    }
    Bytes Data() const { return Stored(frames, bits); }
    Bytes ClipData() const { return Stored(clip, clipBits); }
    void Set(const Bytes& data, uint16_t ch, uint16_t b) {
        channels = ch;
        bits = b;
        frames = FromBytes(data, ch, b);
    }

    // A clipboard frame in the sample's layout: the values meet at the wider
    // of the two scales; a mono clipboard fills every channel, a mono sample
    // takes the sum of the clipboard's values each divided by their count,
    // and otherwise channel c takes clipboard channel c mod clipChannels.
    Frame ClipFrame(size_t i) const {
        const unsigned from = ScaleBits(clipBits), to = ScaleBits(bits), wide = std::max(from, to);
        std::vector<uint64_t> in;
        for (uint32_t v : clip[i]) in.push_back(uint64_t(v) << (wide - from));
        Frame out;
        for (unsigned c = 0; c < channels; ++c) {
            uint64_t v = 0;
            if (clipChannels == channels)
                v = in[c];
            else if (channels == 1)
                for (uint64_t x : in) v += x / clipChannels;
            else
                v = in[c % clipChannels];
            out.push_back(uint32_t(v >> (wide - to)));
        }
        return out;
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
    // A marker past the end pastes at the end.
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
                for (size_t c = 0; c < channels; ++c)
                    frames[f][c] = uint32_t((uint64_t(frames[f][c]) + in[i][c]) / 2);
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
    // One factor per frame for every channel; the quotient truncates toward
    // silence.
    void Fade(uint32_t a, uint32_t b, bool in) {
        int64_t count = int64_t(b) - a + 1;
        for (int64_t i = 0; i < count; ++i) {
            int64_t factor = in ? i + 1 : count - i - 1;
            for (uint32_t& v : frames[a + i]) {
                int64_t d = int64_t(v) - Center();
                v = uint32_t(Center() + factor * d / count) & Top(bits);
            }
        }
    }
    void Swap() {
        if (channels == 2)
            for (Frame& f : frames) std::swap(f[0], f[1]);
    }
    void Channels() {
        for (Frame& f : frames) {
            if (channels == 1) {
                f = Frame{f[0], f[0]};
            } else if (channels == 2) {
                f = Frame{f[0] / 2 + f[1] / 2};
            } else {
                uint64_t sum = 0;
                for (uint32_t v : f) sum += v;
                f = Frame{uint32_t(sum / channels)};
            }
        }
        channels = channels == 1 ? 2 : 1;
    }
    // 8 bits become 16; any other width becomes 8 bits, its top byte.
    void Bits() {
        for (Frame& f : frames)
            for (uint32_t& v : f) v = bits == 8 ? v << 8 : v >> (ScaleBits(bits) - 8);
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
