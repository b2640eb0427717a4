#pragma once
// The downloader's text rules, apart from its window and its worker: the arguments the player
// passes, the request sent to the image-search server, and the scan of a result page for the
// addresses of cover pictures.
#include <QByteArray>
#include <QString>
#include <optional>

namespace sleevefetch {

// The player writes every space of the folder as these six characters, so that the folder stays
// one argument.
inline constexpr const char* kSpaceInFolder = "#*0+##";

// The folder of the third argument with its spaces back.
QString saveFolderFromArgument(const QString& argument);

// The image-search server: `Server` in section [Search] of sleevefetch.ini in the data folder.
// A missing key is written with the default, so the user finds it there to change.
inline constexpr const char* kDefaultServer = "www.google.com";
QString imageSearchServer();

// The address of the result page for a query. The query is percent-encoded except for "+", which
// the player uses for its spaces, so "&" or "#" in an artist's name stay part of the query.
QString requestUrl(const QString& server, const QString& query);

// The text of a downloaded result page as it is scanned: decoded as text files are (a byte-order
// mark, else UTF-8 or Windows-1252), its lines joined with CR LF.
QString resultPageText(const QByteArray& page);

// One picture address found on a result page.
struct CoverAddress {
    QString url;         // from "http://" up to the "&" that ends it
    QString extension;   // its last four characters, lower-cased (".jpg" is the only one used)
    qsizetype next = 0;  // where the scan goes on: the "&" that ended the address
};

// The first address at or after `from`: the text after the marker "imgurl=http://" up to the
// next "&". nullopt when no marker is left or the last marker has no "&" after it, which ends the
// scan.
std::optional<CoverAddress> nextCoverAddress(const QString& page, qsizetype from);

}  // namespace sleevefetch
