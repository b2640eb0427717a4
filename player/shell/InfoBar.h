#pragma once
// The info bar (`TForm15`). Its text (`Label1`) is the expanded info-bar template of the playing
// entry; the rest of the window is filled by its own work. It follows its settings in the options
// store: while the template is edited the text shows it, and the alignment, the background, the
// text's font and colour change with their settings.
//
// Shown by the now-playing update for each started track: it sits on top of the other windows
// without taking the focus, fades in to its opacity setting, hides after its delay (a delay of 0
// keeps it until the mouse enters it or the next track) and hides at once when the mouse enters
// it. The text is shown as plain text: tags and stream titles are never rendered as markup.
#include <QWidget>
#include <cstdint>

class QLabel;
class QTimer;

namespace kvl {
enum class OptionId : std::uint16_t;
}

namespace kvl {
class PlayerContext;
}

class TForm15 : public QWidget {
    Q_OBJECT
public:
    explicit TForm15(kvl::PlayerContext& context, QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QTimer* Timer1 = nullptr;  // the hide delay
    QTimer* Timer2 = nullptr;  // the fade-in, every 20 ms
    int Opacity = 0;           // the alpha during the fade-in

    // Restarts the bar: hidden, then shown across the screen without activating it.
    void showBar();

    void FormShow();
    void FormHide();
    void Timer1Timer();
    void Timer2Timer();
    void Label1MouseEnter();

    // The settings' "Preview": the template as it stands, across the whole screen, shown without
    // taking the focus.
    void preview();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void enterEvent(QEnterEvent* event) override;

private:
    void applySetting(kvl::OptionId id);

private:
    kvl::PlayerContext& ctx_;
};
