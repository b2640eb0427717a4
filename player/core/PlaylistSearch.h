#pragma once
// The advanced search over the playlists. A query is a substring looked for without case; a
// prefix "title:", "artist:", "album:" or "name:" (written in lower case, anywhere in the query)
// limits it to the Title, the Artist, the Album or the FileName, and the text after the query's
// first ":" is then the needle, blanks included. Without a prefix the four fields are searched.
// An empty needle finds nothing.
//
// The hits are copies: each keeps its title, artist, album, file name, path and the caption its
// playlist had when the search ran, so a playlist that is renamed, changed or deleted afterwards
// leaves the hits as they were, and playing or adding a hit uses the file that was found. The
// copies lie end to end as UTF-8 bytes, so a search that finds every entry of a large playlist
// makes no string per hit; the result model makes the texts of the rows a view shows.
#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

namespace kvl {

class PlaylistTabs;

struct SearchQuery {
    enum Mode { All, Title, Artist, Album, FileName };
    Mode mode = All;
    QString needle;  // lower case
};
SearchQuery parseSearchQuery(const QString& query);

class SearchHits {
public:
    enum Column {
        TitleColumn,
        ArtistColumn,
        AlbumColumn,
        FileNameColumn,
        PathColumn,
        PlaylistColumn
    };
    static constexpr int ColumnCount = 6;

    int count() const { return static_cast<int>(starts_.size()); }
    bool isEmpty() const { return starts_.empty(); }
    QString text(int hit, int column) const;
    QString path(int hit) const { return text(hit, PathColumn); }

    // Searches the playlists of tabs in tab order: all of them when scope is 0, else only tab
    // scope - 1.
    static SearchHits search(const PlaylistTabs& tabs, int scope, const QString& query);

private:
    // Where each hit's texts begin in bytes_: five zero-ended UTF-8 texts.
    std::vector<size_t> starts_;
    std::vector<int> captionOf_;  // index into captions_
    std::string bytes_;
    QStringList captions_;
};

// The hits as a table for a list view: six columns, rows made when they are shown.
class SearchResultsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit SearchResultsModel(QObject* parent = nullptr);

    const SearchHits& hits() const { return hits_; }
    void setHits(SearchHits hits);
    void clear() { setHits({}); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // A language file names the columns.
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role) override;

private:
    SearchHits hits_;
    QStringList headers_;
};

}  // namespace kvl
