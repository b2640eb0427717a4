#pragma once
// The subtitle window (`TForm6`): a borderless, black, semi-transparent window that stays on top
// and shows the current cue's text. It is dragged by its text and resized from the grip at its
// bottom-right corner; it takes the font and colour the settings choose.
//
// Its translucency needs a desktop that blends windows (a compositing manager on X11). Where none
// runs the window would be an opaque black box over whatever lies under it (the main window's
// controls among them), so there it is shaped to the band behind its text and to its grip: what it
// does not need to show stays visible.
#include <QWidget>

class QLabel;

namespace kvl {
class PlayerContext;
}

class TForm6 : public QWidget {
    Q_OBJECT
public:
    explicit TForm6(kvl::PlayerContext& context, QWidget* parent = nullptr);
    ~TForm6() override;

    // Makes `owner` the window the subtitles stay above (the main window, or the full-screen
    // window while it shows); a shown subtitle window stays shown where it was.
    void setOwner(QWidget* owner);

    QLabel* Label1 = nullptr;   // the subtitle text
    QWidget* Image1 = nullptr;  // the resize grip

    // Puts the stored font and colour of the text on the label.
    void applyTextStyle();
    // Shows a cue's text (empty: none).
    void showCue(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Shapes the window to its text and grip where the desktop cannot blend it; whole otherwise.
    void fitShape();

    kvl::PlayerContext& ctx_;
};
