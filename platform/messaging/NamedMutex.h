#pragma once
// Stands for a named mutex whose only use is the question "did it exist already?".
// A lock file $XDG_RUNTIME_DIR/KelvoMediaPlayer/<name>.lock (see runtimeFolder()) is held with
// flock for the life of the object. Every holder keeps a shared lock; a new holder first tries an
// exclusive one, and "already existed" means that another live process holds the file. The lock
// goes when the process ends, however it ends, so a crash never leaves a stale instance behind.
// Without a private runtime folder nothing is held and the mutex never existed already: each start
// then runs on its own rather than hand its command line to whoever owns the folder.
#include <QString>

namespace kvl {

class NamedMutex {
public:
    explicit NamedMutex(const QString& name);
    ~NamedMutex();
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

    bool alreadyExisted() const { return existed_; }
    bool isHeld() const { return fd_ >= 0; }
    // Waits up to timeoutMs until no other process holds the mutex; true when that happened.
    bool waitUntilSoleHolder(int timeoutMs);

private:
    int fd_ = -1;
    bool existed_ = false;
};

}  // namespace kvl
