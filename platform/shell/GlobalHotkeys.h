#pragma once
// System-wide hotkeys, in the shape of the Windows calls: a hotkey is registered under an
// identifier with modifiers (MOD_ALT, MOD_CONTROL, MOD_SHIFT) and a key, fails when another
// program holds the combination, and reports its identifier and key when pressed, whichever
// program has the focus.
//
// On X11 a hotkey is a passive key grab on the root window (core protocol GrabKey on the
// toolkit's connection), made for each key code that sends the keysym and also with Num Lock, Caps
// Lock and both held, so that the lock keys do not hide it. Every grab is a checked request: the X
// server reports a combination another client has grabbed as an error (BadAccess), after the
// request; on any error the grabs this registration already made are released and the
// registration fails. Presses arrive as KeyPress events of the root window through a native
// event filter. Without an X11 display (the offscreen platform, Wayland) every registration fails
// as a taken combination does.
//
// One object serves the process, on the user-interface thread. Tests replace the X11 grabber with
// one of their own (setGrabber) and press keys through keyPressed().
#include <QObject>
#include <QtGlobal>
#include <map>
#include <memory>

namespace kvl::shell {

inline constexpr unsigned MOD_ALT = 0x0001;
inline constexpr unsigned MOD_CONTROL = 0x0002;
inline constexpr unsigned MOD_SHIFT = 0x0004;

class GlobalHotkeys : public QObject {
    Q_OBJECT
public:
    // What takes a combination away from the other programs.
    class Grabber {
    public:
        virtual ~Grabber() = default;
        virtual bool grab(quint32 keysym, unsigned modifiers) = 0;
        virtual void ungrab(quint32 keysym, unsigned modifiers) = 0;
    };

    static GlobalHotkeys& instance();
    // Replaces the grabber (tests); every registration is released first. nullptr restores the
    // X11 one.
    void setGrabber(std::unique_ptr<Grabber> grabber);

    // False when the identifier is in use, the key is 0, or the combination is taken (by this
    // process under another identifier, or by another program).
    bool registerHotKey(int id, unsigned modifiers, quint32 keysym);
    // False when nothing is registered under the identifier.
    bool unregisterHotKey(int id);
    void unregisterAll();
    bool isRegistered(int id) const { return registered_.count(id) != 0; }

    // A press of a grabbed combination; emits hotKey for the identifier that holds it.
    void keyPressed(quint32 keysym, unsigned modifiers);

signals:
    void hotKey(int id, quint32 keysym);

private:
    GlobalHotkeys();
    ~GlobalHotkeys() override;
    struct Combination {
        quint32 keysym;
        unsigned modifiers;
    };
    std::unique_ptr<Grabber> grabber_;
    std::map<int, Combination> registered_;
};

}  // namespace kvl::shell
