#include "player/shell/InfoBar.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include "player/core/Options.h"
#include "player/core/SettingsRules.h"

TForm15* Form15 = nullptr;

namespace rules = kvl::settings;
using kvl::OptionId;

TForm15::TForm15(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Form15"));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    // Each setting shows once it changes; until then the bar keeps its own look.
    connect(&kvl::options(), &kvl::Options::changed, this, &TForm15::applySetting);
}

void TForm15::applySetting(OptionId id) {
    const kvl::Options& o = kvl::options();
    switch (id) {
        case OptionId::infoBarFormat:
            Label1->setText(o.infoBarFormat());
            break;
        case OptionId::infoBarAlignment:
            if (const auto align = rules::infoBarAlignment(o.infoBarAlignment()))
                Label1->setAlignment(*align);
            break;
        case OptionId::infoBarColour: {
            QPalette p = palette();
            const QColor colour = rules::colourFromValue(o.infoBarColour());
            p.setColor(QPalette::Window, colour);
            p.setColor(QPalette::Base, colour);
            setPalette(p);
            setAutoFillBackground(true);
            break;
        }
        case OptionId::infoBarFont:
            Label1->setFont(rules::labelFont(o.infoBarFont(), QFont()));
            break;
        case OptionId::infoBarTextColour: {
            QPalette p = Label1->palette();
            const QColor colour = rules::colourFromValue(o.infoBarTextColour());
            p.setColor(QPalette::WindowText, colour);
            p.setColor(QPalette::Text, colour);
            Label1->setPalette(p);
            break;
        }
        default:
            break;
    }
}

void TForm15::preview() {
    Label1->setText(kvl::options().infoBarFormat());
    hide();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        resize(screen->geometry().width(), height());
    setAttribute(Qt::WA_ShowWithoutActivating);
    show();
}
