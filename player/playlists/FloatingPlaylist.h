#pragma once
// The floating playlist window (`TForm37`). An empty window until its own work fills it.
#include <QWidget>

class TForm37 : public QWidget {
    Q_OBJECT
public:
    explicit TForm37(QWidget* parent = nullptr);
};

extern TForm37* Form37;
