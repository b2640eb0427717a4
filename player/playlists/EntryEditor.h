#pragma once
// The playlist entry editor (`TForm27`). An empty window until its own work fills it.
#include <QWidget>

class TForm27 : public QWidget {
    Q_OBJECT
public:
    explicit TForm27(QWidget* parent = nullptr);
};

extern TForm27* Form27;
