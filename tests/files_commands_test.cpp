// SPDX-License-Identifier: MIT
// Open, Reopen, Save and Save As with the file dialogs answered by the
// responders, the unsaved-changes question, and the failures of reading and
// writing on real files.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>

#include <cerrno>

#include "files_fixture.h"

namespace {

class FilesCommands : public FilesFixture {
  protected:
    // Makes the editor hold a fresh recording, as its completion leaves it.
    void Recorded() {
        LoadSampleBytes(Pattern(100), 1, 8, 11025);
        ed.filePath = ed.fileTitle = "untitled.wav";
        ed.fileType = Wav;
        ed.isUntitled = ed.isModified = 1;
    }
    std::string wav_;
    void SetUp() override {
        FilesFixture::SetUp();
        wav_ = Write("a.wav", WavFile(1, 11025, 8, Pattern(100)));
    }
};

TEST_F(FilesCommands, OpenDialogSettings) {
    ed.fileFilterIndex = 2;
    Open(wav_);
    std::vector<BoxRecord> shown = TakeBoxRecords();
    ASSERT_EQ(shown.size(), 1u);
    const BoxRecord& r = shown[0];
    EXPECT_EQ(r.kind, BoxRecord::OpenFile);
    EXPECT_EQ(r.title, "Open File");
    EXPECT_TRUE(r.answered);
    EXPECT_EQ(r.answer, 1);
    EXPECT_EQ(r.owner, ed.hPanel);
    EXPECT_EQ(r.ofn.filters,
              (std::vector<std::pair<std::string, std::string>>{{"Wave Files (*.WAV)", "*.wav"},
                                                                {"Voc Files (*.VOC)", "*.voc"},
                                                                {"All sample Files", "*.wav;*.voc"}}));
    EXPECT_EQ(r.ofn.nFilterIndex, 2u);
    EXPECT_EQ(r.ofn.file, "");
    EXPECT_EQ(r.ofn.flags, DWORD(OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST));
    EXPECT_EQ(r.ofn.defExt, "*");
    EXPECT_EQ(r.ofn.initialDir, "");
    EXPECT_EQ(ed.filePath, wav_);
    EXPECT_EQ(ed.fileTitle, "a.wav");
    EXPECT_TRUE(ed.haveSample);
    EXPECT_FALSE(ed.isModified);
}

TEST_F(FilesCommands, SaveAsDialogSettings) {
    Open(wav_);
    TakeBoxRecords();
    ed.fileFilterIndex = 3;  // "All sample Files", chosen in Open
    QueueFileCancel();
    SaveSampleAs();
    std::vector<BoxRecord> shown = TakeBoxRecords();
    ASSERT_EQ(shown.size(), 1u);
    const BoxRecord& r = shown[0];
    EXPECT_EQ(r.kind, BoxRecord::SaveFile);
    EXPECT_EQ(r.title, "Save File As");
    EXPECT_EQ(r.answer, 0);
    EXPECT_EQ(r.ofn.filters, (std::vector<std::pair<std::string, std::string>>{
                                 {"Wave Files (*.WAV)", "*.wav"}, {"Voc Files (*.VOC)", "*.voc"}}));
    EXPECT_EQ(r.ofn.nFilterIndex, 3u);
    EXPECT_EQ(r.ofn.file, "a.wav");
    EXPECT_EQ(r.ofn.flags, DWORD(OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST));
    EXPECT_EQ(r.ofn.defExt, "*");
    // The index the dialog ends with is one of its own filters.
    SaveAs(PathOf("b.wav"));
    EXPECT_EQ(ed.fileFilterIndex, 1u);
    QueueFileAnswer(PathOf("c.voc"), 2);
    SaveSampleAs();
    EXPECT_EQ(ed.fileFilterIndex, 2u);
    EXPECT_EQ(ed.fileType, VocPlain);
}

TEST_F(FilesCommands, KindFromExtensionIgnoresCase) {
    Bytes voc = VocPrefix();
    AddSoundBlock(voc, 131, Pattern(10));
    struct Case {
        const char* name;
        bool isVoc;
    } cases[] = {{"SOUND.Wav", false}, {"sound.VOC", true}, {"x.y.wav", false}, {"UP.WAV", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = Write(c.name, c.isVoc ? voc : WavFile(1, 8000, 8, Pattern(10)));
        Open(path);
        EXPECT_TRUE(Messages().empty());
        EXPECT_TRUE(ed.haveSample);
        EXPECT_EQ(ed.fileType, c.isVoc ? VocPlain : Wav);
        EXPECT_EQ(ed.fileTitle, c.name);
    }
}

// A name with another extension is refused; the loaded document keeps its
// own path, title and kind, so that Save does not write the refused file.
TEST_F(FilesCommands, RefusedExtensionKeepsDocument) {
    Open(wav_);
    Messages();
    for (const char* name : {"SOUND.AIF", "noext", "sound.", "dir.wav/sound", "a.wave"}) {
        SCOPED_TRACE(name);
        std::string other = PathOf(name);
        Open(other);
        EXPECT_EQ(Messages(), std::vector<std::string>{msg::kOnlyWavVoc});
        SaveAs(other);
        EXPECT_EQ(Messages(), std::vector<std::string>{msg::kOnlyWavVoc});
        EXPECT_TRUE(ed.haveSample);
        EXPECT_EQ(ed.filePath, wav_);
        EXPECT_EQ(ed.fileTitle, "a.wav");
        EXPECT_EQ(ed.fileType, Wav);
        EXPECT_FALSE(Exists(other));
    }
    ed.isModified = 1;
    SaveSample();
    EXPECT_EQ(Read(wav_), WavFile(1, 11025, 8, Pattern(100)));
}

TEST_F(FilesCommands, CancelAndDialogErrors) {
    Open(wav_);
    TakeBoxRecords();
    ed.isModified = 1;
    ed.fileFilterIndex = 2;
    QueueBoxAnswer(IDNO);
    QueueFileCancel();
    OpenSample();
    QueueFileCancel();
    SaveSampleAs();
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Sample a.wav has not been saved; Save it now ?"});
    EXPECT_TRUE(ed.haveSample);
    EXPECT_TRUE(ed.isModified);
    EXPECT_EQ(ed.fileFilterIndex, 2u);

    ed.isModified = 0;
    SetNextCommDlgError(0x3002);
    OpenSample();  // no queued answer counts as cancel
    EXPECT_EQ(Messages(), std::vector<std::string>{msg::kOpenDialog});
    SetNextCommDlgError(0x3003);
    SaveSampleAs();
    EXPECT_EQ(Messages(), std::vector<std::string>{msg::kSaveDialog});
    EXPECT_TRUE(ed.haveSample);
    EXPECT_EQ(ed.filePath, wav_);
}

TEST_F(FilesCommands, QuestionBeforeOpen) {
    Recorded();
    // Cancel: no dialog at all.
    QueueBoxAnswer(IDCANCEL);
    OpenSample();
    std::vector<BoxRecord> shown = TakeBoxRecords();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, BoxRecord::Message);
    EXPECT_EQ(shown[0].title, msg::kQuestionTitle);
    EXPECT_EQ(shown[0].text, "Sample untitled.wav has not been saved; Save it now ?");
    EXPECT_EQ(shown[0].type, UINT(MB_ICONQUESTION | MB_YESNOCANCEL));
    EXPECT_TRUE(ed.isModified);

    // Yes, then Cancel in Save As: nothing was saved, so Open stops there
    // and the recording stays, still modified.
    QueueBoxAnswer(IDYES);
    QueueFileCancel();
    OpenSample();
    shown = TakeBoxRecords();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].kind, BoxRecord::SaveFile);
    EXPECT_EQ(shown[1].ofn.file, "untitled.wav");
    EXPECT_TRUE(ed.haveSample);
    EXPECT_TRUE(ed.isModified);
    EXPECT_EQ(SampleBytes(), Pattern(100));
    EXPECT_FALSE(Exists(PathOf("untitled.wav")));

    // No: nothing is saved, Open goes on.
    ed.isModified = 1;
    QueueBoxAnswer(IDNO);
    Open(wav_);
    EXPECT_EQ(TakeBoxRecords().size(), 2u);
    EXPECT_FALSE(ed.isModified);
    EXPECT_TRUE(ed.isUntitled);  // opening does not clear it

    // Not modified: no question.
    EXPECT_TRUE(ConfirmDiscard());
    EXPECT_TRUE(TakeBoxRecords().empty());
}

TEST_F(FilesCommands, YesSavesThroughSaveAs) {
    Open(wav_);
    ed.isModified = 1;
    QueueBoxAnswer(IDYES);
    QueueFileAnswer(PathOf("kept.wav"), 0);
    EXPECT_TRUE(ConfirmDiscard());
    EXPECT_EQ(Read(PathOf("kept.wav")), Read(wav_));
    EXPECT_FALSE(ed.isModified);
    EXPECT_EQ(ed.fileTitle, "kept.wav");
}

TEST_F(FilesCommands, SaveOfRecordingGoesThroughSaveAs) {
    Recorded();
    QueueFileCancel();
    SaveSample();
    std::vector<BoxRecord> shown = TakeBoxRecords();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, BoxRecord::SaveFile);
    EXPECT_EQ(shown[0].ofn.file, "untitled.wav");
    EXPECT_TRUE(ed.isModified);
    EXPECT_EQ(Listing(), std::vector<std::string>{"a.wav"});

    QueueFileAnswer(PathOf("rec.wav"), 0);
    SaveSample();
    EXPECT_EQ(TakeBoxRecords().size(), 1u);
    EXPECT_FALSE(ed.isModified);
    EXPECT_FALSE(ed.isUntitled);
    EXPECT_EQ(ed.filePath, PathOf("rec.wav"));
    EXPECT_EQ(ed.fileTitle, "rec.wav");
    EXPECT_EQ(Read(ed.filePath), WavFile(1, 11025, 8, Pattern(100)));
    // From now on Save writes without a dialog.
    ed.isModified = 1;
    SaveSample();
    EXPECT_TRUE(TakeBoxRecords().empty());
    EXPECT_FALSE(ed.isModified);
}

TEST_F(FilesCommands, VocLayoutChosenBySave) {
    struct Case {
        uint16_t channels;
        uint32_t rate;
        size_t header;
    } cases[] = {{1, 22050, 32}, {1, 22051, 40}, {2, 8000, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        LoadSampleBytes(Pattern(40), c.channels, 8, c.rate);
        SaveAs(PathOf("x.voc"));
        EXPECT_EQ(Read(PathOf("x.voc")).size(), c.header + 40 + 1);
        EXPECT_EQ(ed.fileType, c.header == 32 ? VocPlain : VocExtended);
    }
    // A plain VOC document made stereo is saved as an extended file.
    Bytes voc = VocPrefix();
    AddSoundBlock(voc, 131, Pattern(40));
    voc.push_back(0);
    std::string path = Write("m.voc", voc);
    Open(path);
    ASSERT_EQ(ed.fileType, VocPlain);
    ed.channels = 2;
    ed.frameBytes = 2;
    ed.isModified = 1;
    SaveSample();
    EXPECT_EQ(ed.fileType, VocExtended);
    EXPECT_EQ(Read(path).size(), 40u + 40 + 1);
    ReopenSample();
    EXPECT_EQ(ed.fileType, VocExtended);
    EXPECT_EQ(ed.channels, 2);
    EXPECT_EQ(ed.sampleRate, 8000u);
}

// Reopen reads the file that was current when it was chosen, also when the
// question saved the document elsewhere.
TEST_F(FilesCommands, ReopenReadsTheFileItWasChosenFor) {
    ReopenSample();  // nothing loaded: nothing happens
    EXPECT_TRUE(TakeBoxRecords().empty());
    Open(wav_);
    ed.isModified = 1;
    QueueBoxAnswer(IDYES);
    QueueFileAnswer(PathOf("b.voc"), 0);
    ReopenSample();
    EXPECT_TRUE(Exists(PathOf("b.voc")));
    EXPECT_EQ(ed.filePath, wav_);
    EXPECT_EQ(ed.fileTitle, "a.wav");
    EXPECT_EQ(ed.fileType, Wav);
    EXPECT_TRUE(ed.haveSample);
    EXPECT_FALSE(ed.isModified);
    EXPECT_EQ(SampleBytes(), Pattern(100));
}

TEST_F(FilesCommands, ReopenOfUnsavedRecording) {
    Recorded();
    ed.isModified = 0;
    std::string cwd = std::filesystem::current_path();
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    ReopenSample();
    EXPECT_EQ(Messages(), std::vector<std::string>{msg::kOpenFile});
    EXPECT_FALSE(ed.haveSample);
    Write("untitled.wav", WavFile(2, 8000, 8, Pattern(8)));
    ed.haveSample = 1;
    ReopenSample();
    EXPECT_TRUE(ed.haveSample);
    EXPECT_EQ(ed.channels, 2);
    ASSERT_EQ(chdir(cwd.c_str()), 0);
}

TEST_F(FilesCommands, FailedOpenLeavesNoSample) {
    Open(wav_);
    ed.haveMarker = 1;
    Messages();
    struct Case {
        std::string path;
        const char* message;
    } cases[] = {
        {PathOf("missing.wav"), msg::kOpenFile},
        {PathOf("folder.wav"), msg::kOpenFile},
        {Write("bad.wav", Bytes(60, 'x')), msg::kNotWav},
    };
    std::filesystem::create_directory(PathOf("folder.wav"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ed.haveSample = 1;
        Open(c.path);
        EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
        EXPECT_FALSE(ed.haveSample);
        EXPECT_TRUE(ed.haveMarker);
    }
}

TEST_F(FilesCommands, NamedPipeIsRefusedWithoutHanging) {
    std::string fifo = PathOf("pipe.wav");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    Open(fifo);
    EXPECT_EQ(Messages(), std::vector<std::string>{msg::kOpenFile});
    EXPECT_FALSE(ed.haveSample);
}

// A read that comes up short or fails is reported and refused.
TEST_F(FilesCommands, ShortReadIsRefused) {
    static int calls;
    struct Fault {
        const char* what;
        ReadCall call;
    } faults[] = {
        {"data cut short",
         [](int fd, void* b, size_t n) -> ssize_t { return ++calls == 1 ? ::read(fd, b, n) : 0; }},
        {"error in data",
         [](int fd, void* b, size_t n) -> ssize_t {
             if (++calls == 1) return ::read(fd, b, n);
             errno = EIO;
             return -1;
         }},
        {"error in header",
         [](int, void*, size_t) -> ssize_t {
             errno = EIO;
             return -1;
         }},
    };
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.what);
        calls = 0;
        SetFileCallsForTest(f.call, nullptr);
        Open(wav_);
        EXPECT_EQ(Messages(), std::vector<std::string>{msg::kReadFile});
        EXPECT_FALSE(ed.haveSample);
    }
    // Partial reads that go on are joined: the whole file arrives.
    SetFileCallsForTest([](int fd, void* b, size_t n) { return ::read(fd, b, n > 7 ? 7 : n); }, nullptr);
    Open(wav_);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(SampleBytes(), Pattern(100));
}

TEST_F(FilesCommands, SaveToFolderThatDoesNotExist) {
    Open(wav_);
    ed.isModified = 1;
    SaveAs(PathOf("no/such/folder.wav"));
    EXPECT_EQ(Messages(), std::vector<std::string>{msg::kOpenFile});
    EXPECT_TRUE(ed.isModified);
    // After Save As the path is already the new one, as the command sets it.
    EXPECT_EQ(ed.fileTitle, "folder.wav");
    // The next Open still asks about the unsaved changes.
    QueueBoxAnswer(IDCANCEL);
    OpenSample();
    EXPECT_EQ(Messages().size(), 1u);
}

TEST_F(FilesCommands, SaveOverFolder) {
    Open(wav_);
    ed.isModified = 1;
    std::filesystem::create_directory(PathOf("taken.wav"));
    SaveAs(PathOf("taken.wav"));
    EXPECT_EQ(Messages(), std::vector<std::string>{msg::kOpenFile});
    EXPECT_TRUE(std::filesystem::is_directory(PathOf("taken.wav")));
    EXPECT_TRUE(ed.isModified);
}

// A write that fails part way, as on a full disk, is reported, keeps the
// document modified, and leaves the previous file and the folder as they were.
TEST_F(FilesCommands, FailedWriteKeepsPreviousFile) {
    Open(wav_);
    Bytes before = Read(wav_);
    LoadSampleBytes(Pattern(20000), 2, 16, 22050);
    ed.isModified = 1;
    std::vector<std::string> listing = Listing();

    // A file size limit makes write(2) come up short and then fail, as a
    // full disk does.
    struct sigaction ignore = {}, old = {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &old);
    rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = {5000, saved.rlim_max};
    setrlimit(RLIMIT_FSIZE, &small);
    SaveSample();
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &old, nullptr);
    EXPECT_EQ(Messages(), std::vector<std::string>{msg::kWriteFile});
    EXPECT_TRUE(ed.isModified);
    EXPECT_EQ(Read(wav_), before);
    EXPECT_EQ(Listing(), listing);

    struct Fault {
        const char* what;
        WriteCall call;
    } faults[] = {
        {"no space",
         [](int, const void*, size_t) -> ssize_t {
             errno = ENOSPC;
             return -1;
         }},
        {"nothing written", [](int, const void*, size_t) -> ssize_t { return 0; }},
    };
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.what);
        SetFileCallsForTest(nullptr, f.call);
        SaveSample();
        EXPECT_EQ(Messages(), std::vector<std::string>{msg::kWriteFile});
        EXPECT_TRUE(ed.isModified);
        EXPECT_EQ(Read(wav_), before);
        EXPECT_EQ(Listing(), listing);
    }
    // Partial writes that go on are joined.
    SetFileCallsForTest(nullptr,
                        [](int fd, const void* b, size_t n) { return ::write(fd, b, n > 999 ? 999 : n); });
    SaveSample();
    EXPECT_TRUE(Messages().empty());
    EXPECT_FALSE(ed.isModified);
    EXPECT_EQ(Read(wav_), WavFile(2, 22050, 16, Pattern(20000)));
    EXPECT_EQ(Listing(), listing);
}

TEST_F(FilesCommands, SaveKeepsPermissionsAndLinks) {
    Open(wav_);
    ASSERT_EQ(chmod(wav_.c_str(), 0640), 0);
    LoadSampleBytes(Pattern(30), 1, 8, 8000);
    SaveSample();
    struct stat st;
    ASSERT_EQ(stat(wav_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(Read(wav_), WavFile(1, 8000, 8, Pattern(30)));

    // A new file gets the usual permissions.
    mode_t mask = umask(022);
    SaveAs(PathOf("new.wav"));
    umask(mask);
    ASSERT_EQ(stat(PathOf("new.wav").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);

    // Saving through a symbolic link writes its target and keeps the link.
    ASSERT_EQ(symlink(wav_.c_str(), PathOf("link.wav").c_str()), 0);
    Open(PathOf("link.wav"));
    LoadSampleBytes(Pattern(31), 1, 8, 8000);
    SaveSample();
    EXPECT_TRUE(std::filesystem::is_symlink(PathOf("link.wav")));
    EXPECT_EQ(Read(wav_), WavFile(1, 8000, 8, Pattern(31)));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(FilesCommands, SampleOfNoFrames) {
    Open(Write("empty.wav", WavFile(2, 8000, 16, {})));
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(ed.haveSample);
    EXPECT_EQ(ed.frameCount, 0u);
    ed.isModified = 1;
    SaveSample();
    EXPECT_EQ(Read(ed.filePath), WavFile(2, 8000, 16, {}));
    EXPECT_FALSE(ed.isModified);
}

TEST_F(FilesCommands, PathsHaveNoLengthLimit) {
    std::string folder = dir_;
    for (int i = 0; i < 6; ++i) {
        folder += "/" + std::string(60, char('a' + i));
        std::filesystem::create_directory(folder);
    }
    std::string name = std::string(200, 'n') + ".wav";
    std::string path = folder + "/" + name;
    LoadSampleBytes(Pattern(10), 1, 8, 8000);
    SaveAs(path);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(ed.fileTitle, name);
    Open(path);
    EXPECT_TRUE(ed.haveSample);
    EXPECT_EQ(ed.filePath, path);
}

}  // namespace

namespace {

// A file of more than the 2 GiB one read(2) call moves: the data arrive
// whole, the last byte included. The file is sparse, so it costs no disk;
// the block costs 2.25 GiB of memory, and under AddressSanitizer an eighth
// more for its shadow: a machine that cannot give that now, with half a GiB
// to spare for the tests beside it, skips it.
TEST_F(FilesCommands, DataBeyondTwoGiBArriveWhole) {
    const uint64_t bytes = 0x90000000u;
    const uint64_t needs = bytes + bytes / 8 + (uint64_t(512) << 20);
    if (GetFreeSpace(0) < needs)
        GTEST_SKIP() << "needs " << (needs >> 20) << " MiB of available memory, the machine has "
                     << (GetFreeSpace(0) >> 20) << " MiB";
    std::string path = Write("big.wav", WavFile(1, 8000, 8, {}));
    {
        Bytes header = WavFile(1, 8000, 8, {});
        PutLe(header, wav::kDataSize, uint32_t(bytes), 4);
        PutLe(header, wav::kRiffSize, uint32_t(bytes + 36), 4);
        int fd = open(path.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(pwrite(fd, header.data(), wav::kHeaderSize, 0), ssize_t(wav::kHeaderSize));
        const uint64_t marks[] = {0, 0x7FFFF000u, 0x80000000u, bytes - 1};
        for (uint64_t at : marks) ASSERT_EQ(pwrite(fd, "\x5A", 1, off_t(wav::kHeaderSize + at)), 1);
        close(fd);
    }
    Open(path);
    EXPECT_TRUE(Messages().empty());
    ASSERT_TRUE(ed.haveSample);
    EXPECT_EQ(ed.dataBytes, bytes);
    const uint8_t* p = static_cast<const uint8_t*>(sampleData);
    EXPECT_EQ(p[0], 0x5A);
    EXPECT_EQ(p[1], 0);
    EXPECT_EQ(p[0x7FFFF000u], 0x5A);
    EXPECT_EQ(p[0x80000000u], 0x5A);
    EXPECT_EQ(p[bytes - 2], 0);
    EXPECT_EQ(p[bytes - 1], 0x5A);
}

}  // namespace

namespace {

// The hourglass is up for the whole of a read or a write, and the arrow is
// back afterwards, also when the read or write failed.
TEST_F(FilesCommands, HourglassDuringReadAndWrite) {
    static int waitSeen, calls;
    waitSeen = calls = 0;
    SetFileCallsForTest(
        [](int fd, void* b, size_t n) {
            ++calls;
            waitSeen += IsWaitCursorShown();
            return ::read(fd, b, n);
        },
        [](int fd, const void* b, size_t n) {
            ++calls;
            waitSeen += IsWaitCursorShown();
            return ::write(fd, b, n);
        });
    Open(wav_);
    EXPECT_FALSE(IsWaitCursorShown());
    ed.isModified = 1;
    SaveSample();
    EXPECT_FALSE(IsWaitCursorShown());
    EXPECT_GE(calls, 4);
    EXPECT_EQ(waitSeen, calls);

    SaveAs(PathOf("no/folder.wav"));
    EXPECT_FALSE(IsWaitCursorShown());
    Open(PathOf("missing.wav"));
    EXPECT_FALSE(IsWaitCursorShown());
    EXPECT_EQ(Messages(), (std::vector<std::string>{msg::kOpenFile, msg::kOpenFile}));
}

}  // namespace
