#include "player/playback/FullscreenWindow.h"

#include "player/core/Options.h"

TForm8* Form8 = nullptr;

TForm8::TForm8(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Form8"));
    // "Keep on top in Full screen" applies at once; a new flag hides a shown window, which comes
    // back at once.
    connect(&kvl::options(), &kvl::Options::changed, this, [this](kvl::OptionId id) {
        if (id != kvl::OptionId::fullscreenOnTop) return;
        const bool visible = isVisible();
        setWindowFlag(Qt::WindowStaysOnTopHint, kvl::options().fullscreenOnTop());
        if (visible) show();
    });
}
