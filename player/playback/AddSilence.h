#pragma once
// The add silence (`TForm22`). An empty window until its own work fills it.
#include <QWidget>

class TForm22 : public QWidget {
    Q_OBJECT
public:
    explicit TForm22(QWidget* parent = nullptr);
};

extern TForm22* Form22;
