/*
 * Takes a typed title and opens a film search for it in the desktop's browser. The button and the
 * Enter key share Button1Click(), which builds the address with searchUrl() and hands it to the
 * function held by openAddress(). An empty title is passed on as well and gives an address with an
 * empty query.
 */
#include "player/playback/MovieSearch.h"

#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

TForm24::TForm24(kvl::PlayerContext& context, QWidget* parent)
    : QWidget(parent, Qt::Tool), ctx_(context) {
    setObjectName(QStringLiteral("Form24"));
    setWindowTitle(QStringLiteral("IMDb Search"));
    resize(497, 155);
    auto* label = new QLabel(
        QStringLiteral("IMDb, the Internet Movie Database, holds information on films, television "
                       "programmes and their casts. Type a title and press GO to search it."),
        this);
    label->setObjectName(QStringLiteral("Label1"));
    label->setWordWrap(true);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Button1 = new QPushButton(QStringLiteral("GO"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(Edit1);
    layout->addWidget(Button1, 0, Qt::AlignRight);
    connect(Button1, &QPushButton::clicked, this, &TForm24::Button1Click);
    // The Enter key in the edit runs "GO".
    connect(Edit1, &QLineEdit::returnPressed, this, &TForm24::Button1Click);
}

QString TForm24::searchAddress() {
    return QStringLiteral("https://www.imdb.com/find?s=all&q=");
}

QString TForm24::searchUrl(const QString& title) {
    // "Tom & Jerry" becomes Tom%20%26%20Jerry, which is plain ASCII, so fromLatin1() loses
    // nothing.
    return searchAddress() + QString::fromLatin1(QUrl::toPercentEncoding(title));
}

std::function<void(const QString&)>& TForm24::openAddress() {
    static std::function<void(const QString&)> open = [](const QString& url) {
        // The address is already encoded, so it is parsed strictly instead of letting Qt correct
        // it.
        QDesktopServices::openUrl(QUrl(url, QUrl::StrictMode));
    };
    return open;
}

void TForm24::Button1Click() {
    openAddress()(searchUrl(Edit1->text()));
}
