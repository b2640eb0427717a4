#pragma once
// Bringing the audio engine up and down on the output the user chose: the device list in its three
// blocks ("DirectSound:" entries are the engine's own devices, "WASAPI:" the sound server's sinks
// fed from the mixer stream, "WASAPI Exclusive:" ALSA hw: devices fed from the mixer stream), the
// initialisation of the chosen entry, switching off, changing the device and the buffer length.
// The settings window's handlers call it (attachAudioOutput binds them); the state it leaves
// (UseDirectSound, MixerStream) is read by everything that opens or drives an audio channel.
// Threads: everything here runs on the user-interface thread except WasapiOutputProc, which runs
// on the audio engine's output thread and reads only MixerStream (an atomic: the mixer is made
// and freed on the user-interface thread while the output may be running). It takes no lock of
// its own; the engine's locks are listed in platform/audio/AudioEngine.h.
#include <QList>
#include <QObject>
#include <QStringList>
#include <atomic>

namespace kvl {

class Options;

class AudioOutputSetup : public QObject {
    Q_OBJECT
public:
    enum class Role { DirectSound, Shared, Exclusive };
    struct Choice {
        Role role = Role::DirectSound;
        int device = -1;  // the engine's device number, -1 for the default
    };

    bool UseDirectSound = true;
    std::atomic<quint32> MixerStream{0};
    int DirectSoundDeviceCount = 0;
    int WasapiDeviceCount = 0;
    int WasapiExclusiveDeviceCount = 0;
    QList<int> DirectSoundDevices;
    QList<int> WasapiDevices;
    QList<int> WasapiExclusiveDevices;
    QStringList Entries;  // the device list's entries, top to bottom

    // The set-up reads and writes the output choices of this store.
    explicit AudioOutputSetup(Options& options, QObject* parent = nullptr);
    // An output that runs is switched off first: its thread reads MixerStream.
    ~AudioOutputSetup() override;

    // Steps 1-4 of switching on: the three blocks of the device list.
    QStringList buildDeviceList();
    // The output that entry `index` of the list selects (no selection: the default device).
    Choice choose(int index) const;
    // Switching on with the list built: stops an open item, then initialises entry `index`.
    // False when the output could not be initialised (the engine is then left off).
    bool switchOn(int index);
    void switchOff();
    // Re-initialises on another entry and stores the index as [DefaultRenderer] AudioDevice.
    bool changeDevice(int index);
    void setBufferLength(int ms);
    // [DefaultRenderer] AudioDevice of options.ini (default 0).
    static int storedDeviceIndex();

    // Switching on with the stored choice: builds the list, selects the stored entry (the default
    // device when it is past the list's end) and initialises it.
    bool switchOnStored();

    // Whether an output is up (streams can be made).
    bool running() const { return running_; }
    int selectedIndex() const { return index_; }

signals:
    // The device list of a switch-on by the stored choice, before the choice is made.
    void deviceListBuilt(const QStringList& entries);
    // The output is about to be replaced or to go: what plays on it stops first. With audioOnly
    // only an audio-engine channel is affected; otherwise any open item.
    void stopRequested(bool audioOnly);
    // The chosen output could not be initialised (the engine's error code); the engine is off.
    void initialisationFailed(int code);

private:
    bool initialiseOutput(int index);
    void releaseOpenStream();
    Options& options_;
    bool running_ = false;
    int index_ = 0;
};

// Feeds the shared and exclusive outputs from the mixer stream (runs on the output's thread).
int WasapiOutputProc(void* buffer, int length, void* user);

}  // namespace kvl
