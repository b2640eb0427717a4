// The installed-filters dialog: the registry's element factories and a property page.
#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QListWidget>

#include "player/core/PlayerContext.h"
#include "player/playback/FiltersDialog.h"

TEST(FiltersDialog, ListsTheRegistryAndDescribesTheSelection) {
    kvl::PlayerContext ctx;
    TForm14 dialog(ctx);
    dialog.EnumFilters();
    const QList<QListWidgetItem*> found =
        dialog.ListBox1->findItems(QStringLiteral("videobalance"), Qt::MatchExactly);
    // Needs GStreamer's videobalance element to be installed. The assertion ends the test before
    // first() could be called on an empty list.
    ASSERT_EQ(found.size(), 1);
    dialog.ListBox1->setCurrentItem(found.first());
    dialog.ListBox1Click();
    EXPECT_TRUE(dialog.Label1->text().contains(QStringLiteral("Class: Filter/Effect/Video")));
    EXPECT_TRUE(dialog.Label1->text().contains(QStringLiteral("rank: none")));
    dialog.ListBox1DblClick();
    // The page opens without blocking, since the test goes on while it is up. It is looked up by
    // object name among the dialog's children, so it must be parented to the dialog.
    auto* page = dialog.findChild<QDialog*>(QStringLiteral("FilterProperties"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->windowTitle(), QStringLiteral("videobalance"));
    EXPECT_NE(page->findChild<QWidget*>(QStringLiteral("contrast")), nullptr);
    page->reject();
}
