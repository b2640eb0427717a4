#pragma once
// The general message window (`TForm39`): a list of message lines (`Memo1`) that refused commands
// and failures add to.
#include <QWidget>

class QPlainTextEdit;

class TForm39 : public QWidget {
    Q_OBJECT
public:
    explicit TForm39(QWidget* parent = nullptr);

    QPlainTextEdit* Memo1 = nullptr;
    // Appends a line to the list and shows the window.
    void addLine(const QString& line);
    QStringList lines() const;
};

extern TForm39* Form39;
