#pragma once
// Names a control (the name by which language files and tests find it) and, where the window is
// laid out by hand, places it.
#include <QRect>
#include <QString>

namespace kvl {

template <typename W>
W* named(W* control, const char* name) {
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

template <typename W>
W* named(W* control, const char* name, QRect geometry) {
    control->setGeometry(geometry);
    return named(control, name);
}

}  // namespace kvl
