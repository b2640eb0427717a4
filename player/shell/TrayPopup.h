#pragma once
// The tray track popup (`TForm38`). An empty window until its own work fills it.
#include <QWidget>

class TForm38 : public QWidget {
    Q_OBJECT
public:
    explicit TForm38(QWidget* parent = nullptr);
};

extern TForm38* Form38;
