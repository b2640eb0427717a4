/*
 * Keeps a table of hotkeys by identifier and has a grabber claim each combination from the X
 * server. Registration checks the table first, then grabs, and records the entry only when the
 * grab succeeded. On a key press the native event filter turns the key code and modifier state
 * back into the registered keysym and modifiers and passes them to keyPressed, which looks up the
 * identifier and emits hotKey. The grabber is created at the first registration that needs it, so
 * a replacement can be set beforehand.
 */
#include "platform/shell/GlobalHotkeys.h"

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QGuiApplication>
#include <cstdlib>
#include <vector>

#include "platform/shell/KeyboardMap.h"

namespace kvl::shell {

namespace {

constexpr quint32 kNumLockKeysym = 0xff7f;

xcb_connection_t* connection() {
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// The hotkey modifiers and the X modifier bits they stand for.
constexpr std::pair<unsigned, uint16_t> kModifierBits[] = {{MOD_SHIFT, XCB_MOD_MASK_SHIFT},
                                                           {MOD_CONTROL, XCB_MOD_MASK_CONTROL},
                                                           {MOD_ALT, XCB_MOD_MASK_1}};

// Bits outside the table are ignored. MOD_CONTROL | MOD_SHIFT (0x0006) becomes the X mask 0x0005,
// since Control is 0x4 and Shift 0x1 there.
uint16_t xModifiers(unsigned modifiers) {
    uint16_t mask = 0;
    for (const auto& [mod, bit] : kModifierBits) {
        if (modifiers & mod) mask |= bit;
    }
    return mask;
}

// The reverse of xModifiers. Lock bits are dropped, so a state of 0x06 (Control with Caps Lock)
// gives MOD_CONTROL alone and still matches the registered combination.
unsigned hotkeyModifiers(uint16_t state) {
    unsigned modifiers = 0;
    for (const auto& [mod, bit] : kModifierBits) {
        if (state & bit) modifiers |= mod;
    }
    return modifiers;
}

// The modifier bit that Num Lock sets (usually Mod2).
uint16_t numLockMask(xcb_connection_t* c) {
    // Mod2 stands in when the server gives no reply or no modifier row contains a Num Lock key.
    uint16_t mask = XCB_MOD_MASK_2;
    xcb_get_modifier_mapping_reply_t* reply =
        xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr);
    if (!reply) return mask;
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(reply);
    const QList<quint32> numLock = keyboard::keycodesOf(kNumLockKeysym);
    const int per = reply->keycodes_per_modifier;
    for (int modifier = 0; modifier < 8; ++modifier) {
        for (int k = 0; k < per; ++k) {
            // The reply is eight rows of `per` key codes, with 0 in unused places. With per = 4, a
            // Num Lock code at index 17 lies in row 4 and gives the mask 1 << 4 = 0x10.
            if (codes[modifier * per + k] && numLock.contains(codes[modifier * per + k]))
                mask = static_cast<uint16_t>(1u << modifier);
        }
    }
    std::free(reply);
    return mask;
}

// Passive grabs on the root window of the toolkit's X connection.
class X11Grabber : public GlobalHotkeys::Grabber, public QAbstractNativeEventFilter {
public:
    X11Grabber() {
        if (qApp) qApp->installNativeEventFilter(this);
    }
    ~X11Grabber() override {
        // The application object may already be gone when the grabber is destroyed, so it is
        // tested again here.
        if (qApp) qApp->removeNativeEventFilter(this);
        for (const Grab& g : grabs_) release(g);
    }

    // All or nothing: the combination is held for every key code and lock state, or everything
    // taken in this call is given back and false is returned.
    bool grab(quint32 keysym, unsigned modifiers) override {
        xcb_connection_t* c = connection();
        if (!c) return false;
        const QList<quint32> codes = keyboard::keycodesOf(keysym);
        if (codes.isEmpty()) return false;
        const xcb_window_t root = rootWindow(c);
        const uint16_t numLock = numLockMask(c);
        const uint16_t mask = xModifiers(modifiers);
        // A grab matches the modifier state exactly, so each lock state needs its own. For Control
        // with Num Lock on Mod2 the masks are 0x04, 0x06, 0x14 and 0x16.
        const uint16_t locks[] = {0, XCB_MOD_MASK_LOCK, numLock,
                                  static_cast<uint16_t>(numLock | XCB_MOD_MASK_LOCK)};
        std::vector<std::pair<xcb_keycode_t, uint16_t>> taken;
        bool ok = true;
        for (quint32 code : codes) {
            for (uint16_t lock : locks) {
                const auto keycode = static_cast<xcb_keycode_t>(code);
                const uint16_t with = mask | lock;
                // Checking the request waits for the server's answer, so a refusal is known before
                // the next grab. The error is allocated by xcb and freed here.
                xcb_generic_error_t* error = xcb_request_check(
                    c, xcb_grab_key_checked(c, 1, root, with, keycode, XCB_GRAB_MODE_ASYNC,
                                            XCB_GRAB_MODE_ASYNC));
                if (error) {
                    std::free(error);
                    ok = false;
                    break;
                }
                // Noted only after the server accepted it, so the rollback below releases just the
                // grabs made by this call.
                taken.emplace_back(keycode, with);
            }
            if (!ok) break;
        }
        if (!ok) {
            for (const auto& [keycode, with] : taken) xcb_ungrab_key(c, keycode, root, with);
            xcb_flush(c);
            return false;
        }
        grabs_.push_back({keysym, modifiers, std::move(taken)});
        xcb_flush(c);
        return true;
    }

    void ungrab(quint32 keysym, unsigned modifiers) override {
        for (auto it = grabs_.begin(); it != grabs_.end(); ++it) {
            if (it->keysym == keysym && it->modifiers == modifiers) {
                release(*it);
                // Erasing invalidates the iterator, so the loop must be left at once.
                grabs_.erase(it);
                return;
            }
        }
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        auto* event = static_cast<xcb_generic_event_t*>(message);
        // The top bit only marks events sent by another client; masking it leaves the event type.
        const uint8_t kind = event->response_type & 0x7f;
        if (kind == XCB_MAPPING_NOTIFY) {
            // Key codes may now send other keysyms, so the cached map is dropped. The event goes
            // on to the toolkit, which needs it as well.
            keyboard::invalidate();
            return false;
        }
        if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE) return false;
        auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
        xcb_connection_t* c = connection();
        // Grabbed keys are reported on the root window; keys for the toolkit's own windows are
        // left to it.
        if (!c || key->event != rootWindow(c)) return false;
        const unsigned modifiers = hotkeyModifiers(key->state);
        for (const Grab& g : grabs_) {
            if (g.modifiers != modifiers) continue;
            for (const auto& [keycode, with] : g.keys) {
                if (keycode != key->detail) continue;
                if (kind == XCB_KEY_PRESS)
                    GlobalHotkeys::instance().keyPressed(g.keysym, modifiers);
                // Returning true keeps the event from the toolkit. Releases are swallowed too, but
                // only presses are reported.
                return true;
            }
        }
        return false;
    }

private:
    struct Grab {
        quint32 keysym;
        unsigned modifiers;
        // The exact key codes and masks that were grabbed, so that release() undoes the same grabs
        // even if the keyboard map has changed since.
        std::vector<std::pair<xcb_keycode_t, uint16_t>> keys;
    };

    static xcb_window_t rootWindow(xcb_connection_t* c) {
        return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    }

    static void release(const Grab& g) {
        xcb_connection_t* c = connection();
        if (!c) return;
        for (const auto& [keycode, with] : g.keys) xcb_ungrab_key(c, keycode, rootWindow(c), with);
        xcb_flush(c);
    }

    std::vector<Grab> grabs_;
};

}  // namespace

GlobalHotkeys& GlobalHotkeys::instance() {
    static GlobalHotkeys* hotkeys = new GlobalHotkeys;  // lives as long as the process
    return *hotkeys;
}

GlobalHotkeys::GlobalHotkeys() = default;
GlobalHotkeys::~GlobalHotkeys() = default;

void GlobalHotkeys::setGrabber(std::unique_ptr<Grabber> grabber) {
    // Must run before the grabber is replaced, because the old one has to release the combinations
    // it holds.
    unregisterAll();
    grabber_ = std::move(grabber);
}

bool GlobalHotkeys::registerHotKey(int id, unsigned modifiers, quint32 keysym) {
    if (keysym == 0 || registered_.count(id)) return false;
    for (const auto& [other, combination] : registered_) {
        if (combination.keysym == keysym && combination.modifiers == modifiers) return false;
    }
    if (!grabber_) grabber_ = std::make_unique<X11Grabber>();
    if (!grabber_->grab(keysym, modifiers)) return false;
    registered_[id] = {keysym, modifiers};
    return true;
}

bool GlobalHotkeys::unregisterHotKey(int id) {
    const auto it = registered_.find(id);
    if (it == registered_.end()) return false;
    if (grabber_) grabber_->ungrab(it->second.keysym, it->second.modifiers);
    registered_.erase(it);
    return true;
}

// Starts from begin() each time because unregisterHotKey erases the entry; the table shrinks by
// one per pass, so the loop ends.
void GlobalHotkeys::unregisterAll() {
    while (!registered_.empty()) unregisterHotKey(registered_.begin()->first);
}

void GlobalHotkeys::keyPressed(quint32 keysym, unsigned modifiers) {
    for (const auto& [id, combination] : registered_) {
        if (combination.keysym == keysym && combination.modifiers == modifiers) {
            emit hotKey(id, keysym);
            // Leaves right after the signal, so a slot may unregister the hotkey without the loop
            // touching an erased entry.
            return;
        }
    }
}

}  // namespace kvl::shell
