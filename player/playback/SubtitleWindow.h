#pragma once
// The subtitle window (`TForm6`): a borderless, black, semi-transparent window that stays on top
// and shows the current cue's text. It is dragged by its text and resized from the grip at its
// bottom-right corner; it takes the font and colour the settings choose.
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

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    kvl::PlayerContext& ctx_;
};

extern TForm6* Form6;
