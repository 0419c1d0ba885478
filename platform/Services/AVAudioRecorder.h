#pragma once
// A recorder writing one channel of 16-bit linear PCM to a WAV file. The input is a stand-in
// microphone: a soft 440 Hz tone, as long as the recording ran on the run-loop clock (so a test that
// advances the manual clock by 3 s gets a 3 s file). The file is written when the recording stops.
// Recording is refused while the audio session's microphone permission is denied.
//
// Threading: main thread.
#include <optional>
#include <string>

#include "Dispatch.h"

class AVAudioRecorder {
public:
    // `path`: the file to write; `sampleRate` in Hz.
    explicit AVAudioRecorder(std::string path, int sampleRate = 16000);
    ~AVAudioRecorder();

    const std::string& path() const { return path_; }
    int sampleRate() const { return sampleRate_; }

    bool prepareToRecord();
    // Starts (or resumes) recording; false when the microphone permission is denied or the folder
    // cannot be made.
    bool record();
    // Ends the recording and writes the file (false when the write failed; the file is then absent).
    bool stop();
    bool isRecording() const { return recording_; }
    // Seconds recorded so far (while recording), or the length of the last recording.
    TimeInterval currentTime() const;
    // Removes the file; false when there was none.
    bool deleteRecording();

private:
    std::string path_;
    int sampleRate_;
    bool recording_ = false;
    TimeInterval startedAt_ = 0;
    TimeInterval recorded_ = 0;
};
