// New Playlist with its name prompt, and the commands that send entries into a new playlist or
// into another tab. Every command that fills a new playlist goes through newPlaylistPrompted()
// and stops when the user closed the prompt without a name, so nothing lands in the playlist that
// was shown before.
#include <QAction>
#include <QLabel>
#include <QMenu>

#include "player/core/Options.h"
#include "player/core/PlaylistEditOperations.h"
#include "player/core/PlaylistTabs.h"
#include "player/core/TabNamesAndOrder.h"
#include "player/playlists/PlaylistNamePrompt.h"
#include "player/shell/Kelvoplayer.h"
#include "player/shell/MenusArea.h"

kvl::Playlist* TForm1::newPlaylistPrompted() {
    QString name = kvl::tabs::defaultName(playlistTabs().count() + 1);
    if (options().askPlaylistName() && Form29) {
        name = Form29->askName();
        if (name.isEmpty()) return nullptr;
    }
    menus().addPlaylistQuietly(name);
    return playlistTabs().playlist(playlistTabs().count() - 1);
}

void TForm1::NewPlaylist6Click() {
    newPlaylistPrompted();
}

void TForm1::Newplaylist4Click() {
    Copy1Click();
    if (!newPlaylistPrompted()) return;
    Paste1Click();
}

void TForm1::SendSelectionToTab(int tab) {
    if (tab < 0 || tab >= playlistTabs().count()) return;
    Copy1Click();
    TabControl1Changing();
    playlistTabs().setCurrentTab(tab);
    Paste1Click();
}

void TForm1::SendtoNewplaylist1Click() {
    QMenu* menu = menuItem(QStringLiteral("SendtoNewplaylist1"))->menu();
    if (!menu) return;
    // "New playlist" and the line below it stay; the tabs follow, each with its number.
    const QList<QAction*> items = menu->actions();
    for (qsizetype i = items.size() - 1; i >= 2; --i) {
        menu->removeAction(items[i]);
        items[i]->deleteLater();
    }
    for (int tab = 0; tab < playlistTabs().count(); ++tab) {
        QAction* item = menu->addAction(tabCaption(tab));
        item->setData(tab);
        connect(item, &QAction::triggered, this, [this, tab] { SendSelectionToTab(tab); });
    }
}
