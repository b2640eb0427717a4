#pragma once
// The player's entry point: one running instance per user, a further start hands its command line
// to the running main window, a full start creates the auto-created windows, sends its own command
// line to its own main window and runs the event loop. A further start with arguments ends with
// exit code 1, and says why on the error output, when it could not hand them over (no running
// window, more than a window message takes, no answer); every other end is exit code 0.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace kvl {

constexpr const char* kInstanceMutexName = "Kelvoplayer-088FA840-B10D-11D3-BC36-006067709674";

enum PlayerMessageCode : quint64 {
    CopyDataClear = 23,
    CopyDataMusicFiles = 24,
    CopyDataFolder = 25,
    CopyDataFile = 26,
    CopyDataAudioCd = 27,
};

// The code a start sends for its arguments. ownStart: the full start's message to itself, which
// also honours "/MF". Switches compare exactly, with case.
quint64 chooseMessageCode(const QStringList& args, bool ownStart,
                          const std::function<bool(const QString&)>& isCdRomRoot);

// The player message's data: the hand-over text of the arguments as they were given (bytes,
// normally UTF-8), with its zero byte.
QByteArray handOverData(const QList<QByteArray>& args);

// True when the start is a second start: the mutex existed and argument 1 is neither "RELOAD"
// nor "/N".
bool isSecondStart(bool mutexExisted, const QStringList& args);

int runPlayer(int argc, char** argv);

}  // namespace kvl
