#include "platform/sdl/Beeper.h"

#include <dlfcn.h>

namespace {

extern "C" void ignoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// Without a sound card the ALSA library writes a dozen lines of its configuration errors to the
// terminal when SDL tries it; the beep is silent then anyway, which is no error. SDL loads the
// library at run time, so its message handler is set the same way (the library is loaded once
// per process, so this is the one SDL uses). Without the library there is nothing to silence.
void silenceAlsa() {
    static bool done = false;
    if (done) return;
    done = true;
    void* alsa = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(::dlsym(alsa, "snd_lib_error_set_handler")))
        set(ignoreAlsaMessage);
    // The library stays loaded: SDL uses it, and the handler must stay in place.
}

// How long after the last beep the device stays open (beeps often come in runs).
constexpr int64_t kKeepOpenMs = 2000;
constexpr int16_t kAmplitude = 6000;
}  // namespace

Beeper::~Beeper() {
    close();
}

void Beeper::close() {
    if (device_) SDL_CloseAudioDevice(device_);
    device_ = 0;
}

std::vector<int16_t> Beeper::squareWave(int rate) {
    int n = rate * DurationMs / 1000;
    std::vector<int16_t> s(n);
    for (int i = 0; i < n; ++i) {
        // Which half of its period sample i falls in.
        bool high = (static_cast<long long>(i) * FrequencyHz * 2 / rate) % 2 == 0;
        s[i] = high ? kAmplitude : static_cast<int16_t>(-kAmplitude);
    }
    return s;
}

bool Beeper::open() {
    if (device_) return true;
    if (unavailable_) return false;
    silenceAlsa();
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        unavailable_ = true;
        return false;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (!device_) {
        unavailable_ = true;
        return false;
    }
    samples_ = squareWave(have.freq);
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void Beeper::beep(int64_t nowMs) {
    if (!open()) return;
    lastBeepMs_ = nowMs;
    Uint32 bytes = static_cast<Uint32>(samples_.size() * sizeof(int16_t));
    // A run of beeps (a held key at the edge of a field) queues at most one more.
    if (SDL_GetQueuedAudioSize(device_) < bytes) SDL_QueueAudio(device_, samples_.data(), bytes);
}

void Beeper::idle(int64_t nowMs) {
    if (!device_ || nowMs - lastBeepMs_ < kKeepOpenMs) return;
    if (SDL_GetQueuedAudioSize(device_) != 0) return;
    close();
}
