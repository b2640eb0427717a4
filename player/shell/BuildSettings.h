#pragma once
// Values fixed when the player is built (CMake cache variables KVL_WEB_ADDRESS, KVL_MAIL_ADDRESS
// and KVL_LYRICS_ADDRESS): the project's web page, opened by the About box and by "Check for new
// version", the author's mail address shown in the About box, and the lyrics site's base address
// (ending in "/"; the site takes the page name artist:title), opened by "Get Lyrics".
#include <QString>

namespace kvl::build {

QString webAddress();
QString mailAddress();
QString lyricsAddress();

}  // namespace kvl::build
