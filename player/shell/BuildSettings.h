#pragma once
// Values fixed when the player is built (CMake cache variables KVL_WEB_ADDRESS and
// KVL_MAIL_ADDRESS): the project's web page, opened by the About box and by "Check for new
// version", and the author's mail address shown in the About box.
#include <QString>

namespace kvl::build {

QString webAddress();
QString mailAddress();

}  // namespace kvl::build
