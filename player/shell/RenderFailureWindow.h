#pragma once
// The render-failure message window (`TForm31`). An empty window until its own work fills it.
#include <QWidget>

class TForm31 : public QWidget {
    Q_OBJECT
public:
    explicit TForm31(QWidget* parent = nullptr);
};

extern TForm31* Form31;
