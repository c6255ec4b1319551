#pragma once

#include <memory>
#include <utility>

#include <gtest/gtest.h>
#include <juce_audio_devices/juce_audio_devices.h>

namespace KXTest
{
/** An output device that opens at once and runs no thread: the test drives its callback. A
    device whose name starts with "Broken" refuses to open. While open it is counted in its type's
    count of open devices. */
class FakeAudioDevice : public juce::AudioIODevice
{
public:
    FakeAudioDevice (const juce::String& deviceName, const juce::String& deviceTypeName,
                     std::shared_ptr<int> typeOpenDevices = std::make_shared<int> (0))
        : juce::AudioIODevice (deviceName, deviceTypeName), openDevices (std::move (typeOpenDevices))
    {
    }

    ~FakeAudioDevice() override { close(); }

    juce::StringArray getOutputChannelNames() override { return {"Left", "Right"}; }
    juce::StringArray getInputChannelNames() override { return {}; }
    juce::Array<double> getAvailableSampleRates() override { return {48000.0}; }
    juce::Array<int> getAvailableBufferSizes() override { return {256}; }
    int getDefaultBufferSize() override { return 256; }

    juce::String open (const juce::BigInteger&, const juce::BigInteger& outputChannels, double, int) override
    {
        if (getName().startsWith ("Broken"))
            return "cannot open " + getName();

        activeOutputs = outputChannels;

        if (!std::exchange (opened, true))
            ++*openDevices;

        return {};
    }

    void close() override
    {
        stop();

        if (std::exchange (opened, false))
            --*openDevices;
    }

    bool isOpen() override { return opened; }

    void start (juce::AudioIODeviceCallback* newCallback) override
    {
        if (newCallback == nullptr || !opened)
            return;

        newCallback->audioDeviceAboutToStart (this);
        callback = newCallback;
    }

    void stop() override
    {
        if (auto* previous = std::exchange (callback, nullptr))
            previous->audioDeviceStopped();
    }

    bool isPlaying() override { return callback != nullptr; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return 256; }
    double getCurrentSampleRate() override { return 48000.0; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return activeOutputs; }
    juce::BigInteger getActiveInputChannels() const override { return {}; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

private:
    juce::AudioIODeviceCallback* callback = nullptr;
    juce::BigInteger activeOutputs;
    bool opened = false;
    std::shared_ptr<int> openDevices;
};

/** A device type offering a fixed list of output devices. Some of the system's types are called
    back by the devices they made, so a type must never go while one of its devices is open. */
class FakeAudioDeviceType : public juce::AudioIODeviceType
{
public:
    FakeAudioDeviceType (const juce::String& deviceTypeName, juce::StringArray outputNames)
        : juce::AudioIODeviceType (deviceTypeName), outputs (std::move (outputNames))
    {
    }

    ~FakeAudioDeviceType() override
    {
        EXPECT_EQ (*openDevices, 0) << getTypeName() << " destroyed while a device it made is open";
    }

    void scanForDevices() override { ++scans; }
    juce::StringArray getDeviceNames (bool wantInputNames) const override
    {
        return wantInputNames ? juce::StringArray() : outputs;
    }
    int getDefaultDeviceIndex (bool) const override { return 0; }
    int getIndexOfDevice (juce::AudioIODevice* device, bool asInput) const override
    {
        return device == nullptr || asInput ? -1 : outputs.indexOf (device->getName());
    }
    bool hasSeparateInputsAndOutputs() const override { return true; }

    juce::AudioIODevice* createDevice (const juce::String& outputDeviceName, const juce::String&) override
    {
        if (!outputs.contains (outputDeviceName))
            return nullptr;

        return new FakeAudioDevice (outputDeviceName, getTypeName(), openDevices);
    }

    juce::StringArray outputs;
    int scans = 0;

private:
    std::shared_ptr<int> openDevices = std::make_shared<int> (0);
};

/** A device type that, like some of the system's, scans only once: the outputs plugged in at its
    first scan are all it ever lists or opens. */
class ScanOnceAudioDeviceType : public FakeAudioDeviceType
{
public:
    ScanOnceAudioDeviceType (const juce::String& deviceTypeName, const juce::StringArray& pluggedOutputs)
        : FakeAudioDeviceType (deviceTypeName, {}), plugged (pluggedOutputs)
    {
    }

    void scanForDevices() override
    {
        if (scans++ == 0)
            outputs = plugged;
    }

private:
    const juce::StringArray& plugged;
};
} // namespace KXTest
