#pragma once

#include <string>

// Implemented by whoever fills the device's sample blocks (the application).
class AudioDeviceCallback {
public:
    virtual ~AudioDeviceCallback() = default;
    // Fills output with frames x output-channel interleaved samples in -1..1; input holds
    // frames x input-channel samples or is null. Runs on the audio thread.
    virtual void process(const float* input, float* output, int frames) = 0;
    // The format the device was granted, told on the starting thread before the first
    // process call, so that whatever process renders with is settled before the audio thread
    // reads it. SDL's device tells it; PortAudio's plays the channels it was asked for.
    virtual void formatGranted(int /*inputs*/, int /*outputs*/, double /*sampleRate*/) {}
};

// An open sound output that calls one callback for every block of samples.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual void setCallback(AudioDeviceCallback* callback) { this->callback = callback; }
    virtual void setNumChannels(int inputs, int outputs) {
        numInputs = inputs;
        numOutputs = outputs;
    }
    virtual void setSampleRate(double rate) { sampleRate = rate; }
    // Chooses the back end's host API by name; back ends with only one ignore it.
    virtual void setApi(const std::wstring& name) = 0;
    // Opens the output and starts calling the callback. False (and logged) when it cannot,
    // or when the device is already running.
    virtual bool start() = 0;
    // Closes the output; harmless on a stopped device.
    virtual void stop() = 0;
    // Closes the output and opens it afresh, finding a sound server that came back. May take
    // a good part of a second, so it is not called from the frame thread.
    virtual bool reopen() {
        stop();
        return start();
    }
    // Whether the back end says its output has gone while it may still be calling back (SDL
    // keeps calling into a buffer nobody hears once its sound server has gone). Main thread.
    virtual bool outputLost() { return false; }
    virtual int getNumInputs() { return numInputs; }
    virtual int getNumOutputs() { return numOutputs; }
    virtual double getSampleRate() { return sampleRate; }

protected:
    void* handle = nullptr;
    AudioDeviceCallback* callback = nullptr;
    int numInputs = 0;
    int numOutputs = 2;
    double sampleRate = 44100.0;
};
