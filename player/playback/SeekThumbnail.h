#pragma once
// The seek-bar thumbnail window (`TForm34`). An empty window until its own work fills it.
#include <QWidget>

class TForm34 : public QWidget {
    Q_OBJECT
public:
    explicit TForm34(QWidget* parent = nullptr);
};

extern TForm34* Form34;
