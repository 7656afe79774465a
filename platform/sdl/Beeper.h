#pragma once
// The beep: a short square wave through SDL audio. The audio device is opened at the first beep
// and closed again when the program has been quiet for a while, so an idle program keeps no
// audio thread busy. Without a usable audio device the beep is silent.

#include <SDL.h>

#include <cstdint>
#include <vector>

class Beeper {
  public:
    static constexpr int FrequencyHz = 800;
    static constexpr int DurationMs = 100;

    Beeper() = default;
    ~Beeper();
    Beeper(const Beeper&) = delete;
    Beeper& operator=(const Beeper&) = delete;

    void beep(int64_t nowMs);
    // Closes the device once the last beep has long been played.
    void idle(int64_t nowMs);
    // Closes the device now (before SDL shuts down).
    void close();

    // One beep's samples (signed 16 bit, mono) at `rate` samples per second.
    static std::vector<int16_t> squareWave(int rate);

  private:
    bool open();

    SDL_AudioDeviceID device_ = 0;
    bool unavailable_ = false;
    int64_t lastBeepMs_ = 0;
    std::vector<int16_t> samples_;
};
