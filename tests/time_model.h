// SPDX-License-Identifier: MIT
// A plain model of the editor in time: the document, the files on disk, the
// sound device and the queue of its notices, written from the editor's
// described behaviour and not from its code. Every command, every device
// event (a stretch played or recorded, a buffer given back, a timer tick)
// and the handling of the queue are steps of the model; the session below
// runs each step on the editor and on the model and compares the two.
//
// The model's rules, briefly:
// - A command that reads or writes the sample or the document first takes a
//   recording under way (as Stop and its completion would); commands that
//   only look go on beside it.
// - Stop gives the buffer back at once; the completion notice is queued and
//   handled when the queue runs: by the message loop, or inside any box or
//   dialog, which runs the queue before it returns.
// - A notice of a device that is no longer the open one does nothing.
// - Record and the file reads end a playback and its completion at once and
//   forget a replay asked for.
// - The not-saved question answered Yes goes on only once Save As saved.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "edit_model.h"
#include "file_bytes.h"
#include "platform/win/winapi_test.h"

// The Record dialog's settings; seconds 0 stands for Cancel.
struct RecordAnswer {
    uint32_t rate = 11025;
    uint16_t channels = 1, bits = 8;
    uint32_t seconds = 1;
};

// One step of a session and the answers a person gives to the boxes it
// brings. File names are names in the session's folder; "" cancels.
struct Step {
    enum Kind {
        Open,
        Reopen,
        Save,
        SaveAs,
        Exit,
        Close,
        Drop,
        Loop,
        Play,
        PlayBlock,
        Stop,
        Pause,
        Record,
        Cut,
        Copy,
        Trim,
        Paste,
        Reset,
        ZoomIn,
        ZoomOut,
        Reverse,
        Mute,
        FadeOut,
        FadeIn,
        Channels,
        Swap,
        Bits,
        Halve,
        DrawMode,
        PasteMode,
        About,
        RateBar,
        ViewBar,
        Select,
        Marker,
        Click,  // the mouse in the view, as its release leaves the state
        Advance,
        Done,
        Tick,
        Pump,  // the device and the message loop
        KindCount
    } kind;
    explicit Step(Kind k) : kind(k) {}
    int question = IDNO;   // the answer to the not-saved question
    std::string saveAs;    // the Save As dialog's answer
    std::string openFile;  // the Open dialog's answer, or the dropped file
    RecordAnswer record;   // the Record dialog's answer
    int code = 0;          // scroll-bar notice
    int16_t position = 0;
    uint32_t first = 0, last = 0;  // Select: the block; Marker: first
    uint32_t bytes = 0;            // Advance
    int mode = 0;                  // DrawMode, PasteMode
    bool pump = true;              // the message loop runs after the step
};

const char* StepName(Step::Kind kind);

class TimeModel {
  public:
    struct File {
        uint16_t channels, bits;
        uint32_t rate;
        Bytes data;
    };
    // A box the editor shows, and how it is answered.
    struct Box {
        BoxRecord::Kind kind = BoxRecord::Message;
        std::string text;     // message text, Save As's name box
        int templateId = 0;   // dialogs
        int button = IDOK;    // message boxes
        std::string file;     // file dialogs: the path chosen, "" for Cancel
        RecordAnswer record;  // the Record dialog

        static Box Message(const std::string& text, int button = IDOK) {
            Box b;
            b.kind = BoxRecord::Message;
            b.text = text;
            b.button = button;
            return b;
        }
        static Box File(BoxRecord::Kind kind, const std::string& nameBox, const std::string& chosen) {
            Box b;
            b.kind = kind;
            b.text = nameBox;
            b.file = chosen;
            return b;
        }
        static Box Dialog(int templateId) {
            Box b;
            b.kind = BoxRecord::Dialog;
            b.templateId = templateId;
            return b;
        }
    };
    enum Audio { Idle, Playing, Stopping, Recording, RecordStopping };

    // The folder files live in; the Open and Save As dialogs answer with
    // paths in it, a recording is named "untitled.wav" in the current folder,
    // which is the same folder.
    std::string dir;
    std::map<std::string, File> disk;

    // The document.
    bool have = false, modified = false, untitled = false;
    std::string path, title;
    EditModel m;  // frames, format, rates and the clipboard
    bool block = false;
    uint32_t selStart = 0, selEnd = 0;
    bool marker = false;
    uint32_t markerFrame = 0;
    bool loop = false;
    int pasteMode = 0;

    // The sound device.
    Audio audio = Idle;
    bool paused = false, replayAll = false, replayBlock = false;
    int device = 0, nextDevice = 1;
    uint64_t position = 0, total = 0;
    RecordAnswer rec;
    uint32_t recBytes = 0, bufLen = 0;
    Bytes recorded;
    Bytes input;
    size_t inputUsed = 0;

    // The editor ended (Exit or Close went on).
    bool closed = false;
    int writes = 0;  // files the editor has written

    std::vector<Box> boxes;  // shown by the last step, in order

    bool playing() const { return audio == Playing || audio == Stopping; }
    bool recording() const { return audio == Recording || audio == RecordStopping; }
    uint32_t frames() const { return uint32_t(m.frames.size()); }
    // The document's rate and layout, as the editor holds them (a recording
    // under way already has its own).
    uint32_t rate() const { return recording() ? rec.rate : m.sampleRate; }
    uint16_t channels() const { return recording() ? rec.channels : m.channels; }
    uint16_t bits() const { return recording() ? rec.bits : m.bits; }
    // The title bar.
    std::string windowTitle() const { return have ? "Kelvari - " + title : "Kelvari"; }

    void Run(const Step& s);
    // A notice waits in the queue.
    bool queued() const { return !queue_.empty(); }
    // The editor starts afresh (after it was closed): nothing but the disk
    // and the sound input stay.
    void Restart();

  private:
    struct Notice {
        enum Kind { PlaybackDone, RecordDone, CloseRequest, DropRequest } kind;
        int device = 0;
        Step step{Step::Pump};  // the answers a close or a drop is given
    };
    std::deque<Notice> queue_;

    void ShowBox(Box b);
    void RunQueue();
    void Handle(const Notice& n);
    void Post(Notice::Kind kind) { queue_.push_back(Notice{kind, device, Step(Step::Pump)}); }

    // The device.
    void StopAudio();
    void EndPlayback();
    void Settle();
    void CompleteRecording();
    void PlaybackEnded();
    void PlayCommand(bool blockOnly);
    void StartPlayback(uint32_t start, uint32_t count);
    void StartRecording(const Step& s);

    // The document.
    void ResetSelection();
    bool ConfirmDiscard(const Step& s);
    bool SaveAsCommand(const Step& s);
    void SaveCommand(const Step& s);
    void OpenCommand(const Step& s);
    void OpenChosen(const std::string& name);
    void LoadFile(const std::string& filePath, const std::string& fileTitle);
    void ReopenCommand(const Step& s);
    void Load();
    void Write();
    void CloseRequest(const Step& s);
    void Edit(const Step& s);
    void Scroll(const Step& s);
};

// Runs steps on the editor (started as the entry point starts it, with the
// scripted device and the responders) and on the model, and compares them
// after every step.
class TimeSession {
  public:
    // A session in `dir`, which becomes the current folder; the scripted
    // input delivers `input`.
    void Begin(const std::string& dir, const Bytes& input);
    void End();
    // Puts a file on disk that the model knows too.
    void PutFile(const std::string& name, const TimeModel::File& f);
    // Runs one step on both and compares; `what` names the step in failures.
    void Apply(const Step& s, const std::string& what);
    const TimeModel& model() const { return model_; }
    uint64_t steps = 0;
    // How many steps began in each audio state, and with a notice queued.
    std::string Coverage() const;

  private:
    void Deliver(const Step& s);
    void Compare(const std::string& what);
    void CompareDisk(const std::string& what);
    void StartEditor();
    TimeModel model_;
    std::string oldCwd_;
    std::string diskPrint_;
    int writesSeen_ = 0;
    std::vector<BoxRecord> shown_;  // the boxes of the last step
    uint64_t began_[7] = {};        // idle, playing, paused, stopping, recording, record stopping, queued
    uint64_t events_ = 0;           // steps of the device and the loop
};
