// SPDX-License-Identifier: MIT
// A world for the tests of saves: a.wav opened, then another sample in the
// editor, modified, so that a save has new contents to write; and what a
// child process that saved reports.
#pragma once

#include <string>
#include <vector>

#include "child_process.h"
#include "files_fixture.h"

class SaveFixture : public FilesFixture {
  protected:
    void SetUp() override {
        FilesFixture::SetUp();
        before_ = WavFile(1, 11025, 8, Pattern(100));
        wav_ = Write("a.wav", before_);
        Open(wav_);
        LoadSampleBytes(Pattern(3000, 5), 1, 8, 8000);
        ed.isModified = 1;
    }
    static Bytes After() { return WavFile(1, 8000, 8, Pattern(3000, 5)); }
    std::string wav_;
    Bytes before_;
};

// Checks, in a child that has just saved, that the save showed exactly the
// messages `shown` (none when it went through) and left the sample modified
// exactly when it failed; once its removals are done, so that the child's
// folder is as it leaves it.
inline void CheckSaveOutcome(ChildChecks& check, const std::vector<std::string>& shown) {
    WaitForFileCleanup();
    std::vector<std::string> texts;
    for (const BoxRecord& box : TakeBoxRecords())
        if (box.kind == BoxRecord::Message) texts.push_back(box.text);
    std::string seen;
    for (const std::string& text : texts) seen += " \"" + text + "\"";
    check(texts == shown, "the messages were" + (seen.empty() ? std::string(" none") : seen));
    check(bool(ed.isModified) == !shown.empty(), shown.empty() ? "still modified" : "no longer modified");
}
