/*
 * Plays clips through SDL_mixer, with the mixer's own state deciding what is still sounding. A
 * play request gets its audio from ChunkFor, which caches one chunk per clip address, and
 * one-shots then get a channel from FreeVoiceChannel. Update polls the mixer to notice the end of
 * the music, and afterwards drops chunks that are no longer needed. Requests do nothing while
 * mOpen is false.
 */
#include "engine/audio/sdl/sdl_audio_service.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstring>

#include "engine/core/log.h"

namespace eng {

namespace {

constexpr int kMusicChannel = 0;

// Adding 0.5 makes the cast round to nearest: 0.7 * 128 = 89.6 becomes 90, not 89.
int MixVolume(float volume) { return static_cast<int>(volume * MIX_MAX_VOLUME + 0.5f); }

}  // namespace

SdlAudioService::SdlAudioService(SdlAudioOptions options) : mOptions(options) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Error(Cat("Audio: SDL audio did not start (", SDL_GetError(),
                       "); sounds stay silent. Headless machines need SDL_AUDIODRIVER=dummy."));
        return;
    }
    // Kept apart from mOpen so that the destructor gives the subsystem back even if the mixer
    // fails to open below.
    mSubsystem = true;
    if (Mix_OpenAudio(options.frequency, AUDIO_S16SYS, options.channels, options.chunkSamples) !=
        0) {
        Log::Error(Cat("Audio: cannot open the sound device (", Mix_GetError(),
                       "); sounds stay silent. Check the output device or set SDL_AUDIODRIVER."));
        return;
    }
    // The device may open with other values than those requested; ChunkFor converts to the ones
    // read back here.
    Mix_QuerySpec(&mFrequency, &mFormat, &mDeviceChannels);
    // At least one voice must exist, because FreeVoiceChannel can fall back to channel 1. Options
    // of 0 and -5 both end up as 1.
    mOptions.voices = std::max(1, mOptions.voices);
    mOptions.maxVoices = std::max(mOptions.voices, mOptions.maxVoices);
    Mix_AllocateChannels(mOptions.voices + 1);
    // Channel 0 is ours to give; the mixer never picks it for a "-1" request.
    Mix_ReserveChannels(1);
    // Indexed by channel number, music included. Voice 0 marks a channel that has not carried a
    // one-shot.
    mChannelVoice.assign(static_cast<std::size_t>(mOptions.voices + 1), 0);
    mOpen = true;
    Log::Info(Cat("Audio: SDL_mixer ", SDL_GetCurrentAudioDriver(), ", ", mFrequency, " Hz, ",
                  mDeviceChannels, " channel(s), ", mOptions.voices, " voices"));
}

SdlAudioService::~SdlAudioService() {
    if (mOpen) {
        // Stream and chunks must go before Mix_CloseAudio, and the channels are halted first so
        // that nothing reads a buffer being freed.
        FreeStream();
        Mix_HaltChannel(-1);
        for (auto& [key, c] : mChunks) FreeChunk(c);
        mChunks.clear();
        Mix_CloseAudio();
    }
    if (!mSubsystem) return;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // The window backend may have gone first and left SDL to us; the last one out shuts it down.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

void SdlAudioService::FreeChunk(Chunk& c) {
    // Mix_FreeChunk halts any channel still on it; the pcm buffer is ours (QuickLoad_RAW).
    if (c.chunk) Mix_FreeChunk(c.chunk);
    c.chunk = nullptr;
}

Mix_Chunk* SdlAudioService::ChunkFor(const std::shared_ptr<const SoundClip>& clip) {
    // The key is a bare address, which does not keep the clip alive; the weak_ptr in the entry
    // tells whether it still belongs to the same clip.
    auto it = mChunks.find(clip.get());
    if (it != mChunks.end()) {
        // The same address may be a new clip once the old one died.
        if (!it->second.clip.expired()) return it->second.chunk;
        // Freeing also cuts off any channel still playing the old clip's chunk.
        FreeChunk(it->second);
        mChunks.erase(it);
    }
    if (!clip->vorbis.empty()) {
        // Effects are short: decoded once, by the mixer, into the device format.
        Chunk c;
        c.clip = clip;
        // The final 1 hands the RWops to the mixer, which closes it whether or not decoding works.
        // The clip's bytes are not needed by the chunk afterwards.
        c.chunk = Mix_LoadWAV_RW(
            SDL_RWFromConstMem(clip->vorbis.data(), static_cast<int>(clip->vorbis.size())), 1);
        if (!c.chunk) {
            Log::Error(Cat("Audio: cannot decode ", clip->path, ": ", Mix_GetError()));
            return nullptr;
        }
        return mChunks.emplace(clip.get(), std::move(c)).first->second.chunk;
    }
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip->channels), clip->sampleRate,
                          mFormat, static_cast<Uint8>(mDeviceChannels), mFrequency) < 0) {
        Log::Error(Cat("Audio: cannot convert ", clip->path, " (", clip->channels, " ch, ",
                       clip->sampleRate, " Hz) to the device format: ", SDL_GetError()));
        return nullptr;
    }
    Chunk c;
    c.clip = clip;
    const std::size_t bytes = clip->samples.size() * sizeof(std::int16_t);
    // SDL converts in place, so the buffer needs room for the largest intermediate size: 1000
    // bytes with a len_mult of 4 take 4000. len_cvt then gives the real length.
    c.pcm.resize(bytes * static_cast<std::size_t>(std::max(1, cvt.len_mult)));
    std::memcpy(c.pcm.data(), clip->samples.data(), bytes);
    std::size_t length = bytes;
    if (cvt.needed) {
        cvt.buf = c.pcm.data();
        cvt.len = static_cast<int>(bytes);
        if (SDL_ConvertAudio(&cvt) != 0) {
            Log::Error(Cat("Audio: converting ", clip->path, " failed: ", SDL_GetError()));
            return nullptr;
        }
        length = static_cast<std::size_t>(cvt.len_cvt);
    }
    // Has to come before Mix_QuickLoad_RAW, which borrows the pointer and the size instead of
    // copying the samples.
    c.pcm.resize(length);
    c.chunk = Mix_QuickLoad_RAW(c.pcm.data(), static_cast<Uint32>(c.pcm.size()));
    if (!c.chunk) {
        Log::Error(Cat("Audio: cannot make a chunk of ", clip->path, ": ", Mix_GetError()));
        return nullptr;
    }
    // Moving the vector keeps its buffer, so the chunk's pointer stays valid.
    return mChunks.emplace(clip.get(), std::move(c)).first->second.chunk;
}

int SdlAudioService::FreeVoiceChannel() {
    const int count = static_cast<int>(mChannelVoice.size());
    // Starts at 1 because channel 0 belongs to music. The result is not recorded here:
    // DoPlayOneShot writes mChannelVoice once the sound has started.
    for (int ch = 1; ch < count; ++ch)
        if (!Mix_Playing(ch)) return ch;
    if (count - 1 < mOptions.maxVoices) {
        // Doubles the voices up to the limit; the extra 1 is the music channel. With 16 voices and
        // a limit of 48, the size goes 17, 33, 49. The old count is the index of the first new
        // channel.
        const int grown = std::min(mOptions.maxVoices, (count - 1) * 2) + 1;
        Mix_AllocateChannels(grown);
        mChannelVoice.resize(static_cast<std::size_t>(grown), 0);
        return count;
    }
    // Every voice busy: the oldest one-shot gives way.
    int oldest = 1;
    // Takes the lowest voice number as the oldest, which relies on numbers rising with each play.
    for (int ch = 2; ch < count; ++ch)
        if (mChannelVoice[ch] < mChannelVoice[oldest]) oldest = ch;
    Mix_HaltChannel(oldest);
    return oldest;
}

bool SdlAudioService::DoPlayOneShot(Voice voice, const std::shared_ptr<const SoundClip>& clip,
                                    float volume) {
    if (!mOpen) return false;
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk) return false;
    const int ch = FreeVoiceChannel();
    // The volume is set before the channel starts, so no mixing pass hears the old one.
    Mix_Volume(ch, MixVolume(volume));
    if (Mix_PlayChannel(ch, chunk, 0) < 0) {
        Log::Warning(Cat("Audio: ", clip->path, " did not play: ", Mix_GetError()));
        return false;
    }
    // A sound started during a global pause waits on its channel until DoSetPausedAll(false)
    // resumes it.
    if (pausedAll()) Mix_Pause(ch);
    mChannelVoice[static_cast<std::size_t>(ch)] = voice;
    return true;
}

bool SdlAudioService::IsPlaying(Voice voice) const {
    // Without the test for 0, a channel that never carried a one-shot would match.
    if (!mOpen || voice == 0) return false;
    for (std::size_t ch = 1; ch < mChannelVoice.size(); ++ch)
        if (mChannelVoice[ch] == voice) return Mix_Playing(static_cast<int>(ch)) != 0;
    return false;
}

void SdlAudioService::DoStopAllEffects() {
    if (!mOpen) return;
    for (std::size_t ch = 1; ch < mChannelVoice.size(); ++ch) Mix_HaltChannel(static_cast<int>(ch));
}

void SdlAudioService::FreeStream() {
    if (!mStream) return;
    // The stream reads the clip's bytes while it plays, so it is halted and freed before
    // mStreamClip lets go of them.
    Mix_HaltMusic();
    Mix_FreeMusic(mStream);
    mStream = nullptr;
    mStreamClip.reset();
}

void SdlAudioService::DoPlayMusic(const std::shared_ptr<const SoundClip>& clip, bool loop,
                                  float volume) {
    if (!mOpen) return;
    if (!clip->vorbis.empty()) {
        // Music is decoded as it plays, from the compressed bytes the clip keeps.
        FreeStream();
        mStream = Mix_LoadMUS_RW(
            SDL_RWFromConstMem(clip->vorbis.data(), static_cast<int>(clip->vorbis.size())), 1);
        if (!mStream) {
            Log::Warning(Cat("Audio: music ", clip->path, " cannot be read: ", Mix_GetError()));
            return;
        }
        // Shared ownership keeps the compressed bytes alive for as long as the stream may read
        // them.
        mStreamClip = clip;
        // Remembered even while muted, so that DoSetMuted(false) can bring it back.
        mMusicVolume = MixVolume(volume);
        Mix_VolumeMusic(mMuted ? 0 : mMusicVolume);
        // Mix_PlayMusic counts plays while Mix_PlayChannel counts repeats, so "once" is 1 here and
        // 0 for the chunk below.
        if (Mix_PlayMusic(mStream, loop ? -1 : 1) < 0) {
            Log::Warning(Cat("Audio: music ", clip->path, " did not start: ", Mix_GetError()));
            FreeStream();
            return;
        }
        if (pausedAll()) Mix_PauseMusic();
        return;
    }
    FreeStream();
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk) return;
    Mix_Volume(kMusicChannel, MixVolume(volume));
    if (Mix_PlayChannel(kMusicChannel, chunk, loop ? -1 : 0) < 0) {
        Log::Warning(Cat("Audio: music ", clip->path, " did not start: ", Mix_GetError()));
        return;
    }
    if (pausedAll()) Mix_Pause(kMusicChannel);
}

void SdlAudioService::DoStopMusic() {
    if (!mOpen) return;
    Mix_HaltChannel(kMusicChannel);
    FreeStream();
}

void SdlAudioService::DoPauseMusic() {
    if (!mOpen) return;
    // Pauses both kinds of music, so it need not ask which one is in use.
    Mix_Pause(kMusicChannel);
    Mix_PauseMusic();
}

void SdlAudioService::DoResumeMusic() {
    // During a global pause the music stays held; DoSetPausedAll(false) later decides from
    // musicState whether it runs.
    if (!mOpen || pausedAll()) return;
    Mix_Resume(kMusicChannel);
    Mix_ResumeMusic();
}

void SdlAudioService::DoSetMusicVolume(float volume) {
    if (!mOpen) return;
    Mix_Volume(kMusicChannel, MixVolume(volume));
    mMusicVolume = MixVolume(volume);
    Mix_VolumeMusic(mMuted ? 0 : mMusicVolume);
}

void SdlAudioService::DoSetMuted(bool muted) {
    if (!mOpen) return;
    mMuted = muted;
    Mix_MasterVolume(muted ? 0 : MIX_MAX_VOLUME);
    // The master volume leaves the music stream alone.
    Mix_VolumeMusic(muted ? 0 : mMusicVolume);
}

void SdlAudioService::DoSetPausedAll(bool paused) {
    if (!mOpen) return;
    if (paused) {
        Mix_Pause(-1);
        Mix_PauseMusic();
        return;
    }
    // This wakes channel 0 as well, so music that was paused on its own has to be paused again
    // below.
    Mix_Resume(-1);
    if (musicState() == MusicState::Paused) {
        Mix_Pause(kMusicChannel);
    } else {
        Mix_ResumeMusic();
    }
}

bool SdlAudioService::musicStreaming() const { return mStream && Mix_PlayingMusic(); }

void SdlAudioService::Update(double) {
    if (!mOpen) return;
    // The mixer counts a paused track as playing, so a pause is not mistaken for the end.
    const bool playing = mStream ? Mix_PlayingMusic() != 0 : Mix_Playing(kMusicChannel) != 0;
    if (musicState() == MusicState::Playing && !playing) {
        FreeStream();
        MusicEnded();
    }
    // A chunk outlives its clip while a channel plays it, since freeing it would cut the sound
    // short. Mix_GetChunk can still name a chunk that has finished, hence the Mix_Playing test
    // beside it.
    for (auto it = mChunks.begin(); it != mChunks.end();) {
        bool inUse = !it->second.clip.expired();
        for (std::size_t ch = 0; !inUse && ch < mChannelVoice.size(); ++ch)
            inUse = Mix_Playing(static_cast<int>(ch)) &&
                    Mix_GetChunk(static_cast<int>(ch)) == it->second.chunk;
        if (inUse) {
            ++it;
        } else {
            FreeChunk(it->second);
            it = mChunks.erase(it);
        }
    }
}

}  // namespace eng
