#pragma once
// The folder-scan progress window (`TForm7`). An empty window until its own work fills it.
#include <QWidget>

class TForm7 : public QWidget {
    Q_OBJECT
public:
    explicit TForm7(QWidget* parent = nullptr);
};

extern TForm7* Form7;
