#pragma once
// The folder-scan options (`TForm28`). An empty window until its own work fills it.
#include <QWidget>

class TForm28 : public QWidget {
    Q_OBJECT
public:
    explicit TForm28(QWidget* parent = nullptr);
};

extern TForm28* Form28;
