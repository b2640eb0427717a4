#pragma once
// The video filters dialog (`TForm14`). An empty window until its own work fills it.
#include <QWidget>

class TForm14 : public QWidget {
    Q_OBJECT
public:
    explicit TForm14(QWidget* parent = nullptr);
};

extern TForm14* Form14;
