#pragma once
// The favorites: named files the user plays with one click, in the order the user gave them. The
// organizer's rows and the main window's "Favorites" menu both follow this list through its
// signal, so row k and the k-th favorite item of the menu always stand for the same file.
//
// favorites.ini keeps them in its section [Favorites], one line per favorite in list order: the
// name, "=", the full path. The section is read and written as whole lines, not as keys, so two
// names that differ only in case, or that repeat, all come back. A name is written so that the
// line reads back as it was written: "%" before two characters that would read as one of the
// codes below becomes "%25"; a "[" or ";" at the start of a name, blanks at its start or end, and
// "=" and line breaks anywhere are written as "%5B", "%3B", "%20" (tab "%09"), "%3D" and
// "%0D"/"%0A". The list's names hold no "=" anyway: the adders put "-" in its place and a rename
// to a name with "=" is refused. The path is everything after the first "=", kept as it stands.
#include <QObject>
#include <QString>
#include <vector>

namespace kvl {

struct Favorite {
    QString name;
    QString path;
    bool operator==(const Favorite&) const = default;
};

// A name as it is written into favorites.ini, and back.
QString encodeFavoriteName(const QString& name);
QString decodeFavoriteName(const QString& written);
// The name an adder gives a favorite: "=" replaced by "-".
QString favoriteNameFrom(const QString& text);

// The favorites of the section [Favorites] of the file; none when it or the section is missing.
std::vector<Favorite> readFavoritesFile(const QString& path);
// Replaces the section's lines with the favorites; false when the file could not be written.
bool writeFavoritesFile(const QString& path, const std::vector<Favorite>& favorites);

class FavoriteList : public QObject {
    Q_OBJECT
public:
    explicit FavoriteList(QObject* parent = nullptr);

    const std::vector<Favorite>& items() const { return items_; }
    int count() const { return static_cast<int>(items_.size()); }
    // An empty favorite for a row that names none.
    Favorite at(int row) const;

    void add(const QString& name, const QString& path);
    void assign(std::vector<Favorite> items);
    // False (and nothing changes) when the name holds "=" or the row names no favorite.
    bool rename(int row, const QString& name);
    // The favorite exchanges its place with its neighbour; false at either end.
    bool moveUp(int row);
    bool moveDown(int row);
    void remove(int row);
    void clear();

signals:
    // Any change: the rows and the menu are built again from items().
    void changed();

private:
    std::vector<Favorite> items_;
};

}  // namespace kvl
