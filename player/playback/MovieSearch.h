#pragma once
// The movie search dialog (`TForm24`): opens the movie database's search page for a typed title in
// the desktop's browser.
#include <QWidget>
#include <functional>

class QLineEdit;
class QPushButton;

namespace kvl {
class PlayerContext;
}

class TForm24 : public QWidget {
    Q_OBJECT
public:
    explicit TForm24(kvl::PlayerContext& context, QWidget* parent = nullptr);

    QLineEdit* Edit1 = nullptr;
    QPushButton* Button1 = nullptr;  // "GO"

    // The search page's address, with the query parameter last so that the title is appended.
    static QString searchAddress();
    // The address opened for a title: the title is percent-encoded, so that spaces, "&" or "#"
    // stay inside the query.
    static QString searchUrl(const QString& title);
    // Opens an address through the desktop; tests replace it.
    static std::function<void(const QString& url)>& openAddress();

    void Button1Click();

private:
    kvl::PlayerContext& ctx_;
};
