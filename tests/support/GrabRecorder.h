#pragma once
// A stand-in for the X11 grabs of the global hotkeys: records what is grabbed; the combinations in
// `taken` belong to another program and are refused. Install() puts one in place for a test and
// Restore() brings the X11 grabber back.
#include <memory>
#include <set>
#include <utility>

#include "platform/shell/GlobalHotkeys.h"

namespace kvltest {

struct GrabRecorder : kvl::shell::GlobalHotkeys::Grabber {
    using Combo = std::pair<quint32, unsigned>;  // keysym, MOD_ flags
    std::set<Combo>* grabbed;
    std::set<Combo> taken;
    explicit GrabRecorder(std::set<Combo>* into) : grabbed(into) {}
    bool grab(quint32 keysym, unsigned modifiers) override {
        if (taken.count({keysym, modifiers})) return false;
        grabbed->insert({keysym, modifiers});
        return true;
    }
    void ungrab(quint32 keysym, unsigned modifiers) override {
        grabbed->erase({keysym, modifiers});
    }

    // Puts a recorder in place; it writes into `grabbed`.
    static GrabRecorder* install(std::set<Combo>* grabbed) {
        auto recorder = std::make_unique<GrabRecorder>(grabbed);
        GrabRecorder* raw = recorder.get();
        kvl::shell::GlobalHotkeys::instance().setGrabber(std::move(recorder));
        return raw;
    }
    static void restore() { kvl::shell::GlobalHotkeys::instance().setGrabber(nullptr); }
};

}  // namespace kvltest
