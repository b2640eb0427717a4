#pragma once
// The new playlist name prompt (`TForm29`). An empty window until its own work fills it.
#include <QWidget>

class TForm29 : public QWidget {
    Q_OBJECT
public:
    explicit TForm29(QWidget* parent = nullptr);
};

extern TForm29* Form29;
