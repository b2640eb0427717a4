#pragma once
// The host of the Winamp-style plug-ins: effect (DSP) plug-ins in 256 numbered slots, and
// general-purpose plug-ins with their init, configuration and quit. Both kinds are shared objects
// (platform/audio/WinampDsp.h, platform/loader/WinampGeneral.h) found in a folder "WinAmp/DSP" or
// "WinAmp/General" beside the program and in the data folder, never in the current folder, and
// opened only when platform/loader/PluginLibrary.h trusts the file and its folder.
//
// Effect plug-ins: slot n holds module 0 of the n-th library found, or nothing when the library
// could not be opened, has no entry point, or gives a header of another version; every slot has a
// name line (empty for a refused library), so that slot numbers do not move. A file that the
// ownership rule keeps out is not counted as found: it gets no slot. Switching "DSP" on
// starts every module (its init) and hands it to the transport through the list of started modules
// the host is given (the player's context keeps it); off stops them (quit). General-purpose
// plug-ins that give a record of the right version are listed as "<description> | <file name>", get
// the main window and their module, and are initialised at once; each gets its quit once, at exit.
// A NULL function of a plug-in is never called.
//
// The host holds what the settings window's design kept as its members: the slots (DspPlugins),
// the general-purpose records in load order (GeneralPlugins); the window lists their names.
// What could not be loaded is collected as text for the general message window (takeProblems);
// the player fills the lists once per run. User-interface thread only.
#include <QString>
#include <QStringList>
#include <vector>

#include "platform/audio/WinampDsp.h"
#include "platform/loader/PluginLibrary.h"
#include "platform/loader/WinampGeneral.h"

namespace kvl {

class WinampPlugins {
public:
    static constexpr int kDspSlots = 256;

    // started: where the started effect modules go for the transport to attach.
    explicit WinampPlugins(std::vector<KvlDspModule*>& started) : started_(started) {}

    struct DspSlot {
        KvlDspModule* module = nullptr;  // nullptr: the library was refused
        QString name;
        bool started = false;
    };

    // "WinAmp/<kind>" beside the program, then in the data folder.
    static QStringList folders(const QString& kind);

    // Loads the effect plug-ins of the folders (at most 256), in order, in place of any loaded
    // before (the player loads them once per run).
    void loadDspPlugins(const QStringList& folders, void* parentWindow);
    const std::vector<DspSlot>& dspSlots() const { return dsp_; }
    QStringList dspNames() const;
    // Starts (stops) every loaded module; the started ones are what the transport attaches.
    void startDsp();
    void stopDsp();
    bool dspStarted() const { return dspOn_; }
    // The configuration of a slot's module; false when the slot holds none or it has no config.
    bool configDsp(int slot);

    // Loads and initialises the general-purpose plug-ins of the folders (the player does it once
    // per run).
    void loadGeneralPlugins(const QStringList& folders, void* parentWindow);
    // The list lines, entry i for plug-in i.
    const QStringList& generalLines() const { return generalLines_; }
    const std::vector<KvlGeneralPlugin*>& generalPlugins() const { return general_; }
    void configGeneral(int index);
    // Tells every general-purpose plug-in to quit, in load order, and empties the list, so that
    // none is told twice.
    void quitGeneralPlugins();

    // The lines of what could not be loaded since the last call.
    QStringList takeProblems();

private:
    void report(const QString& path, const QString& why);
    // The file opened and checked for loading; empty, and reported, when the rule refuses it.
    plugins::CheckedPluginFile openChecked(const QString& path);

    std::vector<KvlDspModule*>& started_;
    std::vector<DspSlot> dsp_;
    bool dspOn_ = false;
    std::vector<KvlGeneralPlugin*> general_;
    QStringList generalLines_;
    QStringList problems_;
};

}  // namespace kvl
