/*
 * Builds the search request and picks picture addresses out of the reply. The text of requestUrl
 * depends on the server from imageSearchServer, which alone here reads or writes a file. The
 * downloaded page goes through resultPageText once, then nextCoverAddress is called repeatedly,
 * each result's next becoming the following from, until it returns nullopt.
 */
#include "tools/sleevefetch/CoverRules.h"

#include <QUrl>

#include "platform/core/Paths.h"
#include "platform/core/TextFile.h"
#include "platform/ini/IniFile.h"

namespace sleevefetch {

QString saveFolderFromArgument(const QString& argument) {
    return QString(argument).replace(QLatin1String(kSpaceInFolder), QStringLiteral(" "));
}

QString imageSearchServer() {
    kvl::IniFile ini(kvl::dataFile(QStringLiteral("sleevefetch.ini")));
    const QString section = QStringLiteral("Search");
    const QString key = QStringLiteral("Server");
    if (ini.valueExists(section, key)) {
        const QString server = ini.readString(section, key).trimmed();
        if (!server.isEmpty()) return server;
    }
    // Reached for a blank value as well as a missing key, so a blank one is overwritten.
    ini.writeString(section, key, QString::fromLatin1(kDefaultServer));
    ini.flush();
    return QString::fromLatin1(kDefaultServer);
}

QString requestUrl(const QString& server, const QString& query) {
    return QStringLiteral("http://") + server +
           QStringLiteral("/search?num=50&site=imghp&tbm=isch&biw=1000&bih=1000&q=") +
           QString::fromLatin1(QUrl::toPercentEncoding(query, "+"));
}

QString resultPageText(const QByteArray& page) {
    return kvl::splitLines(kvl::decodeText(page)).join(QStringLiteral("\r\n"));
}

std::optional<CoverAddress> nextCoverAddress(const QString& page, qsizetype from) {
    static const QString marker = QStringLiteral("imgurl=http://");
    const qsizetype at = page.indexOf(marker, from);
    if (at < 0) return std::nullopt;
    const qsizetype start = at + 7;  // just after "imgurl="
    // The search skips one character past the marker, so amp is at least at + 15 and amp - 4 below
    // cannot go negative. With the marker at 0 and "a/b.jpg&" after it, start is 7, amp is 21 and
    // the extension is read from 17.
    const qsizetype amp = page.indexOf(QLatin1Char('&'), at + marker.size() + 1);
    if (amp < 0) return std::nullopt;
    CoverAddress found;
    found.url = page.mid(start, amp - start);
    found.extension = page.mid(amp - 4, 4).toLower();
    found.next = amp;
    return found;
}

}  // namespace sleevefetch
