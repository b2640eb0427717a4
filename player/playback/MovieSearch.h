#pragma once
// The movie search dialog (`TForm24`). An empty window until its own work fills it.
#include <QWidget>

class TForm24 : public QWidget {
    Q_OBJECT
public:
    explicit TForm24(QWidget* parent = nullptr);
};

extern TForm24* Form24;
