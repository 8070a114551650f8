#pragma once
// Audio on SDL_mixer. Clips are converted once to the device format and kept as chunks while
// their clip lives; compressed music is not: the mixer's music stream decodes it as it plays.
// Channel 0 is the music player for uncompressed tracks (a chunk looped on it); the
// others carry one-shots, more are added when all are busy, and past the limit the oldest
// one-shot gives way. A device that does not open is logged once; the service then keeps
// only the state, like the null backend without its clock. One at a time per process: the
// mixer device is shared.
#include <map>
#include <memory>
#include <vector>

#include "engine/audio/audio_service.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace eng {

struct SdlAudioOptions {
    int frequency = 44100;
    int channels = 2;         // output channels: 2 = stereo
    int chunkSamples = 1024;  // device buffer; ~23 ms at 44.1 kHz
    int voices = 16;          // one-shot channels to start with
    int maxVoices = 48;
};

class SdlAudioService final : public AudioService {
public:
    explicit SdlAudioService(SdlAudioOptions options = {});
    ~SdlAudioService() override;

    const char* name() const override { return "sdl"; }
    bool isOpen() const override { return mOpen; }
    bool IsPlaying(Voice voice) const override;
    // Frees the chunks of clips nobody holds any more and that no channel plays.
    void Update(double realSeconds) override;

    // One-shot channels now allocated (grows under load up to maxVoices).
    int voiceChannels() const { return static_cast<int>(mChannelVoice.size()) - 1; }
    std::size_t chunkCount() const { return mChunks.size(); }
    // True while compressed music plays from its stream (nothing of it decoded ahead).
    bool musicStreaming() const;

protected:
    bool DoPlayOneShot(Voice voice, const std::shared_ptr<const SoundClip>& clip,
                       float volume) override;
    void DoStopAllEffects() override;
    void DoPlayMusic(const std::shared_ptr<const SoundClip>& clip, bool loop,
                     float volume) override;
    void DoStopMusic() override;
    void DoPauseMusic() override;
    void DoResumeMusic() override;
    void DoSetMusicVolume(float volume) override;
    void DoSetMuted(bool muted) override;
    void DoSetPausedAll(bool paused) override;

private:
    struct Chunk {
        std::weak_ptr<const SoundClip> clip;
        std::vector<unsigned char> pcm;  // in the device format; the chunk points into it
        Mix_Chunk* chunk = nullptr;
    };

    Mix_Chunk* ChunkFor(const std::shared_ptr<const SoundClip>& clip);
    int FreeVoiceChannel();
    void FreeChunk(Chunk& c);
    void FreeStream();

    SdlAudioOptions mOptions;
    bool mOpen = false;
    bool mSubsystem = false;
    int mFrequency = 0;
    unsigned short mFormat = 0;
    int mDeviceChannels = 0;
    std::map<const SoundClip*, Chunk> mChunks;
    std::vector<Voice> mChannelVoice;
    Mix_Music* mStream = nullptr;
    std::shared_ptr<const SoundClip> mStreamClip;  // the bytes the stream reads
    int mMusicVolume = 128;
    bool mMuted = false;  // the voice last started on each channel; [0] is music
};

}  // namespace eng
