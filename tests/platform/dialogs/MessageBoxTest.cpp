// Boxes that wait their turn: none shows inside the caller, they show one at a time however many
// are posted meanwhile, and a text that shows or waits already is not shown again.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStringList>
#include <algorithm>
#include <functional>

#include "platform/dialogs/MessageBox.h"

using namespace kvl;

namespace {

// Stands in for the user: each box, like a real one, runs the event loop while it shows, and may
// have something happen meanwhile.
struct BoxRecorder {
    QStringList shown;
    int depth = 0, deepest = 0;
    std::function<void()> whileShowing;
    BoxRecorder() {
        setMessageBoxHandler([this](const MessageBoxCall& call) {
            shown << call.text;
            deepest = std::max(deepest, ++depth);
            if (whileShowing) whileShowing();
            QCoreApplication::processEvents();
            --depth;
            return static_cast<int>(IDOK);
        });
    }
    ~BoxRecorder() { setMessageBoxHandler(nullptr); }
};

TEST(PostedMessageBox, ShowsAfterTheCallerOneAtATimeWithRepeatsGathered) {
    BoxRecorder boxes;
    for (int k = 0; k < 1000; ++k) postMessageBox(nullptr, QStringLiteral("A"));
    postMessageBox(nullptr, QStringLiteral("B"));
    postMessageBox(nullptr, QStringLiteral("A"));
    EXPECT_TRUE(boxes.shown.isEmpty());  // nothing inside the caller

    // While "A" shows, more arrive: a repeat of it, one of "B" that waits, and a new "C".
    boxes.whileShowing = [&] {
        boxes.whileShowing = nullptr;
        postMessageBox(nullptr, QStringLiteral("A"));
        postMessageBox(nullptr, QStringLiteral("B"));
        postMessageBox(nullptr, QStringLiteral("C"));
    };
    QCoreApplication::processEvents();
    EXPECT_EQ(boxes.shown, (QStringList{"A", "B", "C"}));
    EXPECT_EQ(boxes.deepest, 1);

    // Once a box has closed, the same text shows again when it comes again.
    postMessageBox(nullptr, QStringLiteral("A"));
    QCoreApplication::processEvents();
    EXPECT_EQ(boxes.shown, (QStringList{"A", "B", "C", "A"}));
}

}  // namespace
