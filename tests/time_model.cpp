// SPDX-License-Identifier: MIT
// The time model's rules, and the session that runs its steps on the editor
// too and compares the two after each.
#include "time_model.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "core/editor_state.h"
#include "core/messages.h"
#include "editor_fixture.h"
#include "files/file_io.h"
#include "memory/sample_memory.h"
#include "platform/wave/wave_test.h"
#include "platform/win/desktop_test.h"
#include "resources/resource.h"
#include "scratch_folder.h"
#include "shell/shell.h"

namespace {
constexpr uint32_t kRecordSlack = 50;  // the device's buffer is this much shorter than the block
// A looped playback is counted as this many passes over the sound; StartPlayback multiplies the
// byte total by it, and Compare sets that against the device's buffer size times its loops.
constexpr uint32_t kLoops = 100;
constexpr uint32_t kHighestRate = 44100;  // the scripted device plays every layout up to it
// The name a finished recording gets. It has no folder in front, so Load looks it up in the disk
// map as it stands.
const char* const kUntitled = "untitled.wav";

// Compare checks box texts letter by letter, so this must stay identical to the editor's own
// question.
std::string Question(const std::string& title) {
    return "Sample " + title + " has not been saved; Save it now ?";
}
}  // namespace

// The names stand in the order of Step::Kind. The assertion below catches a missing name but not
// two that changed places, and KindCount itself must not be passed in.
const char* StepName(Step::Kind kind) {
    static const char* const names[] = {
        "open",     "reopen",     "save",    "save as",  "exit",      "close",      "drop",     "loop",
        "play",     "play block", "stop",    "pause",    "record",    "cut",        "copy",     "trim",
        "paste",    "reset",      "zoom in", "zoom out", "reverse",   "mute",       "fade out", "fade in",
        "channels", "swap",       "bits",    "halve",    "draw mode", "paste mode", "about",    "rate bar",
        "view bar", "select",     "marker",  "click",    "advance",   "done",       "tick",     "pump"};
    static_assert(sizeof names / sizeof names[0] == Step::KindCount);
    return names[kind];
}

// ---------------------------------------------------------------------------
// The model.

void TimeModel::Restart() {
    // What outlives the editor is carried over: the folder and its files, the device's input and
    // how much of it is used, the device numbering, the count of writes and this step's boxes,
    // which Compare still has to check. Everything else, such as the clip, the loop switch and
    // queued notices, starts afresh.
    TimeModel fresh;
    fresh.dir = dir;
    fresh.disk = disk;
    fresh.input = input;
    fresh.inputUsed = inputUsed;
    fresh.nextDevice = nextDevice;
    fresh.writes = writes;
    fresh.boxes = boxes;
    *this = fresh;
}

// A box runs the queue before it returns, as the platform's modal loops do.
void TimeModel::ShowBox(Box b) {
    // The box is noted before the queue runs, so a box raised by a queued notice comes after it.
    // Apply queues the answers in this same order.
    boxes.push_back(b);
    RunQueue();
}

void TimeModel::RunQueue() {
    // Each notice is copied and removed before it is handled, because handling one may show a box,
    // which runs this queue again from inside; the inner run then takes only what is left.
    while (!queue_.empty() && !closed) {
        Notice n = queue_.front();
        queue_.pop_front();
        Handle(n);
    }
}

void TimeModel::Handle(const Notice& n) {
    switch (n.kind) {
        case Notice::PlaybackDone:
            // A notice counts only while its own device is still stopping. If device 3 was ended
            // by EndPlayback and device 4 is now stopping, the late notice of 3 is passed over and
            // that of 4 ends the playback.
            if (audio == Stopping && device == n.device) PlaybackEnded();
            break;
        case Notice::RecordDone:
            if (audio == RecordStopping && device == n.device) CompleteRecording();
            break;
        case Notice::CloseRequest: CloseRequest(n.step); break;
        case Notice::DropRequest:
            // A recording becomes the modified document first, so that the question about unsaved
            // changes covers it too.
            Settle();
            if (ConfirmDiscard(n.step)) OpenChosen(n.step.openFile);
            break;
    }
}

// The device gives a held buffer back at once; its notice is queued.
void TimeModel::StopAudio() {
    // A playback that is already stopping posts no second notice. The replay flags are left alone,
    // since PlayCommand sets one just before it calls this and PlaybackEnded reads it later.
    if (playing()) {
        if (audio == Playing) {
            Post(Notice::PlaybackDone);
            audio = Stopping;
        }
        paused = false;
    }
    if (audio == Recording) {
        Post(Notice::RecordDone);
        audio = RecordStopping;
    }
}

// The playback ends and completes now, and no replay follows.
void TimeModel::EndPlayback() {
    replayAll = replayBlock = false;
    if (!playing()) return;
    // The notice stays in the queue, but Handle ignores it because the state is no longer Stopping
    // for that device.
    if (audio == Playing) Post(Notice::PlaybackDone);
    audio = Idle;
    paused = false;
}

void TimeModel::PlaybackEnded() {
    audio = Idle;
    paused = false;
    // Each flag is cleared before the command runs, as the command may set it again. With both
    // set, the whole sample starts first; the block's command then finds it playing, sets
    // replayBlock once more and stops it, so the block follows when that notice is handled.
    if (replayAll) {
        replayAll = false;
        PlayCommand(false);
    }
    if (replayBlock) {
        replayBlock = false;
        PlayCommand(true);
    }
}

// A recording under way (or stopped, its notice not handled yet) becomes
// the document now.
void TimeModel::Settle() {
    // The notice is still posted, as the device gives its buffer back, but completing at once
    // makes the state Idle, so Handle later drops it. Commands that need the document call this
    // before they look at have, modified or the frame count.
    if (audio == Recording) Post(Notice::RecordDone);
    if (recording()) CompleteRecording();
}

void TimeModel::CompleteRecording() {
    // The frame model holds whole frames only; a session must record them.
    EXPECT_EQ(recorded.size() % (rec.channels * (rec.bits / 8)), 0u)
        << "a recording that ends inside a frame";
    // Idle comes first of all the changes, and the new document is untitled and modified, so Save
    // goes through the file box and any discard asks. A marker set earlier belongs to the old
    // sample and is dropped.
    audio = Idle;
    m.Set(recorded, rec.channels, rec.bits);
    m.sampleRate = m.fileRate = rec.rate;
    path = title = kUntitled;
    have = untitled = modified = true;
    marker = false;
    ResetSelection();
}

void TimeModel::ResetSelection() {
    // Without a block the selection holds all frames, both ends included: 1000 frames give 0 to
    // 999. With no frames selEnd falls one below zero, so the length selEnd - selStart + 1 comes
    // to 0 and StartPlayback does nothing.
    block = false;
    selStart = 0;
    selEnd = frames() - 1;
}

void TimeModel::PlayCommand(bool blockOnly) {
    if (!have || recording() || rate() > kHighestRate) return;
    // A paused playback just goes on, whichever of the two play commands was given. One that runs
    // or is stopping is not replaced here: a flag is set, the sound is stopped, and PlaybackEnded
    // starts the new playback once the notice is handled.
    if (paused) {
        paused = false;
    } else if (playing()) {
        (blockOnly ? replayBlock : replayAll) = true;
        StopAudio();
    } else if (blockOnly) {
        // Both ends belong to the selection, so 100 to 199 plays 100 frames. No block is needed;
        // without one, selStart and selEnd still hold a range.
        StartPlayback(selStart, selEnd - selStart + 1);
    } else {
        StartPlayback(0, frames());
    }
}

void TimeModel::StartPlayback(uint32_t start, uint32_t count) {
    if (start >= frames()) return;
    // The count is cut to what the sample holds: of 1000 frames, start 900 and count 300 leave
    // 100.
    count = std::min(count, frames() - start);
    if (count == 0) return;
    audio = Playing;
    paused = false;
    // Each playback and recording takes a new number, by which Handle tells its notice from one
    // left by an earlier device.
    device = nextDevice++;
    position = 0;
    // For example 100 frames of 16-bit stereo make 400 bytes, or 40000 when looped. The loop
    // switch is read only here, so turning it during a playback leaves that playback's total as it
    // is. The product is 64 bits wide because a long looped sound can pass 32.
    total = uint64_t(count) * m.channels * (m.bits / 8) * (loop ? kLoops : 1);
}

void TimeModel::StartRecording(const Step& s) {
    Box b = Box::Dialog(DLG_RECORD);
    b.record = s.record;
    ShowBox(b);
    // A length of zero seconds stands for a cancelled dialog, and the document stays as it was.
    if (s.record.seconds == 0) return;
    rec = s.record;
    // Two seconds of 8-bit mono at 11025 make a block of 22050 bytes and a buffer of 22000. In
    // 16-bit stereo the slack of 50 is not a whole number of 4-byte frames, so a session must end
    // such a recording before the buffer is full, or CompleteRecording reports a broken frame.
    recBytes = rec.rate * rec.channels * (rec.bits / 8) * rec.seconds;
    bufLen = recBytes - kRecordSlack;
    recorded.clear();
    audio = Recording;
    device = nextDevice++;
    have = true;
    // The selection covers the whole block while it records.
    block = false;
    selStart = 0;
    selEnd = recBytes / (rec.channels * (rec.bits / 8)) - 1;
}

bool TimeModel::ConfirmDiscard(const Step& s) {
    // True means the caller may go on and replace the document. Yes always leads through the file
    // box, even for a document that has a name, and cancelling that box calls off the whole
    // command just as Cancel does.
    if (!modified) return true;
    ShowBox(Box::Message(Question(title), s.question));
    if (s.question == IDCANCEL) return false;
    if (s.question == IDYES) return SaveAsCommand(s) && !modified;
    return true;
}

bool TimeModel::SaveAsCommand(const Step& s) {
    Settle();
    if (!have) return false;
    // The sound is stopped before the box opens, so the playback's notice is handled while the box
    // is up. Cancelling the box therefore leaves the document unchanged but the sound stopped.
    StopAudio();
    ShowBox(Box::File(BoxRecord::SaveFile, title, s.saveAs.empty() ? "" : dir + "/" + s.saveAs));
    if (s.saveAs.empty()) return false;
    path = dir + "/" + s.saveAs;
    title = s.saveAs;
    Write();
    modified = untitled = false;
    return true;
}

void TimeModel::SaveCommand(const Step& s) {
    Settle();
    if (!have) return;
    // A recording settled just above is untitled, so it always asks for a name here. A named
    // document is written over its own file with no box, and the stop notice waits for the next
    // run of the queue.
    if (untitled) {
        SaveAsCommand(s);
        return;
    }
    StopAudio();
    Write();
    modified = false;
}

// The file as a name in the folder: dialogs give full paths, a recording's
// name is in the current folder, which is the same.
void TimeModel::Write() {
    // Searching from position 0 only makes this a test for the prefix: with the folder /t,
    // /t/a.wav becomes a.wav, while untitled.wav stays as it is.
    std::string name = path.rfind(dir + "/", 0) == 0 ? path.substr(dir.size() + 1) : path;
    // The file gets the current rate, not the one it was loaded with. fileRate is left alone, so
    // Reset after a save still goes back to the rate of the last load or recording.
    disk[name] = File{m.channels, m.bits, m.sampleRate, m.Data()};
    // CompareDisk reads the files whenever this count moved, so a file the editor failed to write
    // is found even if the folder looks unchanged.
    ++writes;
}

void TimeModel::Load() {
    std::string name = path.rfind(dir + "/", 0) == 0 ? path.substr(dir.size() + 1) : path;
    auto it = disk.find(name);
    // By now path and title already name the missing file. Only have is cleared, after the box has
    // run the queue; modified keeps its value, so a later discard may still ask, under the new
    // title.
    if (it == disk.end()) {
        ShowBox(Box::Message(msg::kOpenFile));
        have = false;
        return;
    }
    const File& f = it->second;
    m.Set(f.data, f.channels, f.bits);
    m.sampleRate = m.fileRate = f.rate;
    ResetSelection();
    have = true;
    modified = false;
    marker = false;
}

void TimeModel::LoadFile(const std::string& filePath, const std::string& fileTitle) {
    path = filePath;
    title = fileTitle;
    // The playback is ended outright rather than stopped, so that no replay asked for earlier
    // starts on the new sample.
    EndPlayback();
    Load();
}

void TimeModel::OpenChosen(const std::string& name) {
    LoadFile(dir + "/" + name, name);
}

void TimeModel::OpenCommand(const Step& s) {
    Settle();
    // The question comes before the file is chosen. Someone who answers No and then cancels the
    // file box keeps the document, still marked as modified.
    if (!ConfirmDiscard(s)) return;
    ShowBox(Box::File(BoxRecord::OpenFile, "", s.openFile.empty() ? "" : dir + "/" + s.openFile));
    if (s.openFile.empty()) return;
    OpenChosen(s.openFile);
}

void TimeModel::ReopenCommand(const Step& s) {
    Settle();
    if (!have) return;
    // The names are copied because answering Yes saves under another name and changes them. If
    // a.wav is edited and saved as b.wav on the way, a.wav is still the file read again.
    const std::string keptPath = path, keptTitle = title;
    if (ConfirmDiscard(s)) LoadFile(keptPath, keptTitle);
}

void TimeModel::CloseRequest(const Step& s) {
    Settle();
    if (!ConfirmDiscard(s)) return;
    // closed must be set after Restart, which would clear it. It ends RunQueue, and Apply starts
    // the editor again when it sees it.
    Restart();
    closed = true;
}

// The edits, effects and conversions: each takes a recording first, tests
// its own preconditions, stops the sound and changes the sample.
void TimeModel::Edit(const Step& s) {
    Settle();
    if (!have) return;
    // Taken after Settle, which may have put a new sample in place. In the cases below, return
    // leaves the document's modified flag alone and break goes on to set it.
    const uint32_t n = frames();
    const bool inSample = block && selStart <= selEnd && selEnd < n;
    switch (s.kind) {
        case Step::Copy:
            if (!inSample) return;
            StopAudio();
            m.Copy(selStart, selEnd);
            return;
        case Step::Cut:
            if (!inSample) return;
            m.Cut(selStart, selEnd);
            StopAudio();
            // Done after the cut, since the new range is built from the new frame count.
            ResetSelection();
            break;
        case Step::Trim:
            if (!inSample) return;
            StopAudio();
            m.Trim(selStart, selEnd);
            ResetSelection();
            break;
        case Step::Paste: {
            if (!m.haveClip) return;
            // An empty clipboard is passed over in silence, while a missing marker is told with a
            // box.
            if (!marker) {
                ShowBox(Box::Message(msg::kSetMarker));
                return;
            }
            StopAudio();
            m.Paste(PasteMode(pasteMode), markerFrame);
            // n is the count before the paste. Inserting always resets the selection; the other
            // modes keep it unless the paste ran past the old end and made the sample longer.
            if (pasteMode == Insert || frames() > n) ResetSelection();
            break;
        }
        case Step::Reverse:
            StopAudio();
            // No block is needed here, which is why inSample is not used: without one, the range
            // last set by a click or by ResetSelection is reversed. The document counts as
            // modified even if the range does not fit.
            if (selStart <= selEnd && selEnd < n) m.Reverse(selStart, selEnd);
            break;
        case Step::Mute:
        case Step::FadeIn:
        case Step::FadeOut:
            // Without a block nothing happens at all. With a block outside the sample the frames
            // stay as they are, but the sound still stops and the document is marked modified.
            if (!block) return;
            StopAudio();
            if (inSample) {
                if (s.kind == Step::Mute)
                    m.Mute(selStart, selEnd);
                else
                    m.Fade(selStart, selEnd, s.kind == Step::FadeIn);
            }
            break;
        case Step::Swap:
            if (m.channels != 2) return;
            StopAudio();
            m.Swap();
            break;
        case Step::Channels:
            StopAudio();
            m.Channels();
            break;
        case Step::Bits:
            StopAudio();
            m.Bits();
            break;
        case Step::Halve:
            // A rate that would fall below 5000 is refused: 11025 gives 5512 and passes, 8000
            // gives 4000 and does not.
            if (m.sampleRate / 2 < 5000) return;
            StopAudio();
            m.Halve();
            ResetSelection();
            break;
        default: return;
    }
    modified = true;
}

void TimeModel::Scroll(const Step& s) {
    if (!have) return;
    // The model does not follow the view, so moving this bar changes nothing in it and does not
    // settle a recording. Compare checks only that the editor's view lies within the sample.
    if (s.kind == Step::ViewBar) return;
    Settle();
    uint32_t& r = m.sampleRate;
    switch (s.code) {
        // The limit is tested before the step is taken, so the unsigned rate cannot run below
        // zero. A step from 5010 down ends at 5000 and one from 44080 up at 44100; a file at 48000
        // moved up also comes to 44100.
        case SB_LINEUP: r = r < 5025 ? 5000 : r - 25; break;
        case SB_LINEDOWN: r = r > 44075 ? 44100 : r + 25; break;
        case SB_PAGEUP: r = r < 5250 ? 5000 : r - 250; break;
        case SB_PAGEDOWN: r = r > 43850 ? 44100 : r + 250; break;
        case SB_THUMBPOSITION:
        // The bar counts in tens of hertz: position 2205 gives 22050, and 400 is raised to 5000.
        case SB_THUMBTRACK: r = std::clamp<uint32_t>(uint32_t(int32_t(s.position) * 10), 5000, 44100); break;
        default: break;
    }
    // Set for every code, even one that leaves the rate where it was. The play command then starts
    // the sample, restarts a running playback or resumes a paused one.
    modified = true;
    PlayCommand(false);
}

void TimeModel::Run(const Step& s) {
    // The list holds the boxes of this step alone, including those that come up while the queue
    // runs at the end.
    boxes.clear();
    switch (s.kind) {
        case Step::Open: OpenCommand(s); break;
        case Step::Reopen: ReopenCommand(s); break;
        case Step::Save: SaveCommand(s); break;
        case Step::SaveAs: SaveAsCommand(s); break;
        case Step::Exit:
        // The step travels inside the notice, because its answers to the question and the file box
        // are needed only when the queue reaches it, which may be during a later step.
        case Step::Close: queue_.push_back(Notice{Notice::CloseRequest, 0, s}); break;
        case Step::Drop: queue_.push_back(Notice{Notice::DropRequest, 0, s}); break;
        case Step::Loop: loop = !loop; break;
        case Step::Play: PlayCommand(false); break;
        case Step::PlayBlock: PlayCommand(true); break;
        case Step::Stop: StopAudio(); break;
        case Step::Pause:
            if (playing()) paused = !paused;
            break;
        case Step::Record:
            Settle();
            // The playback ends before the question is asked, so it stays ended even if the
            // recording is then called off.
            EndPlayback();
            if (ConfirmDiscard(s)) StartRecording(s);
            break;
        case Step::Reset:
            Settle();
            // Going back to the file's rate does not mark the document as modified, unlike moving
            // the rate bar.
            m.sampleRate = m.fileRate;
            PlayCommand(false);
            break;
        case Step::ZoomIn:
        case Step::ZoomOut:
        case Step::DrawMode: break;
        case Step::PasteMode: pasteMode = s.mode; break;
        case Step::About: ShowBox(Box::Dialog(DLG_ABOUT)); break;
        case Step::RateBar:
        case Step::ViewBar: Scroll(s); break;
        case Step::Select:
        case Step::Click:
            // A block dragged, or a click that selects the frames shown.
            block = s.kind == Step::Select;
            selStart = s.first;
            selEnd = s.last;
            break;
        case Step::Marker:
            marker = true;
            markerFrame = s.first;
            break;
        case Step::Advance:
            if (audio == Recording) {
                // The buffer takes only what still fits: with 22000 bytes in all and 21900
                // recorded, a step of 500 adds 100. When the input runs out, silence follows,
                // which is 0x80 in 8 bits and 0 in 16.
                uint32_t n = std::min<uint32_t>(s.bytes, bufLen - uint32_t(recorded.size()));
                for (uint32_t i = 0; i < n; ++i)
                    recorded.push_back(inputUsed < input.size() ? input[inputUsed++]
                                       : rec.bits == 8          ? 0x80
                                                                : 0);
            } else if (audio == Playing && !paused) {
                position = std::min<uint64_t>(position + s.bytes, total);
            }
            break;
        case Step::Done:
            // The device finishes by itself: a recording keeps the bytes it has so far, a playback
            // counts as played to its end. A step on a stopped or idle device does nothing, so no
            // second notice is posted.
            if (audio == Recording) {
                Post(Notice::RecordDone);
                audio = RecordStopping;
            } else if (audio == Playing) {
                Post(Notice::PlaybackDone);
                audio = Stopping;
                position = total;
            }
            break;
        case Step::Tick:
        case Step::Pump:
        case Step::KindCount: break;
        default: Edit(s); break;
    }
    // Without the pump, notices stay queued and the next step begins in a stopping state. Deliver
    // follows the same flag, so the editor and the model lag alike.
    if (s.pump) RunQueue();
}

// ---------------------------------------------------------------------------
// The session.

namespace {

Bytes ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The names, sizes and change times of the folder's files: the disk is read
// again only when this changes.
std::string Fingerprint(const std::string& dir) {
    // The inode number shows a file that was replaced by another of the same size. The rows are
    // sorted because the folder is listed in no fixed order, and a folder that cannot be opened
    // gives an empty text.
    std::vector<std::string> rows;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string name = e->d_name;
            if (name == "." || name == "..") continue;
            struct stat st;
            if (stat((dir + "/" + name).c_str(), &st) != 0) continue;
            rows.push_back(name + " " + std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) +
                           "." + std::to_string(st.st_mtim.tv_nsec) + " " + std::to_string(st.st_ino));
        }
        closedir(d);
    }
    std::sort(rows.begin(), rows.end());
    std::string all;
    for (const std::string& r : rows) all += r + "\n";
    return all;
}

std::string Describe(const TimeModel::Box& b) {
    // The model's box goes through the same DescribeBox as the editor's, so the two texts can be
    // compared directly. One text serves messages and file boxes alike and is therefore put in
    // both places.
    BoxRecord r;
    r.kind = b.kind;
    r.text = b.text;
    r.ofn.file = b.text;
    r.templateId = b.templateId;
    return DescribeBox(r);
}

}  // namespace

void TimeSession::StartEditor() {
    ResetForTest();
    SetScriptedDevice(true);
    SetScriptedCaps(0xFFF, 0xFFF);
    // The leading colons call the program's own function; without them this method would call
    // itself.
    ASSERT_TRUE(::StartEditor(SW_SHOW));
    PumpMessages();
    // Boxes shown during the start are thrown away, so the first step is compared with its own
    // boxes only.
    TakeBoxRecords();
}

void TimeSession::Begin(const std::string& dir, const Bytes& input) {
    char* cwd = getcwd(nullptr, 0);
    oldCwd_ = cwd ? cwd : "/";
    free(cwd);
    // A recording's name has no folder, so the current folder must be the session's for the editor
    // and the model to mean the same file.
    ASSERT_EQ(chdir(dir.c_str()), 0);
    model_ = TimeModel();
    model_.dir = dir;
    model_.input = input;
    ResetScriptedDevice();
    // The device and the model are given the same bytes, which is what lets Compare hold the
    // recorded sample against the model's.
    ScriptedInput(input);
    ClearTestAnswers();
    StartEditor();
    diskPrint_ = Fingerprint(dir);
}

void TimeSession::End() {
    ClearTestAnswers();
    ResetForTest();
    EXPECT_EQ(chdir(oldCwd_.c_str()), 0);
}

void TimeSession::PutFile(const std::string& name, const TimeModel::File& f) {
    Bytes bytes = WavFile(f.channels, f.rate, f.bits, f.data);
    std::ofstream out(model_.dir + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // The file is closed before the fingerprint is taken, so that its final size and time are in
    // it and the next step does not see a change.
    out.close();
    model_.disk[name] = f;
    diskPrint_ = Fingerprint(model_.dir);
}

// What a person does for the step: the command from the menu or the panel,
// the bar moved, the mouse released in the view, the device moving on.
// Commands are handled at once, before anything already queued; a close and
// a drop come through the queue, as the window system delivers them.
void TimeSession::Deliver(const Step& s) {
    auto menu = [](int id) { SendMessage(ed.hMainWnd, WM_COMMAND, WPARAM(id), 0); };
    switch (s.kind) {
        case Step::Open: menu(CM_OPEN); break;
        case Step::Reopen: menu(CM_REOPEN); break;
        case Step::Save: menu(CM_SAVE); break;
        case Step::SaveAs: menu(CM_SAVEAS); break;
        case Step::Exit: menu(CM_EXIT); break;
        case Step::Close: PostMessage(ed.hMainWnd, WM_SYSCOMMAND, SC_CLOSE, 0); break;
        case Step::Drop: DropUrlsForTest(ed.hMainWnd, {"file://" + model_.dir + "/" + s.openFile}); break;
        case Step::Loop: menu(CM_LOOP); break;
        case Step::Play: menu(CM_PLAY); break;
        case Step::PlayBlock: menu(CM_PLAYBLOCK); break;
        case Step::Stop: menu(CM_STOP); break;
        case Step::Pause: menu(CM_PAUSE); break;
        case Step::Record: menu(CM_RECORD); break;
        case Step::Cut: menu(CM_CUT); break;
        case Step::Copy: menu(CM_COPY); break;
        case Step::Trim: menu(CM_TRIM); break;
        case Step::Paste: menu(CM_PASTE); break;
        case Step::Reset: SendMessage(ed.hPanel, WM_COMMAND, CM_RESET, 0); break;
        case Step::ZoomIn: menu(CM_ZOOMIN); break;
        case Step::ZoomOut: menu(CM_ZOOMOUT); break;
        case Step::Reverse: menu(CM_REVERSE); break;
        case Step::Mute: menu(CM_MUTE); break;
        case Step::FadeOut: menu(CM_FADEOUT); break;
        case Step::FadeIn: menu(CM_FADEIN); break;
        case Step::Channels: menu(CM_CHANNELS); break;
        case Step::Swap: menu(CM_SWAP); break;
        case Step::Bits: menu(CM_BITS); break;
        case Step::Halve: menu(CM_HALVE); break;
        // The mode is added to the first command's number, so the draw commands must be numbered
        // in a row. The same holds for the paste commands, whose order must also match PasteMode,
        // as the model casts the same number to it.
        case Step::DrawMode: menu(CM_DRAW_CONNECTED + s.mode); break;
        case Step::PasteMode: menu(CM_PASTE_INSERT + s.mode); break;
        case Step::About: menu(CM_ABOUT); break;
        case Step::RateBar:
        case Step::ViewBar:
            SendMessage(
                ed.hPanel, WM_HSCROLL, WPARAM(s.code),
                MAKELPARAM(WORD(s.position), s.kind == Step::RateBar ? ed.hRateScroll : ed.hViewScroll));
            break;
        case Step::Select:
        case Step::Click:
            // The state a finished drag or click leaves is written straight into the editor; no
            // mouse message is sent. The marker below is set the same way.
            ed.haveSelection = s.kind == Step::Select;
            ed.selStart = s.first;
            ed.selEnd = s.last;
            break;
        case Step::Marker:
            ed.haveMarker = 1;
            ed.markerFrame = s.first;
            break;
        case Step::Advance: ScriptedAdvance(s.bytes); break;
        case Step::Done: ScriptedDone(); break;
        // The model does nothing on a tick, so the comparison also shows that the timer leaves the
        // document alone.
        case Step::Tick: TickTimers(); break;
        case Step::Pump:
        case Step::KindCount: break;
    }
    if (s.pump) PumpMessages();
}

std::string TimeSession::Coverage() const {
    const char* const names[] = {"idle",      "playing",           "paused",         "stopping",
                                 "recording", "recording stopped", "a notice queued"};
    // Each step adds to one of the six states before the last; a queued notice is counted besides,
    // so the last figure overlaps the others.
    std::string text = std::to_string(steps - events_) + " commands and " + std::to_string(events_) +
                       " device and loop steps; begun ";
    for (int i = 0; i < 7; ++i)
        text += std::string(i ? ", " : "") + names[i] + " " + std::to_string(began_[i]);
    return text;
}

void TimeSession::Apply(const Step& s, const std::string& what) {
    ++steps;
    // Read before the model runs, as the count is of the state a step begins in.
    const int state = model_.audio == TimeModel::Playing && model_.paused ? 2
                      : model_.audio == TimeModel::Idle                   ? 0
                      : model_.audio == TimeModel::Playing                ? 1
                      : model_.audio == TimeModel::Stopping               ? 3
                      : model_.audio == TimeModel::Recording              ? 4
                                                                          : 5;
    ++began_[state];
    if (model_.queued()) ++began_[6];
    // This relies on Advance, Done, Tick and Pump standing last in Step::Kind.
    if (s.kind >= Step::Advance) ++events_;
    // The model goes first because its boxes tell which answers must be waiting when the editor
    // shows its own during Deliver.
    model_.Run(s);
    // The answers, in the order the model says the boxes come.
    for (const TimeModel::Box& b : model_.boxes) {
        switch (b.kind) {
            case BoxRecord::Message: QueueBoxAnswer(b.button); break;
            case BoxRecord::OpenFile:
            case BoxRecord::SaveFile:
                if (b.file.empty())
                    QueueFileCancel();
                else
                    QueueFileAnswer(b.file, 0);
                break;
            case BoxRecord::Dialog:
                if (b.templateId == DLG_ABOUT) {
                    QueueDialogResponder([](HWND d) { ClickControl(GetDlgItem(d, IDOK)); });
                } else {
                    RecordAnswer r = b.record;
                    QueueDialogResponder([r](HWND d) {
                        if (r.seconds == 0) {
                            ClickControl(GetDlgItem(d, IDCANCEL));
                            return;
                        }
                        // Any rate other than the first two picks 44100, any channel count but 1
                        // picks stereo and any width but 8 picks 16 bits, so a step's answer must
                        // use the dialog's own choices.
                        ClickControl(GetDlgItem(d, r.rate == 11025   ? ID_REC_11025
                                                   : r.rate == 22050 ? ID_REC_22050
                                                                     : ID_REC_44100));
                        ClickControl(GetDlgItem(d, r.channels == 1 ? ID_REC_MONO : ID_REC_STEREO));
                        ClickControl(GetDlgItem(d, r.bits == 8 ? ID_REC_8BITS : ID_REC_16BITS));
                        SetDlgItemText(d, ID_REC_LENGTH, std::to_string(r.seconds));
                        SendMessage(d, WM_COMMAND, ID_REC_LENGTH, 0);
                        ClickControl(GetDlgItem(d, IDOK));
                    });
                }
                break;
        }
    }
    Deliver(s);
    shown_ = TakeBoxRecords();
    // Answers the editor did not use are dropped, so that a box it failed to show cannot shift the
    // answers of the next step.
    ClearTestAnswers();
    Compare(what);
    if (model_.closed) {
        // The editor ended as the model says; it starts again for the rest.
        model_.Restart();
        StartEditor();
    }
}

void TimeSession::Compare(const std::string& what) {
    SCOPED_TRACE(what);
    const TimeModel& m = model_;
    std::vector<std::string> shown, expected;
    for (const BoxRecord& b : shown_) shown.push_back(DescribeBox(b));
    for (const TimeModel::Box& b : m.boxes) expected.push_back(Describe(b));
    // The boxes are compared first, and a failed assertion leaves this method, so a wrong box is
    // reported rather than the differences it leads to.
    ASSERT_EQ(shown, expected);
    CompareDisk(what);
    if (m.closed) {
        ASSERT_FALSE(IsWindow(ed.hMainWnd)) << "the editor did not end";
        ASSERT_EQ(OpenWaveHandleCount(), 0);
        return;
    }
    ASSERT_TRUE(IsWindow(ed.hMainWnd)) << "the editor ended";

    // The flags and the names.
    ASSERT_EQ(bool(ed.haveSample), m.have);
    ASSERT_EQ(bool(ed.isModified), m.modified);
    ASSERT_EQ(bool(ed.isUntitled), m.untitled);
    ASSERT_EQ(bool(ed.isRecording), m.recording());
    ASSERT_EQ(bool(ed.isPlaying), m.playing());
    ASSERT_EQ(bool(ed.isPaused), m.paused);
    ASSERT_EQ(bool(ed.loopMode), m.loop);
    ASSERT_EQ(int(ed.pasteMode), m.pasteMode);
    ASSERT_EQ(GetWindowText(ed.hMainWnd), m.windowTitle());
    if (m.have) {
        ASSERT_EQ(ed.filePath, m.path);
        ASSERT_EQ(ed.fileTitle, m.title);
    }

    // The device: what it holds and has played or recorded.
    const ScriptedDeviceState in = ScriptedState(ScriptedStream::Input);
    const ScriptedDeviceState out = ScriptedState(ScriptedStream::Output);
    ASSERT_EQ(in.open, m.recording());
    ASSERT_EQ(out.open, m.playing());
    // The position and the buffer are compared only while the device runs; once stopping, it has
    // given its buffer back.
    if (m.audio == TimeModel::Recording) {
        ASSERT_EQ(in.bufferBytes, m.bufLen);
        ASSERT_EQ(in.position, m.recorded.size());
    }
    if (m.audio == TimeModel::Playing) {
        ASSERT_EQ(out.position, m.position);
        ASSERT_EQ(uint64_t(out.bufferBytes) * out.loops, m.total);
    }

    // The editor state's invariants.
    ASSERT_EQ(bool(ed.timerId), ed.isPlaying || ed.isRecording);
    ASSERT_EQ(bool(ed.timerId), TimerRunning(ed.hPanel, 1));
    ASSERT_EQ(ed.isPlaying || ed.isRecording, ed.hWaveHdr != 0);
    if (ed.haveClipboard) {
        ASSERT_NE(ed.hClipboard, 0);
        ASSERT_GE(ed.clipFrames, 1u);
    }
    ASSERT_EQ(bool(ed.haveClipboard), m.m.haveClip);
    if (m.m.haveClip) {
        ASSERT_EQ(ed.clipFrames, m.m.clip.size());
        ASSERT_EQ(ed.clipChannels, m.m.clipChannels);
        ASSERT_EQ(ed.clipBits, m.m.clipBits);
        LockClipboard();
        // The bytes are copied while the clipboard is locked: 100 frames of 16-bit stereo make
        // 400.
        Bytes clip(clipBytes, clipBytes + size_t(ed.clipFrames) * ed.clipChannels * (ed.clipBits / 8));
        UnlockClipboard();
        ASSERT_EQ(clip, m.m.ClipData());
    }
    if (!m.have) return;
    ASSERT_EQ(ed.channels, m.channels());
    ASSERT_EQ(ed.bitsPerSample, m.bits());
    ASSERT_EQ(ed.sampleRate, m.rate());
    ASSERT_EQ(ed.frameBytes, ed.channels * (ed.bitsPerSample / 8));
    ASSERT_EQ(ed.centerValue, ed.bitsPerSample == 8 ? 128 : 0x8000);
    ASSERT_EQ(ed.frameCount, ed.dataBytes / ed.frameBytes);
    // While a recording is under way its completion brings canPlay up to date.
    if (!ed.isRecording) {
        ASSERT_EQ(bool(ed.canPlay), ed.sampleRate <= ed.maxPlayRate);
    }
    // In an empty view viewEnd is one below viewStart, so the span wraps to 0 and fits a sample
    // without frames. The sum is taken in 64 bits so that it cannot wrap as well.
    const uint32_t span = ed.viewEnd - ed.viewStart + 1;
    ASSERT_LE(uint64_t(ed.viewStart) + span, ed.frameCount) << ed.viewStart << ".." << ed.viewEnd;
    ASSERT_EQ(bool(ed.haveSelection), m.block);
    ASSERT_EQ(ed.selStart, m.selStart);
    ASSERT_EQ(ed.selEnd, m.selEnd);
    if (ed.haveSelection) {
        ASSERT_LT(ed.selStart, ed.selEnd);
        ASSERT_LT(ed.selEnd, ed.frameCount);
    } else {
        ASSERT_LE(uint64_t(ed.selStart) + uint32_t(ed.selEnd - ed.selStart + 1), ed.frameCount);
    }
    ASSERT_EQ(bool(ed.haveMarker), m.marker);
    if (m.marker) {
        ASSERT_EQ(ed.markerFrame, m.markerFrame);
    }
    ASSERT_FALSE(ed.isSelecting || ed.isPlacingMarker);

    // The sample: the bytes recorded so far, or what was loaded or recorded
    // and then edited, nothing else.
    LockSample();
    const Bytes held(sampleBytes, sampleBytes + ed.dataBytes);
    UnlockSample();
    if (m.recording()) {
        // During a recording the whole block is allocated, but only its first bytes are filled.
        // Checking its size first also keeps the comparison below from running past the end of the
        // copy.
        ASSERT_EQ(ed.dataBytes, m.recBytes);
        ASSERT_TRUE(std::equal(m.recorded.begin(), m.recorded.end(), held.begin()))
            << "the block does not hold the bytes recorded";
        return;
    }
    ASSERT_EQ(ed.fileRate, m.m.fileRate);
    ASSERT_EQ(GlobalSize(ed.hSample), ed.dataBytes);
    ASSERT_EQ(held, m.m.Data()) << "the sample is not the bytes loaded or recorded and then edited";
}

// Every file on disk is the one the model wrote or put there: no file is
// written from bytes that were not recorded or loaded and edited. The files
// are read again only when the folder changed or the model wrote.
void TimeSession::CompareDisk(const std::string& what) {
    WaitForFileCleanup();
    const std::string print = Fingerprint(model_.dir);
    const bool changed = print != diskPrint_;
    diskPrint_ = print;
    // Either sign is enough to read the files: a changed folder shows a write the model did not
    // make, a new count in the model shows one the editor may have missed.
    if (!changed && model_.writes == writesSeen_) return;
    writesSeen_ = model_.writes;
    std::vector<std::string> names;
    if (DIR* d = opendir(model_.dir.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string name = e->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    std::vector<std::string> known;
    for (const auto& entry : model_.disk) known.push_back(entry.first);
    // The names are compared before the contents, so a file too many is reported as well as a
    // missing one. The contents must then match to the byte, header included.
    ASSERT_EQ(names, known) << what << ": the files in the folder";
    for (const auto& [name, f] : model_.disk)
        ASSERT_EQ(ReadWhole(model_.dir + "/" + name), WavFile(f.channels, f.rate, f.bits, f.data))
            << what << ": " << name;
}
