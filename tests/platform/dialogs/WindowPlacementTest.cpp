// Where windows open: centred on a window or beside it, always inside the work area as far as they
// fit there (all rectangles are frames, decorations included).
#include <gtest/gtest.h>

#include "platform/dialogs/MainWindow.h"

using namespace kvl;

namespace {
const QRect kScreen(0, 0, 1920, 1080);
}  // namespace

TEST(WindowPlacement, CentredWindowsStayInsideTheWorkArea) {
    struct Case {
        const char* what;
        QRect over;
        QSize frame;
        QRect work;
        QPoint expected;
    } const cases[] = {
        {"room all round", {100, 100, 400, 300}, {200, 100}, kScreen, {200, 200}},
        {"past the right and bottom edges",
         {1700, 950, 300, 200},
         {400, 300},
         kScreen,
         {1520, 780}},
        {"past the left and top edges", {-300, -200, 400, 300}, {400, 300}, kScreen, {0, 0}},
        {"below a panel at the top", {0, 0, 400, 100}, {200, 100}, {0, 30, 1920, 1050}, {100, 30}},
        {"wider than the work area", {0, 0, 400, 300}, {2000, 100}, kScreen, {0, 100}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(centredWithin(c.over, c.frame, c.work), c.expected) << c.what;
    }
}

TEST(WindowPlacement, ABesideWindowTakesTheFirstSideWithRoomElseTheLeastCovered) {
    struct Case {
        const char* what;
        QRect beside;
        QSize frame;
        QPoint expected;
    } const cases[] = {
        {"right", {0, 0, 900, 600}, {500, 300}, {900, 0}},
        {"left, no room on the right", {1000, 0, 900, 600}, {500, 300}, {500, 0}},
        {"below, none on either side", {200, 0, 1500, 500}, {600, 300}, {200, 500}},
        {"right, slid up into the work area", {0, 900, 900, 150}, {500, 300}, {900, 780}},
        // No side has room: above covers 200 rows of it, the others more.
        {"least covered", {300, 200, 1300, 700}, {700, 400}, {300, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(besideWithin(c.beside, c.frame, kScreen), c.expected) << c.what;
    }
}
