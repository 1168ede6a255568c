// SPDX-License-Identifier: MIT
// Every command in every audio state over every kind of document, against
// the plain time model: the document's bytes, the files on disk, the title
// and the flags agree with the model after the command and after what the
// device and the message loop do next.
#include "time_model.h"

#include <gtest/gtest.h>

#include <functional>

#include "scratch_folder.h"

namespace {

// Each kind is built by MakeDocument: Loaded is a.wav as opened, Modified is the same file
// reversed after the open, and Untitled is a stopped recording that was never given a file.
enum class Document { Loaded, Modified, Untitled };

// The result goes into failure messages and, with its first letter raised, into the test's name.
// GoogleTest takes only letters, digits and underscores there and wants each name unique, so a new
// kind needs a single, distinct, lower-case word.
std::string DocumentName(Document d) {
    return d == Document::Loaded ? "loaded" : d == Document::Modified ? "modified" : "untitled";
}

Step Make(Step::Kind kind) {
    return Step(kind);
}

// The audio states: how to get there from an idle editor holding the
// document. `at` is the share of the buffer the device has gone through.
struct AudioState {
    const char* name;
    // The kinds share paths in MakeAudioState: Loop, Pause and PlayPending are Play with a step
    // before or after it, and RecordPending is Record with a Stop whose notice is left waiting.
    enum Kind { Idle, Play, Pause, Loop, Record, RecordPending, PlayPending } kind;
    double at = 0;
};
const AudioState kAudioStates[] = {
    {"idle", AudioState::Idle},
    {"playing at the start", AudioState::Play, 0},
    {"playing in the middle", AudioState::Play, 0.5},
    {"playing at the end", AudioState::Play, 1},
    {"paused at the start", AudioState::Pause, 0},
    {"paused in the middle", AudioState::Pause, 0.5},
    {"paused at the end", AudioState::Pause, 1},
    {"looping at the start", AudioState::Loop, 0},
    {"looping in the middle", AudioState::Loop, 0.5},
    {"looping at the end", AudioState::Loop, 1},
    {"recording, nothing recorded", AudioState::Record, 0},
    {"recording, some bytes recorded", AudioState::Record, 0.25},
    {"recording, all bytes recorded", AudioState::Record, 1},
    {"recording stopped, its completion pending", AudioState::RecordPending, 0.25},
    {"playback stopped, its completion pending", AudioState::PlayPending, 0.5},
};

// The commands, each as the steps a person takes (and the answers given).
struct Command {
    const char* name;
    std::vector<Step> steps;
};

// Builds a fresh list on each call, so a case cannot alter the steps of a later one. Answers a row
// does not set keep the defaults of Step: No to the not-saved question, a cancelled Save As, and
// one second of mono 8-bit at 11025 for Record. That is why "Save As cancelled" and "Exit, No to
// the question" are bare steps.
std::vector<Command> Commands() {
    auto with = [](Step::Kind k, std::function<void(Step&)> set) {
        Step s = Make(k);
        set(s);
        return s;
    };
    auto one = [](Step::Kind k) { return std::vector<Step>{Make(k)}; };
    // Open with the question's answer, the Save As it may bring and the
    // file chosen.
    auto open = [](int question, const char* saveAs, const char* file) {
        Step s = Make(Step::Open);
        s.question = question;
        s.saveAs = saveAs;
        s.openFile = file;
        return std::vector<Step>{s};
    };
    std::vector<Command> c = {
        {"Open, No to the question", open(IDNO, "", "b.wav")},
        {"Open, Cancel to the question", open(IDCANCEL, "", "b.wav")},
        {"Open, Yes to the question and saved", open(IDYES, "s1.wav", "b.wav")},
        {"Open, Yes to the question, Save As cancelled", open(IDYES, "", "b.wav")},
        {"Open cancelled", open(IDNO, "", "")},
        {"Reopen", one(Step::Reopen)},
        {"Save", {with(Step::Save, [](Step& s) { s.saveAs = "s1.wav"; })}},
        {"Save As", {with(Step::SaveAs, [](Step& s) { s.saveAs = "s2.wav"; })}},
        {"Save As cancelled", one(Step::SaveAs)},
        {"Exit, Cancel to the question", {with(Step::Exit, [](Step& s) { s.question = IDCANCEL; })}},
        {"Exit, No to the question", one(Step::Exit)},
        {"Close, Cancel to the question", {with(Step::Close, [](Step& s) { s.question = IDCANCEL; })}},
        {"a dropped file", {with(Step::Drop, [](Step& s) { s.openFile = "b.wav"; })}},
        {"Loop", one(Step::Loop)},
        {"Play", one(Step::Play)},
        {"Play Selected Block", one(Step::PlayBlock)},
        {"Stop", one(Step::Stop)},
        {"Pause", one(Step::Pause)},
        {"Record", one(Step::Record)},
        {"Record, the dialog cancelled", {with(Step::Record, [](Step& s) { s.record.seconds = 0; })}},
        {"Cut", one(Step::Cut)},
        {"Copy", one(Step::Copy)},
        {"Trim", one(Step::Trim)},
        {"Paste, insert", one(Step::Paste)},
        {"Paste, overwrite", {with(Step::PasteMode, [](Step& s) { s.mode = 1; }), Make(Step::Paste)}},
        {"Paste, mix", {with(Step::PasteMode, [](Step& s) { s.mode = 2; }), Make(Step::Paste)}},
        {"Reset", one(Step::Reset)},
        {"Zoom In", one(Step::ZoomIn)},
        {"Zoom Out", one(Step::ZoomOut)},
        {"Reverse", one(Step::Reverse)},
        {"Mute", one(Step::Mute)},
        {"Fade Out", one(Step::FadeOut)},
        {"Fade In", one(Step::FadeIn)},
        {"Mono to Stereo", one(Step::Channels)},
        {"Swap Channels", one(Step::Swap)},
        {"8 bits to 16 bits", one(Step::Bits)},
        {"Halve Sample Rate", one(Step::Halve)},
        {"a drawing mode", {with(Step::DrawMode, [](Step& s) { s.mode = 3; })}},
        {"About", one(Step::About)},
        {"the rate bar, a line", {with(Step::RateBar, [](Step& s) { s.code = SB_LINEDOWN; })}},
        {"the rate bar's thumb",
         {with(Step::RateBar,
               [](Step& s) {
                   s.code = SB_THUMBTRACK;
                   s.position = 2205;
               })}},
        {"the view bar, a page", {with(Step::ViewBar, [](Step& s) { s.code = SB_PAGEDOWN; })}},
        {"the device moves on", {with(Step::Advance, [](Step& s) { s.bytes = 500; })}},
        {"the device gives the buffer back", one(Step::Done)},
        {"a timer tick", one(Step::Tick)},
    };
    return c;
}

// SetUp runs once for each kind of document, so all cases of that kind share one session, one
// folder and one supply of sound input. What a case leaves behind is met by the next, and
// MakeDocument has to undo it.
class TimeTable : public ::testing::TestWithParam<Document> {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(session_.Begin(folder_.path(), Pattern(1 << 20, 11)));
        // The two files differ in layout and length, so that opening one over the other changes
        // both: a.wav has 600 frames of one byte, b.wav has 1200 / 4 = 300 stereo 16-bit frames.
        a_ = {1, 8, 11025, Pattern(600, 1)};
        session_.PutFile("b.wav", {2, 16, 22050, Pattern(1200, 2)});
    }
    // GoogleTest calls this even after a fatal failure in SetUp or in the test, so End may follow
    // a Begin that did not get through.
    void TearDown() override { session_.End(); }

    void Do(const Step& s) {
        // The counter starts at zero before MakeDocument, so the numbers include the steps that
        // set the case up, and the first Stop is step 1.
        const std::string what =
            where_ + ": step " + std::to_string(++stepInCase_) + " (" + StepName(s.kind) + ")";
        session_.Apply(s, what);
    }

    // The document, idle, with a block of frames 10 to 99 selected and
    // copied and the marker at frame 40; loop off, paste mode Insert.
    void MakeDocument(Document d) {
        // Ends whatever playback or recording the last case left. The step pumps by default, so
        // the completion notice is handled here and not in the middle of the new document's setup.
        Step stop = Make(Step::Stop);
        Do(stop);
        // Written anew for each case, since a Save in an earlier one may have replaced its
        // contents.
        session_.PutFile("a.wav", a_);
        if (d == Document::Untitled) {
            Step record = Make(Step::Record);
            Do(record);
            Step advance = Make(Step::Advance);
            // In mono 8-bit this is 3000 frames, enough for the block up to 99 and the marker at
            // 40, and short of the 11025 bytes in the second asked for, so Stop is what ends the
            // recording.
            advance.bytes = 3000;
            Do(advance);
            Do(stop);
        } else {
            // The default answer No lets this go on when the last case left unsaved changes.
            Step open = Make(Step::Open);
            open.openFile = "a.wav";
            Do(open);
        }
        // The step is a toggle: sent while loop is off, it would switch it on.
        if (session_.model().loop) Do(Make(Step::Loop));
        Step paste = Make(Step::PasteMode);
        Do(paste);
        Step select = Make(Step::Select);
        select.first = 10;
        select.last = 99;
        Do(select);
        Do(Make(Step::Copy));
        // Comes after Copy, so the clipboard holds the frames as loaded, the same as for Loaded.
        if (d == Document::Modified) Do(Make(Step::Reverse));
        Step marker = Make(Step::Marker);
        marker.first = 40;
        Do(marker);
    }

    // Expects the idle document of MakeDocument with loop off, because the Loop case toggles it.
    void MakeAudioState(const AudioState& a) {
        auto advance = [&](uint64_t bytes) {
            Step s = Make(Step::Advance);
            s.bytes = uint32_t(bytes);
            Do(s);
        };
        switch (a.kind) {
            case AudioState::Idle: break;
            case AudioState::Loop: Do(Make(Step::Loop)); [[fallthrough]];
            case AudioState::Play:
            case AudioState::Pause:
            case AudioState::PlayPending:
                Do(Make(Step::Play));
                // The total is known only once Play has run. A share of 1 uses up the buffer
                // without a Done step, so the device has not yet given it back.
                advance(uint64_t(double(session_.model().total) * a.at));
                if (a.kind == AudioState::Pause) Do(Make(Step::Pause));
                if (a.kind == AudioState::PlayPending) {
                    Step stop = Make(Step::Stop);
                    stop.pump = false;  // its completion stays queued
                    Do(stop);
                }
                break;
            case AudioState::Record:
            case AudioState::RecordPending:
                Do(Make(Step::Record));
                // The share is cut to whole bytes: a buffer of 11025 at 0.25 gives 2756.
                advance(uint64_t(double(session_.model().bufLen) * a.at));
                if (a.kind == AudioState::RecordPending) {
                    Step stop = Make(Step::Stop);
                    stop.pump = false;
                    Do(stop);
                }
                break;
        }
    }

    ScratchFolder folder_{"time"};
    TimeSession session_;
    std::string where_;
    int stepInCase_ = 0;
    TimeModel::File a_;
};

// Runs 15 audio states by 45 commands, 675 cases, for each document. ASSERT in a helper only
// leaves that helper, so each call is wrapped to stop the test at the first fatal failure instead
// of building further cases on it.
TEST_P(TimeTable, EveryCommandInEveryAudioStateMatchesTheModel) {
    const Document d = GetParam();
    for (const AudioState& a : kAudioStates) {
        for (const Command& c : Commands()) {
            where_ = DocumentName(d) + ", " + a.name + ", " + c.name;
            stepInCase_ = 0;
            ASSERT_NO_FATAL_FAILURE(MakeDocument(d));
            ASSERT_NO_FATAL_FAILURE(MakeAudioState(a));
            // The command is handled before anything already queued.
            for (Step s : c.steps) {
                // Where a row sets the paste mode first, the queue runs after that step, so Paste
                // itself comes after the waiting notice.
                s.pump = true;
                ASSERT_NO_FATAL_FAILURE(Do(s));
            }
            // Then the device and the loop go on: a stretch, the buffer's
            // end, Stop, a tick.
            Step advance = Make(Step::Advance);
            advance.bytes = 300;
            ASSERT_NO_FATAL_FAILURE(Do(advance));
            ASSERT_NO_FATAL_FAILURE(Do(Make(Step::Done)));
            ASSERT_NO_FATAL_FAILURE(Do(Make(Step::Stop)));
            ASSERT_NO_FATAL_FAILURE(Do(Make(Step::Tick)));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Documents, TimeTable,
                         ::testing::Values(Document::Loaded, Document::Modified, Document::Untitled),
                         [](const ::testing::TestParamInfo<Document>& info) {
                             std::string n = DocumentName(info.param);
                             // Raises the first letter by its distance from 'a': "loaded" becomes
                             // "Loaded". This holds only for a lower-case first letter.
                             n[0] = char(n[0] - 'a' + 'A');
                             return n;
                         });

}  // namespace
