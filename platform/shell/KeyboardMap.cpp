/*
 * Caches the server's table of keysyms by key code and answers lookups in both directions from it.
 * Lookups go through currentMap, which reads the table when none is marked as read; invalidate
 * only clears that mark, so a burst of changes costs one new read at the next lookup.
 */
#include "platform/shell/KeyboardMap.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <cstdlib>
#include <vector>

namespace kvl::shell::keyboard {

namespace {

struct Map {
    bool read = false;
    quint32 firstKeycode = 0;
    int perKeycode = 0;
    std::vector<quint32> keysyms;  // perKeycode keysyms for each key code from firstKeycode
};

Map& map() {
    static Map m;
    return m;
}

xcb_connection_t* connection() {
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

const Map& currentMap() {
    Map& m = map();
    if (m.read) return m;
    m = Map{};
    // Set before the connection is tried, so a failed attempt is also remembered as an empty map
    // until invalidate() is called.
    m.read = true;
    xcb_connection_t* c = connection();
    if (!c) return m;
    const xcb_setup_t* setup = xcb_get_setup(c);
    // Both ends are included: key codes 8 to 255 give 248, which fits the request's 8-bit count.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(
        c, xcb_get_keyboard_mapping(c, setup->min_keycode, static_cast<uint8_t>(count)), nullptr);
    if (!reply) return m;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
    const int length = xcb_get_keyboard_mapping_keysyms_length(reply);
    m.firstKeycode = setup->min_keycode;
    m.perKeycode = reply->keysyms_per_keycode;
    m.keysyms.assign(syms, syms + length);
    std::free(reply);
    return m;
}

}  // namespace

bool haveX11() {
    return connection() != nullptr;
}

void invalidate() {
    map().read = false;
}

quint32 unshiftedKeysym(quint32 keycode) {
    const Map& m = currentMap();
    if (m.perKeycode == 0 || keycode < m.firstKeycode) return 0;
    // With firstKeycode 8 and perKeycode 7, key code 10 starts at index 14. An index beyond the
    // table gives 0.
    const size_t at = static_cast<size_t>(keycode - m.firstKeycode) * m.perKeycode;
    return at < m.keysyms.size() ? m.keysyms[at] : 0;
}

QList<quint32> keycodesOf(quint32 keysym) {
    const Map& m = currentMap();
    QList<quint32> first, any;
    if (m.perKeycode == 0 || keysym == 0) return first;
    for (size_t i = 0; i < m.keysyms.size(); ++i) {
        if (m.keysyms[i] != keysym) continue;
        // The same layout in reverse: index 15 with 7 keysyms per code is key code 8 + 2 = 10,
        // column 1, so it counts as a shifted level and goes to `any`.
        const quint32 code = m.firstKeycode + static_cast<quint32>(i / m.perKeycode);
        QList<quint32>& list = (i % m.perKeycode == 0) ? first : any;
        if (!list.contains(code)) list.append(code);
    }
    return first.isEmpty() ? any : first;
}

}  // namespace kvl::shell::keyboard
