// The File Info window driven through its handlers: Previous and Next within the current
// playlist's bounds, Save confirming and reporting a failed write, and Save Picture writing the
// cover's own bytes.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>

#include "TestSupport.h"
#include "ID3v2Fixtures.h"
#include "platform/dialogs/FileDialog.h"
#include "platform/dialogs/MessageBox.h"
#include "player/tags/TagsInfo.h"

namespace {

// Stands in for the player's playlist by filling the form's three callbacks. The lambdas hold a
// pointer to this object, so it must stay in place while the form may call them. They look at
// paths on each call, which lets a test swap the list under an open window.
struct FakePlaylist {
    QStringList paths;
    QList<int> selected;

    void attach(TForm5& form) {
        form.Playlist.count = [this] { return int(paths.size()); };
        form.Playlist.entry = [this](int i) -> std::optional<kvl::TagEditorEntryTexts> {
            // An index outside the list, -1 included, gives no entry, so the form has to cope with
            // an empty answer.
            if (i < 0 || i >= paths.size()) return std::nullopt;
            kvl::TagEditorEntryTexts e;
            e.Path = paths[i];
            e.Title = QStringLiteral("T%1").arg(i);
            return e;
        };
        form.Playlist.select = [this](int i) { selected.append(i); };
    }
};

// Takes over message boxes and file dialogs from construction to destruction, then puts the former
// handlers back. The values each handler reads are declared before the member that installs it, so
// they exist by the time it can be called.
struct Recorders {
    QList<kvl::MessageBoxCall> boxes;
    int answer = kvl::IDOK;
    kvl::MessageBoxHandler oldBox = kvl::setMessageBoxHandler([this](const kvl::MessageBoxCall& c) {
        boxes.append(c);
        // The box is appended first, so a size of 1 means the first box since the list was last
        // cleared. That one gets the test's answer and later ones get OK.
        return boxes.size() == 1 ? answer : kvl::IDOK;
    });
    QString chosenName;
    kvl::FileDialogHandler oldDialog = kvl::setFileDialogHandler([this](kvl::FileDialog& d) {
        d.FileName = chosenName;
        // An empty name plays a user who cancels the dialog.
        return !chosenName.isEmpty();
    });
    ~Recorders() {
        kvl::setMessageBoxHandler(oldBox);
        kvl::setFileDialogHandler(oldDialog);
    }
};

}  // namespace

TEST(TagsInfoWindow, PreviousAndNextStayInsideTheCurrentPlaylist) {
    TForm5 form;
    FakePlaylist list;
    list.paths = {"/x/a.ogg", "/x/b.ogg", "/x/c.ogg"};
    list.attach(form);

    form.showFor("/x/b.ogg", 1);
    form.ToolButton5Click();
    EXPECT_EQ(form.entryIndex(), 2);
    EXPECT_EQ(form.Edit1->text(), "/x/c.ogg");
    EXPECT_EQ(form.Edit3->text(), "T2");  // the tag editor read the new entry
    form.ToolButton5Click();              // at the last entry: nothing
    EXPECT_EQ(form.entryIndex(), 2);

    // The window still holds index 2, so Previous would lead to 1, which a list of one entry does
    // not have. The window must stay as it is.
    list.paths = {"/y/only.ogg"};  // another, shorter tab became current
    form.ToolButton1Click();
    EXPECT_EQ(form.entryIndex(), 2);
    list.paths.clear();  // no tab at all
    form.ToolButton1Click();
    form.ToolButton5Click();
    EXPECT_EQ(form.Edit1->text(), "/x/c.ogg");
    // Only the step from 1 to 2 reached the playlist; the refused steps selected nothing.
    EXPECT_EQ(list.selected, QList<int>{2});

    list.paths = {"/x/a.ogg", "/x/b.ogg"};
    form.showFor("/z/tree.ogg", -1);  // opened from the folder tree: Previous and Next are off
    form.ToolButton1Click();
    form.ToolButton5Click();
    EXPECT_EQ(form.Edit1->text(), "/z/tree.ogg");
    form.PageControl1->setCurrentWidget(form.TabSheet4);
    EXPECT_EQ(form.Edit3->text(), "");  // an entry with another path is not used
}

TEST(TagsInfoWindow, SaveConfirmsAndReportsAFileItCannotWrite) {
    QTemporaryDir dir;
    const QString path = dir.filePath("junk.flac");
    // The signature is right but the rest is no FLAC stream: read as a block header, the first
    // four filler bytes claim 0x070707 = 460551 bytes, and only 96 follow.
    const QByteArray junk = QByteArray("fLaC") + QByteArray(100, '\x07');
    kvltest::writeFile(path, junk);
    TForm5 form;
    form.showFor(path, -1);
    form.Edit3->setText("New");

    Recorders rec;
    rec.answer = kvl::IDCANCEL;
    form.Button3Click();
    ASSERT_EQ(rec.boxes.size(), 1);
    EXPECT_EQ(rec.boxes[0].text, form.SaveConfirmText);
    EXPECT_NE(rec.boxes[0].text, "-");

    // Emptying the list makes the next box count as the first again, so the new answer goes to the
    // confirmation.
    rec.boxes.clear();
    rec.answer = kvl::IDOK;
    form.Button3Click();
    ASSERT_EQ(rec.boxes.size(), 2);
    EXPECT_EQ(rec.boxes[1].text, form.SaveFailedText);
    // A failed save must leave the file byte for byte as it was.
    EXPECT_EQ(kvltest::readFile(path), junk);
}

TEST(TagsInfoWindow, SavePictureWritesTheCoversOwnBytes) {
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // The length is given because the text holds zero bytes: encoding 1, type name 9 and its end
    // 1, picture type 1, empty description 1, 13 in all.
    const QByteArray apic = QByteArray("\x00image/png\x00\x03\x00", 13) + png;
    QTemporaryDir dir;
    const QString mp3 = dir.filePath("cover.mp3");
    kvltest::writeFile(mp3, id3test::tag(3, 0, id3test::frame3("APIC", apic)) +
                                QByteArray("\xFF\xFB\x90\x64", 4) + QByteArray(500, '\x11'));

    TForm5 form;
    form.showFor(mp3, -1);
    form.PageControl1->setCurrentWidget(form.TabSheet4);
    ASSERT_EQ(form.coverData(), png);

    Recorders rec;
    rec.chosenName = dir.filePath("front.cover");  // a suffix no image writer knows
    form.SavePicture1Click();
    // Equal bytes show that the picture was copied and not encoded again, which would need a
    // format taken from the suffix.
    EXPECT_EQ(kvltest::readFile(rec.chosenName), png);
    EXPECT_TRUE(rec.boxes.isEmpty());
}
