#pragma once
// The jump to track (`TForm18`). An empty window until its own work fills it.
#include <QWidget>

class TForm18 : public QWidget {
    Q_OBJECT
public:
    explicit TForm18(QWidget* parent = nullptr);
};

extern TForm18* Form18;
