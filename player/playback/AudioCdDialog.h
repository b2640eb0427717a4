#pragma once
// The open audio CD dialog (`TForm16`). An empty window until its own work fills it.
#include <QWidget>

class TForm16 : public QWidget {
    Q_OBJECT
public:
    explicit TForm16(QWidget* parent = nullptr);
};

extern TForm16* Form16;
