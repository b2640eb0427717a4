#pragma once
// The seek area of the main window's control panel: the seek bar `Panel5` (its fill `Panel6` and
// thumb `Button2`), the time label `Label1`, and the two skip pictures, `Image3` (back) and
// `Image2` (forward). The bar and the label follow the transport's clock; a click or a drag of the
// thumb seeks, the mouse over the bar shows the time there (and asks the thumbnail window for the
// frame), a click on the label switches between elapsed and remaining time, and a skip picture
// seeks by the settings' step. The fill's and the label's colours follow the options store.
#include <QObject>
#include <QString>
#include <cstdint>

class QLabel;
class QPoint;
class QWidget;
class SeekBar;
class TForm1;

namespace kvl {
class Options;
class PlayerContext;
class Transport;
enum class OptionId : std::uint16_t;
}  // namespace kvl

namespace kvl::shell {

class Windows;

class SeekArea : public QObject {
    Q_OBJECT
public:
    SeekArea(PlayerContext& context, TForm1& form);

    SeekBar* Panel5 = nullptr;  // the seek bar, in the control panel
    QLabel* Label1 = nullptr;   // the time
    QLabel* Image2 = nullptr;   // skip forward, at the control panel's right end
    QLabel* Image3 = nullptr;   // skip back, at the control panel's left end

    // The bar, the time label and the forward picture, made in the control panel as it is built;
    // the control panel places them.
    void makeControls(QWidget* panel);
    // The back picture, the handlers of the mouse, and the bar and the label following the clock.
    void build();
    SeekBar* seekBar() const { return Panel5; }

    void Panel5MouseDown(int x);
    void Panel5MouseMove(int x, const QPoint& global);
    void Panel5MouseEnter();
    void Panel5MouseLeave();
    void Button2MouseMove(int fill);
    void Button2MouseUp(int fill);
    void Label1Click();
    void Image3Click();
    void Image2Click();
    // The clock's text in the time label.
    void showClockText(const QString& text);
    // The fill's colour and the label's text colour as the settings give them; again whenever a
    // skin changes the palette that the system colours come from.
    void applyLook();

private:
    void applySetting(OptionId id);
    // Whether the times are told in the video engine's units (an item the video engine plays).
    bool videoUnits() const;
    Options& options() const;
    Transport& transport() const;

    PlayerContext& ctx_;
    TForm1& form_;
    const Windows& windows_;  // the other windows, as the main window reaches them
};

}  // namespace kvl::shell
