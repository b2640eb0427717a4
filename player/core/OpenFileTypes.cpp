/*
 * Builds the dialog's filter in one substitution pass, so a "%1" inside a mask stays literal.
 */
#include "player/core/OpenFileTypes.h"

namespace kvl {

QString OpenFileTypes::filter() const {
    return QStringLiteral("All Supported Types|%1;%2|Audio files|%2|Video files|%1")
        .arg(video_, audio_);
}

}  // namespace kvl
