/*
 * Builds the strings and finds the picture that a display of the playing track needs. Template
 * expansion walks the format once against a table that ties each code to an entry field; the tray
 * texts use it for their title and join their body from fixed fields. The cover search is
 * separate: it lists the folder once and picks from that list in two passes. No state is kept
 * between calls.
 */
#include "player/shell/NowPlaying.h"

#include <QDir>
#include <QFileInfo>

#include "platform/core/Paths.h"
#include "player/core/Playlist.h"
#include "player/core/Transport.h"
#include "player/playback/FullscreenWindow.h"
#include "player/shell/InfoBar.h"
#include "player/shell/Kelvoplayer.h"
#include "player/shell/MiniPlayer.h"
#include "player/shell/PlaylistViewArea.h"
#include "player/shell/TrayArea.h"
#include "player/shell/VideoArea.h"

namespace kvl {

namespace {

// The field is a pointer to member, so a further placeholder takes one more table row and a larger
// array size.
struct Placeholder {
    char code[3];
    QString PlaylistEntry::*field;
};
const std::array<Placeholder, 8> kPlaceholders = {{
    {"E%", &PlaylistEntry::Extension},
    {"F%", &PlaylistEntry::FileName},
    {"G%", &PlaylistEntry::Genre},
    {"Y%", &PlaylistEntry::Year},
    {"T%", &PlaylistEntry::Title},
    {"D%", &PlaylistEntry::Duration},
    {"A%", &PlaylistEntry::Album},
    {"a%", &PlaylistEntry::Artist},
}};

}  // namespace

QString expandTemplate(const QString& format, const PlaylistEntry& entry) {
    QString result;
    qsizetype start = 0;
    for (qsizetype i = 0; i + 1 < format.size(); ++i) {
        for (const Placeholder& p : kPlaceholders) {
            if (format[i] == QLatin1Char(p.code[0]) && format[i + 1] == QLatin1Char(p.code[1])) {
                // Copies the literal text since the last match, then the field. In "a% - T%" the
                // match at 0 sets start to 2, and the match at 5 adds " - " before the title. The
                // loop still visits the "%" at i + 1, which matches nothing because no code begins
                // with "%".
                result += format.mid(start, i - start);
                result += entry.*p.field;
                start = i + 2;
                break;
            }
        }
    }
    return result + format.mid(start);
}

TrayTexts trayTexts(const QString& trayFormat, const PlaylistEntry& entry,
                    const QString& tabCaption) {
    TrayTexts t;
    t.title = expandTemplate(trayFormat, entry);
    t.text = entry.Duration + QStringLiteral(" / ") + entry.Bitrate + QStringLiteral(" / ") +
             entry.Extension + QStringLiteral(" / ") + tabCaption;
    return t;
}

QString findCoverFile(const QString& folder) {
    if (folder.isEmpty()) return {};
    const QDir dir(folder);
    const QStringList names = sortedNames(dir.entryList(QDir::Files | QDir::Hidden | QDir::System));
    auto withExtension = [&names](const char* ext) {
        QStringList matching;
        for (const QString& n : names) {
            if (QFileInfo(n).suffix().compare(QLatin1String(ext), Qt::CaseInsensitive) == 0 &&
                n.contains(QLatin1Char('.'))) {
                matching << n;
            }
        }
        return matching;
    };
    // Extensions form the outer loop, so cover.png wins over front.jpeg. The tests are on
    // substrings: "discovery.jpg" passes as a cover.
    for (const char* ext : CoverImageExtensions) {
        for (const QString& n : withExtension(ext)) {
            const QString lower = n.toLower();
            if ((lower.contains(QLatin1String("cover")) ||
                 lower.contains(QLatin1String("front"))) &&
                !lower.contains(QLatin1String("back"))) {
                return dir.filePath(n);
            }
        }
    }
    // Reached only when no name qualified. "back" is not excluded here, so a folder holding just
    // back.jpg yields that file.
    for (const char* ext : CoverImageExtensions) {
        const QStringList any = withExtension(ext);
        if (!any.isEmpty()) return dir.filePath(any.first());
    }
    return {};
}

}  // namespace kvl
