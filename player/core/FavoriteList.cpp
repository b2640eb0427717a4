/*
 * Holds the user's favorites in order and converts them to and from lines of an INI section.
 * Encoding escapes only what would disturb a line, and decoding undoes it by the same table, so
 * both directions must change together. The list itself does no file access: its owner reads a
 * file and passes the result to assign(), or writes out items(). Edits that take effect emit
 * changed() after the vector is updated, so a slot sees the new state.
 */
#include "player/core/FavoriteList.h"

#include <array>

#include "platform/ini/IniFile.h"

namespace kvl {

namespace {

const QString kSection = QStringLiteral("Favorites");

struct Escape {
    char16_t character;
    const char* code;  // the two hex digits after "%"
};
constexpr std::array<Escape, 8> kEscapes{{{u'%', "25"},
                                          {u'=', "3D"},
                                          {u'[', "5B"},
                                          {u';', "3B"},
                                          {u' ', "20"},
                                          {u'\t', "09"},
                                          {u'\r', "0D"},
                                          {u'\n', "0A"}}};

// The character an escape at text[at] stands for, or 0 when none starts there.
char16_t escapeAt(const QString& text, qsizetype at) {
    // Both digits must lie inside the text, so a "%" among the last two characters is plain. The
    // digits are compared by case: "%3D" is an escape, "%3d" is not.
    if (at + 2 >= text.size() || text[at] != u'%') return 0;
    for (const Escape& e : kEscapes) {
        if (text[at + 1] == QLatin1Char(e.code[0]) && text[at + 2] == QLatin1Char(e.code[1]))
            return e.character;
    }
    return 0;
}

QString escaped(char16_t c) {
    for (const Escape& e : kEscapes) {
        if (e.character == c) return QLatin1Char('%') + QLatin1String(e.code);
    }
    return QString(QChar(c));
}

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

}  // namespace

// Only blanks at the edges are escaped: " a b " becomes "%20a b%20". In a name of blanks alone,
// first reaches the end and all of them count as edge.
QString encodeFavoriteName(const QString& name) {
    qsizetype first = 0;
    while (first < name.size() && isBlank(name[first])) ++first;
    qsizetype last = name.size();
    while (last > first && isBlank(name[last - 1])) --last;
    QString out;
    out.reserve(name.size() + 6);
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        const bool edgeBlank = isBlank(c) && (i < first || i >= last);
        const bool leading = i == 0 && (c == u'[' || c == u';');
        // A "%" is escaped only where decoding would take it for a code: "50% off" stays as it is,
        // while "a%20b" becomes "a%2520b" and reads back as "a%20b".
        if (edgeBlank || leading || c == u'=' || c == u'\r' || c == u'\n' ||
            (c == u'%' && escapeAt(name, i)))
            out += escaped(c.unicode());
        else
            out += c;
    }
    return out;
}

QString decodeFavoriteName(const QString& written) {
    QString out;
    out.reserve(written.size());
    for (qsizetype i = 0; i < written.size(); ++i) {
        if (const char16_t c = escapeAt(written, i)) {
            out += QChar(c);
            // With the loop's own step this passes the three characters of the escape, so a
            // decoded "%" is never read again as the start of another code.
            i += 2;
        } else {
            out += written[i];
        }
    }
    return out;
}

QString favoriteNameFrom(const QString& text) {
    QString name = text;
    return name.replace(QLatin1Char('='), QLatin1Char('-'));
}

std::vector<Favorite> readFavoritesFile(const QString& path) {
    std::vector<Favorite> out;
    const IniFile ini(path);
    for (const QString& line : ini.readSectionLines(kSection)) {
        // The first "=" is the separator because encoding leaves none in a name: "Jazz=/m/a=b.mp3"
        // gives the name "Jazz" and the path "/m/a=b.mp3".
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0) continue;  // no favorite: nothing names a file
        out.push_back({decodeFavoriteName(line.left(eq)), line.mid(eq + 1)});
    }
    return out;
}

bool writeFavoritesFile(const QString& path, const std::vector<Favorite>& favorites) {
    IniFile ini(path);
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(favorites.size()));
    for (const Favorite& f : favorites)
        lines.append(encodeFavoriteName(f.name) + QLatin1Char('=') + f.path);
    ini.writeSectionLines(kSection, lines);
    // When the new lines leave nothing to write, that counts as success and the file is not
    // touched.
    return !ini.isDirty() || ini.flush();
}

FavoriteList::FavoriteList(QObject* parent) : QObject(parent) {}

Favorite FavoriteList::at(int row) const {
    return row >= 0 && row < count() ? items_[static_cast<size_t>(row)] : Favorite{};
}

void FavoriteList::add(const QString& name, const QString& path) {
    items_.push_back({favoriteNameFrom(name), path});
    emit changed();
}

// Takes names as they are, without the "=" replacement that add() makes, and emits changed() even
// for an equal list.
void FavoriteList::assign(std::vector<Favorite> items) {
    items_ = std::move(items);
    emit changed();
}

bool FavoriteList::rename(int row, const QString& name) {
    if (row < 0 || row >= count() || name.contains(QLatin1Char('='))) return false;
    items_[static_cast<size_t>(row)].name = name;
    emit changed();
    return true;
}

bool FavoriteList::moveUp(int row) {
    if (row <= 0 || row >= count()) return false;
    std::swap(items_[static_cast<size_t>(row)], items_[static_cast<size_t>(row - 1)]);
    emit changed();
    return true;
}

bool FavoriteList::moveDown(int row) {
    // Moving a row down is moving the next one up. For the last row, row + 1 equals count(), which
    // moveUp() refuses; for -1 it is row 0, refused as well.
    return moveUp(row + 1);
}

void FavoriteList::remove(int row) {
    if (row < 0 || row >= count()) return;
    items_.erase(items_.begin() + row);
    emit changed();
}

void FavoriteList::clear() {
    if (items_.empty()) return;
    items_.clear();
    emit changed();
}

}  // namespace kvl
