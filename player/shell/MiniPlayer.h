#pragma once
// The mini player (`TForm32`). An empty window until its own work fills it.
#include <QWidget>

class TForm32 : public QWidget {
    Q_OBJECT
public:
    explicit TForm32(QWidget* parent = nullptr);
};

extern TForm32* Form32;
