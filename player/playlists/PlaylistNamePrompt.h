#pragma once
// The new playlist name prompt (`TForm29`): "Playlist name:", an edit box and "OK", shown modally,
// centred on the main window. The characters a file name cannot hold on the system the playlists
// came from (\ / : * ? " < > |) are taken out of the box as they are typed or pasted. "OK" on an
// empty box is refused with a line in the message window and the prompt stays open.
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace kvl {
class PlayerContext;
}

class TForm29 : public QDialog {
    Q_OBJECT
public:
    explicit TForm29(kvl::PlayerContext& context, QWidget* parent = nullptr);

    QLineEdit* Edit1 = nullptr;
    QPushButton* Button1 = nullptr;  // "OK"

    // Empties the box and shows the prompt; the name typed when the user confirmed one, an empty
    // text when the prompt was closed without a name.
    QString askName();

    void Edit1Change(const QString& text);
    void Button1Click();

signals:
    // A line for the general message window (the refused empty name).
    void messageLine(const QString& line);

protected:
    void showEvent(QShowEvent* event) override;

private:
    kvl::PlayerContext& ctx_;
};
