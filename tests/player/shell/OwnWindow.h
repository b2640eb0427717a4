#pragma once
// One of the player's auto-created windows, made for a test on the test's context and reached
// through its global pointer while the test runs; it goes, and the pointer is cleared, when the
// test ends. A window never outlives the context it was made on.
namespace kvl {
class PlayerContext;
}

template <typename Window>
class OwnWindow {
public:
    OwnWindow(kvl::PlayerContext& context, Window*& global)
        : global_(global), window_(new Window(context)) {
        global_ = window_;
    }
    ~OwnWindow() {
        if (global_ == window_) global_ = nullptr;
        delete window_;
    }
    OwnWindow(const OwnWindow&) = delete;
    OwnWindow& operator=(const OwnWindow&) = delete;

    Window* operator->() const { return window_; }
    Window& operator*() const { return *window_; }

private:
    Window*& global_;
    Window* window_;
};
