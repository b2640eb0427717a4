#pragma once
// The subtitle window (`TForm6`). An empty window until its own work fills it.
#include <QWidget>

class TForm6 : public QWidget {
    Q_OBJECT
public:
    explicit TForm6(QWidget* parent = nullptr);
};

extern TForm6* Form6;
