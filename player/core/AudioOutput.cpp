/*
 * Builds one flat list of output entries in three blocks, turns an index in it into a device, and
 * starts or frees the audio engine on that device. DirectSound entries start the engine on the
 * device itself; the other two kinds start it without sound and let a callback pull from a mixer
 * stream. An index only has meaning against the counts and number lists that buildDeviceList last
 * filled. Signals ask listeners to stop what is open, as the mixer is the only stream kept here.
 */
#include "player/core/AudioOutput.h"

#include "platform/audio/AudioEngine.h"
#include "platform/core/Paths.h"
#include "platform/ini/IniFile.h"
#include "player/core/Options.h"

namespace kvl {

AudioOutputSetup::AudioOutputSetup(Options& options, QObject* parent)
    : QObject(parent), options_(options) {}

AudioOutputSetup::~AudioOutputSetup() {
    if (running_) switchOff();
}

int WasapiOutputProc(void* buffer, int length, void* user) {
    // The user pointer is the address of MixerStream, not a handle, so each call sees the current
    // mixer, even one made after the output was initialised.
    const auto* mixer = static_cast<const std::atomic<quint32>*>(user);
    const int got = audio::ChannelGetData(mixer->load(), buffer, length);
    return got < 0 ? 0 : got;
}

QStringList AudioOutputSetup::buildDeviceList() {
    DirectSoundDevices.clear();
    WasapiDevices.clear();
    WasapiExclusiveDevices.clear();
    DirectSoundDeviceCount = WasapiDeviceCount = WasapiExclusiveDeviceCount = 0;
    Entries.clear();

    Entries << QStringLiteral("DirectSound: Default Device");
    ++DirectSoundDeviceCount;
    audio::DeviceInfo info;
    // Disabled devices are skipped, so a place in the block can differ from the engine's number n;
    // the number is stored for choose to look up. The default entry stores none, which leaves the
    // number list one shorter than its count.
    for (int n = 1; audio::GetDeviceInfo(n, &info); ++n) {
        if (!(info.flags & audio::DEVICE_ENABLED)) continue;
        Entries << QStringLiteral("DirectSound: ") + info.name;
        ++DirectSoundDeviceCount;
        DirectSoundDevices << n;
    }
    // The shared block lists the server's sinks, the exclusive block the hw: devices.
    QList<int> shared, exclusive;
    // Both kinds come from one enumeration in any order; they are gathered apart first because
    // choose needs each block to be contiguous.
    QStringList sharedNames, exclusiveNames;
    for (int n = 0; audio::OutputGetDeviceInfo(n, &info); ++n) {
        if (!(info.flags & audio::DEVICE_ENABLED) || (info.flags & audio::DEVICE_INPUT)) continue;
        if (info.flags & audio::DEVICE_EXCLUSIVE) {
            exclusive << n;
            exclusiveNames << info.name;
        } else {
            shared << n;
            sharedNames << info.name;
        }
    }
    Entries << QStringLiteral("WASAPI: Default Device");
    ++WasapiDeviceCount;
    for (int i = 0; i < shared.size(); ++i) {
        Entries << QStringLiteral("WASAPI: ") + sharedNames[i];
        ++WasapiDeviceCount;
        WasapiDevices << shared[i];
    }
    Entries << QStringLiteral("WASAPI Exclusive: Default Device");
    ++WasapiExclusiveDeviceCount;
    for (int i = 0; i < exclusive.size(); ++i) {
        Entries << QStringLiteral("WASAPI Exclusive: ") + exclusiveNames[i];
        ++WasapiExclusiveDeviceCount;
        WasapiExclusiveDevices << exclusive[i];
    }
    return Entries;
}

AudioOutputSetup::Choice AudioOutputSetup::choose(int i) const {
    // With D = 3 and W = 2, index 3 is the shared default, index 4 reads WasapiDevices[0] (4 - 3 -
    // 1), and index 5 is the exclusive default. The extra 1 taken off is the block's default
    // entry.
    const int D = DirectSoundDeviceCount, W = WasapiDeviceCount;
    // No selection, or an index past the end of a rebuilt list, is the default device.
    if (i < 0 || i >= Entries.size()) return {Role::DirectSound, -1};
    if (i < D) return {Role::DirectSound, i == 0 ? -1 : DirectSoundDevices.value(i - 1, -1)};
    if (i < D + W) return {Role::Shared, i == D ? -1 : WasapiDevices.value(i - D - 1, -1)};
    return {Role::Exclusive, i == D + W ? -1 : WasapiExclusiveDevices.value(i - D - W - 1, -1)};
}

int AudioOutputSetup::storedDeviceIndex() {
    const IniFile ini(dataFile(QStringLiteral("options.ini")));
    return ini.readInteger(QStringLiteral("DefaultRenderer"), QStringLiteral("AudioDevice"), 0);
}

void AudioOutputSetup::releaseOpenStream() {
    emit stopRequested(true);
}

bool AudioOutputSetup::switchOn(int index) {
    emit stopRequested(false);
    return initialiseOutput(index);
}

bool AudioOutputSetup::initialiseOutput(int index) {
    // Recorded before the attempt, so selectedIndex() also names an entry that failed to start.
    index_ = index;
    const Choice choice = choose(index);
    bool ok = false;
    if (choice.role == Role::DirectSound) {
        audio::SetConfig(audio::CONFIG_UPDATEPERIOD, 100);
        ok = audio::Init(choice.device, 44100, 0);
        UseDirectSound = true;
    } else {
        audio::SetConfig(audio::CONFIG_UPDATEPERIOD, 0);
        audio::Init(0, 44100, 0);  // the no-sound device: streams are made, the mixer is pulled
        const quint32 flags = audio::OUTPUT_AUTOFORMAT | audio::OUTPUT_BUFFER |
                              (choice.role == Role::Exclusive ? audio::OUTPUT_EXCLUSIVE : 0u);
        ok = audio::OutputInit(choice.device, 0, 0, flags, 0.4f, 0.05f, WasapiOutputProc,
                               &MixerStream);
        if (ok) {
            audio::OutputInfo info;
            audio::OutputGetInfo(&info);
            // The mixer takes its rate and channel count from the initialised output, so it can
            // only be made after OutputInit; it is in place before OutputStart.
            MixerStream = audio::MixerStreamCreate(
                info.freq, info.chans,
                audio::STREAM_DECODE | audio::SAMPLE_FLOAT |
                    (options_.softwareMixing() ? audio::SAMPLE_SOFTWARE : 0u));
            audio::OutputStart();
            UseDirectSound = false;
        }
    }
    if (ok) {
        running_ = true;
        return true;
    }
    // The engine is left off: nothing goes on against a freed output, and "Enable" is unchecked, so
    // every later open goes to the video engine.
    const int code = audio::ErrorGetCode();
    // The error code is read before these calls so that they cannot change what is reported.
    audio::Free();
    audio::OutputFree();
    MixerStream = 0;
    running_ = false;
    releaseOpenStream();
    options_.setUseEngine(false);
    emit initialisationFailed(code);
    return false;
}

void AudioOutputSetup::switchOff() {
    audio::Free();
    audio::OutputFree();
    MixerStream = 0;
    running_ = false;
    releaseOpenStream();
}

bool AudioOutputSetup::changeDevice(int index) {
    releaseOpenStream();
    audio::Free();
    audio::OutputFree();
    MixerStream = 0;
    running_ = false;
    const bool ok = initialiseOutput(index);
    IniFile ini(dataFile(QStringLiteral("options.ini")));
    // The index is stored whether or not the output came up, so the next switchOnStored tries the
    // same entry.
    ini.writeInteger(QStringLiteral("DefaultRenderer"), QStringLiteral("AudioDevice"), index);
    ini.flush();
    return ok;
}

bool AudioOutputSetup::switchOnStored() {
    // The list comes first: the range check below and choose both depend on it.
    const QStringList entries = buildDeviceList();
    emit deviceListBuilt(entries);
    const int stored = storedDeviceIndex();
    // A stored index past the end of the rebuilt list selects nothing: the default device.
    options_.setOutputDevice(stored >= 0 && stored < entries.size() ? stored : -1);
    return switchOn(options_.outputDevice());
}

void AudioOutputSetup::setBufferLength(int ms) {
    audio::SetConfig(audio::CONFIG_BUFFER, ms);
}

}  // namespace kvl
