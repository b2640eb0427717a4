#pragma once
// The colours the settings give a part of the main window: its background (filled, also behind
// the text of an input) and its text.
#include <QColor>
#include <QPalette>
#include <QWidget>

namespace kvl::shell {

inline void setBackground(QWidget* widget, const QColor& colour) {
    if (!widget) return;
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, colour);
    p.setColor(QPalette::Base, colour);
    widget->setPalette(p);
    widget->setAutoFillBackground(true);
}

inline void setTextColour(QWidget* widget, const QColor& colour) {
    if (!widget) return;
    QPalette p = widget->palette();
    p.setColor(QPalette::WindowText, colour);
    p.setColor(QPalette::Text, colour);
    widget->setPalette(p);
}

}  // namespace kvl::shell
