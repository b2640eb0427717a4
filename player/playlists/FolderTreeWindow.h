#pragma once
// The floating folder-tree window (`TForm36`, "Explorer"): the main window moves its tree area
// into it and back; closing it tells the main window to take the tree back.
#include <QWidget>

class TForm36 : public QWidget {
    Q_OBJECT
public:
    explicit TForm36(QWidget* parent = nullptr);

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
};

extern TForm36* Form36;
