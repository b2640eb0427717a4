// glyphbench: the pick sequence through its window, the edge cases of picking, and failed saves.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <csignal>

#include "platform/dialogs/MessageBox.h"
#include "platform/imagelist/ImageListFile.h"
#include "tests/support/TestSupport.h"
#include "tools/glyphbench/Glyphbench.h"

using glyphbench::ControlIconList;

namespace {

// Gives each slot an opaque colour of its own, so one pixel tells which picture landed where: slot
// 3 is red 60, green 195, blue 100. The index must stay between 0 and 12, as 20 * 13 = 260 no
// longer fits a colour channel.
QRgb slotColour(int i) {
    return qRgba(20 * i, 255 - 20 * i, 100, 255);
}

// A picture file of one colour with a clear top-left pixel.
QString makePicture(const QTemporaryDir& dir, const QString& name, QSize size, QRgb colour,
                    const char* format = nullptr) {
    // The format needs an alpha channel for the clear corner, which shows whether transparency
    // survives. Tests of the colour therefore read pixels away from (0, 0). With a null format,
    // save() goes by the file's suffix.
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    image.setPixel(0, 0, qRgba(0, 0, 0, 0));
    const QString path = dir.filePath(name);
    EXPECT_TRUE(image.save(path, format)) << qPrintable(path);
    return path;
}

// Records the message boxes and answers OK.
class MessageRecorder {
public:
    // The handler keeps a pointer to this object, so the recorder has to outlive whatever may show
    // a message. The tests declare it before the window for that reason, and the destructor puts
    // the earlier handler back.
    MessageRecorder() {
        previous_ = kvl::setMessageBoxHandler([this](const kvl::MessageBoxCall& call) {
            texts.append(call.text);
            return kvl::IDOK;
        });
    }
    ~MessageRecorder() { kvl::setMessageBoxHandler(previous_); }
    QStringList texts;

private:
    kvl::MessageBoxHandler previous_;
};

// Takes a snapshot of the button states, "Save" included, so that a test can compare the states
// before and after a failed step with one ==.
std::vector<bool> enabledButtons(const ControlIconList& list) {
    std::vector<bool> enabled;
    for (int b = 0; b <= ControlIconList::kSaveButton; ++b) enabled.push_back(list.isEnabled(b));
    return enabled;
}

// Each test gets a fresh folder with nine pictures, icon0.png to icon8.png, where pictures[i] has
// the colour slotColour(i). The tests save controls.dat into the same folder.
class Glyphbench : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        for (int i = 0; i < 9; ++i) {
            pictures.append(
                makePicture(dir, QStringLiteral("icon%1.png").arg(i), {16, 16}, slotColour(i)));
        }
    }
    // Fills every slot from "Previous" to "Vol Down".
    void pickAll(ControlIconList& list) {
        // Also works on a list that is already filled, since picking slot 0 starts the sequence
        // over. A failed ASSERT leaves this helper but not the test that called it.
        for (int i = 0; i < 9; ++i) ASSERT_TRUE(list.pick(i, pictures[i]).error.isEmpty()) << i;
    }

    QTemporaryDir dir;
    QStringList pictures;
};

}  // namespace

TEST_F(Glyphbench, WindowPicksNineIconsInOrderAndSaves) {
    MessageRecorder messages;
    glyphbench::TForm1 window;
    EXPECT_EQ(window.size(), QSize(785, 143));
    EXPECT_TRUE(window.windowTitle().isEmpty());
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(window.picker(i)->text(), QString::fromLatin1(glyphbench::kIconSlots[i].caption));
        EXPECT_EQ(window.picker(i)->isEnabled(), i == 0) << i;
    }
    EXPECT_FALSE(window.Button1->isEnabled());

    QStringList answers = pictures;
    // Makes ten answers for ten clicks: pictures 0 to 2, the empty one, then pictures 3 to 8. The
    // first click on picker 3 takes the empty answer and the second takes pictures[3]. The number
    // has to match the clicks, as takeFirst() must not be called on an empty list.
    answers.insert(3, QString());  // the dialog cancelled once, before "Stop"
    window.chooseFile = [&answers] { return answers.takeFirst(); };
    for (int i = 0; i < 9; ++i) {
        window.picker(i)->click();
        if (i == 3) {
            EXPECT_EQ(window.ImageList1.images().size(), 3) << "a cancelled dialog changes nothing";
            window.picker(i)->click();
        }
        ASSERT_EQ(window.ImageList1.images().size(), i + 1);
        EXPECT_FALSE(window.previews[i]->pixmap().isNull());
        // Each filled slot enables the following picker, and the last one, slot 8, enables the
        // save button instead.
        QPushButton* next = i < 8 ? window.picker(i + 1) : window.Button1;
        EXPECT_TRUE(next->isEnabled()) << i;
    }

    // The window saves controls.dat into the current folder, so the test moves to its temporary
    // one for the click. It moves back before the checks, so that a failing one can't leave later
    // tests in a folder that is gone.
    const QString saved = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    window.Button1->click();
    QDir::setCurrent(saved);
    EXPECT_TRUE(messages.texts.isEmpty()) << qPrintable(messages.texts.join(QLatin1Char('\n')));

    const QByteArray file = kvltest::readFile(dir.filePath(QStringLiteral("controls.dat")));
    // The length is given because the bytes contain zeros: without it the array would end before
    // the third byte. It counts 3 bytes, the 10 letters and 3 more.
    EXPECT_TRUE(file.startsWith(QByteArray("\xFF\x0A\x00TIMAGELIST\x00\x30\x10", 16)));
    QList<QImage> read;
    ASSERT_TRUE(kvl::readImageListResource(file, &read));
    ASSERT_EQ(read.size(), 9);
    for (int i = 0; i < 9; ++i) {
        // The colours prove that the images were written in slot order, and the corner that their
        // transparency was kept.
        EXPECT_EQ(read[i].pixel(5, 5), slotColour(i)) << i;
        EXPECT_EQ(qAlpha(read[i].pixel(0, 0)), 0) << i;
    }

    // Fresh again: only "Previous" enabled; the previews keep their pictures.
    EXPECT_TRUE(window.ImageList1.images().isEmpty());
    for (int i = 0; i < 9; ++i) EXPECT_EQ(window.picker(i)->isEnabled(), i == 0) << i;
    EXPECT_FALSE(window.Button1->isEnabled());
    EXPECT_FALSE(window.previews[8]->pixmap().isNull());
}

TEST_F(Glyphbench, PickingAgainReplacesAndPreviousStartsOver) {
    ControlIconList list;
    list.pick(0, pictures[0]);
    list.pick(1, pictures[1]);
    ASSERT_TRUE(list.pick(1, pictures[5]).error.isEmpty());
    ASSERT_EQ(list.images().size(), 2) << "the second pick of \"Play\" replaces slot 1";
    EXPECT_EQ(list.images()[1].pixel(5, 5), slotColour(5));

    // After a complete sequence, "Previous" and then the still enabled "Save": one image.
    pickAll(list);
    // Starting over empties the list but leaves the buttons as they were, so the save that follows
    // writes one image and not nine.
    ASSERT_TRUE(list.pick(0, pictures[4]).error.isEmpty());
    EXPECT_TRUE(list.isEnabled(ControlIconList::kSaveButton));
    ASSERT_TRUE(list.save(dir.path()).saved);
    QList<QImage> read;
    ASSERT_TRUE(kvl::readImageListFile(dir.filePath(QStringLiteral("controls.dat")), &read));
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read[0].pixel(5, 5), slotColour(4));

    // A button still enabled from an earlier sequence appends at the current end.
    pickAll(list);
    list.pick(0, pictures[0]);
    // The list holds one image here, so there is no slot 4 to replace: the picture lands at index
    // 1 and the count becomes 2.
    list.pick(4, pictures[4]);
    EXPECT_EQ(list.images().size(), 2);
}

TEST_F(Glyphbench, PicturesOfEveryKind) {
    const QString upper =
        makePicture(dir, QStringLiteral("UPPER.PNG"), {16, 16}, slotColour(2), "PNG");
    const QString large = makePicture(dir, QStringLiteral("large.png"), {24, 24}, slotColour(3));
    const QString wide = makePicture(dir, QStringLiteral("wide.bmp"), {32, 16}, slotColour(4));
    const QString small = makePicture(dir, QStringLiteral("small.png"), {8, 8}, slotColour(5));
    // This picture has exactly the slot's size, so it is refused for its kind, although the
    // message is the one a picture too small gets.
    const QString jpeg =
        makePicture(dir, QStringLiteral("photo.jpg"), {16, 16}, qRgb(0, 0, 255), "JPG");
    const QString text = dir.filePath(QStringLiteral("notes.txt"));
    kvltest::writeFile(text, "not a picture");
    const QString broken = dir.filePath(QStringLiteral("broken.png"));
    // The suffix is accepted and the first bytes look like a PNG, so the failure comes from
    // reading the picture itself.
    kvltest::writeFile(broken, "\x89PNG but nothing more");

    // Says what one file should do when picked. The flags are separate because failures come at
    // different points: the small picture has already emptied the list and reached the preview,
    // while the unreadable PNG changes neither.
    struct Case {
        const char* what;
        QString file;
        bool fills;         // the slot gets an image
        bool listEmptied;   // "Previous" emptied the list before failing
        bool previewShown;  // the preview got a picture
        QString message;    // the start of the message shown, empty for none
    };
    const Case cases[] = {
        {"upper-case .PNG", upper, true, false, true, {}},
        {"24 x 24, scaled to the slot", large, true, false, true, {}},
        {"32 x 16 bitmap, scaled keeping its proportions", wide, true, false, true, {}},
        {"smaller than 16 x 16", small, false, true, true, QStringLiteral("Invalid image size")},
        {"another picture type", jpeg, false, true, true, QStringLiteral("Invalid image size")},
        {"no picture type", text, false, true, false,
         QStringLiteral("Unknown picture file extension (.txt)")},
        {"unreadable PNG", broken, false, false, false, QStringLiteral("The PNG picture")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Slot 0 with a full list before it, and slot 1 right after "Previous".
        ControlIconList list;
        // Starting from nine images makes the two kinds of failure distinguishable: 0 left means
        // the list was emptied first, 9 means it was not touched.
        pickAll(list);
        const glyphbench::PickOutcome first = list.pick(0, c.file);
        // Every text starts with an empty string, so the second condition is needed: it makes a
        // case without a message fail when an error does turn up.
        EXPECT_TRUE(first.error.startsWith(c.message) &&
                    (c.message.isEmpty() == first.error.isEmpty()))
            << qPrintable(first.error);
        EXPECT_EQ(!first.preview.isNull(), c.previewShown);
        const int expected = c.fills ? 1 : (c.listEmptied ? 0 : 9);
        ASSERT_EQ(list.images().size(), expected);
        if (c.fills) {
            EXPECT_EQ(list.images()[0].size(), QSize(16, 16));
            EXPECT_EQ(qAlpha(list.images()[0].pixel(8, 8)), 255);
        }

        ControlIconList fresh;
        fresh.pick(0, pictures[0]);
        // Taken after slot 0 is filled, so that a refused picture for slot 1 must leave one image
        // and exactly these states.
        const std::vector<bool> before = enabledButtons(fresh);
        fresh.pick(1, c.file);
        EXPECT_EQ(fresh.images().size(), c.fills ? 2 : 1);
        EXPECT_EQ(fresh.isEnabled(2), c.fills) << "the next button follows a filled slot only";
        if (!c.fills) {
            EXPECT_EQ(enabledButtons(fresh), before);
        }
    }

    // The 32 x 16 picture keeps its proportions: clear rows above and below, colour in the middle.
    ControlIconList list;
    list.pick(0, wide);
    ASSERT_EQ(list.images().size(), 1);
    // Halved to 16 x 8 and centred, the picture covers rows 4 to 11, so row 1 is clear and row 8
    // is coloured.
    EXPECT_EQ(qAlpha(list.images()[0].pixel(8, 1)), 0);
    EXPECT_EQ(list.images()[0].pixel(8, 8), slotColour(4));
}

TEST_F(Glyphbench, FailedSavesKeepTheListAndTheOldFile) {
    ControlIconList list;
    pickAll(list);
    const std::vector<bool> before = enabledButtons(list);

    const glyphbench::SaveOutcome missing =
        list.save(dir.filePath(QStringLiteral("no/such/folder")));
    EXPECT_FALSE(missing.saved);
    EXPECT_TRUE(missing.error.startsWith(QStringLiteral("Cannot create file \"")))
        << qPrintable(missing.error);
    EXPECT_EQ(list.images().size(), 9);
    EXPECT_EQ(enabledButtons(list), before);

    // A write that runs out of room (the file-size limit stands in for a full disk).
    const QByteArray old("the previous controls.dat");
    kvltest::writeFile(dir.filePath(QStringLiteral("controls.dat")), old);
    glyphbench::SaveOutcome full;
    // The limit applies to the save alone; the old file is written before it and read back after
    // it.
    kvltest::withFileSizeLimit(512, [&] { full = list.save(dir.path()); });

    EXPECT_FALSE(full.saved);
    EXPECT_EQ(full.error, QStringLiteral("Failed to write ImageList data to stream"));
    EXPECT_EQ(kvltest::readFile(dir.filePath(QStringLiteral("controls.dat"))), old)
        << "no partial file";
    // The trailing wildcard also catches a temporary file named after the target, so a count of 1
    // means that the failed save left nothing beside the old file.
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("controls.dat*")}, QDir::Files).size(), 1);
    EXPECT_EQ(list.images().size(), 9);
    EXPECT_EQ(enabledButtons(list), before);
}

TEST_F(Glyphbench, WindowShowsFailuresInAMessageBox) {
    MessageRecorder messages;
    glyphbench::TForm1 window;
    const QString small = makePicture(dir, QStringLiteral("small.png"), {8, 8}, slotColour(1));
    // Picks the same 8 x 8 picture at each click. It is refused, so the next picker stays
    // disabled, yet the preview is set.
    window.chooseFile = [&small] { return small; };
    window.picker(0)->click();
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("Invalid image size")});
    EXPECT_FALSE(window.picker(1)->isEnabled());
    EXPECT_FALSE(window.previews[0]->pixmap().isNull()) << "the preview shows what was picked";
}
