#pragma once
// The open URL dialog (`TForm33`). An empty window until its own work fills it.
#include <QWidget>

class TForm33 : public QWidget {
    Q_OBJECT
public:
    explicit TForm33(QWidget* parent = nullptr);
};

extern TForm33* Form33;
