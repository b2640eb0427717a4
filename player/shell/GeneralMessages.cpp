#include "player/shell/GeneralMessages.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

TForm39* Form39 = nullptr;

TForm39::TForm39(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Form39"));
    setWindowTitle(QStringLiteral("Messages"));
    auto* layout = new QVBoxLayout(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    layout->addWidget(Memo1);
    resize(420, 240);
}

void TForm39::addLine(const QString& line) {
    Memo1->appendPlainText(line);
    show();
}

QStringList TForm39::lines() const {
    return Memo1->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
