#pragma once
// The entry editor (`TForm27`, "Edit playlist Entry"): five boxes for the Title, Artist, Album,
// Year and Genre of playlist entries and the button "Edit". It changes entries in memory only; no
// tag of any file is written. It is not modal: it keeps the playlist it was opened for, and "Edit"
// asks the main window to apply the boxes to that playlist's selected entries, which it does only
// while that playlist is the current one and not blocked.
#include <QPointer>
#include <QWidget>
#include <array>

#include "player/core/Playlist.h"

class QLineEdit;
class QPushButton;

namespace kvl {
class PlayerContext;
}

class TForm27 : public QWidget {
    Q_OBJECT
public:
    explicit TForm27(kvl::PlayerContext& context, QWidget* parent = nullptr);

    QLineEdit *Edit1 = nullptr, *Edit2 = nullptr, *Edit3 = nullptr, *Edit4 = nullptr,
              *Edit5 = nullptr;
    QPushButton* Button1 = nullptr;  // "Edit"

    // The boxes in field order, with the entry field each one sets.
    static constexpr std::array<int, 5> kFields = {
        kvl::PlaylistEntry::TitleField, kvl::PlaylistEntry::ArtistField,
        kvl::PlaylistEntry::AlbumField, kvl::PlaylistEntry::YearField,
        kvl::PlaylistEntry::GenreField};
    std::array<QLineEdit*, 5> boxes() const { return {Edit1, Edit2, Edit3, Edit4, Edit5}; }

    // Fills the boxes from the entry and shows the editor for playlist.
    void editEntry(kvl::Playlist* playlist, const kvl::PlaylistEntry& entry);
    // The playlist the editor was opened for (nullptr once it is gone).
    kvl::Playlist* target() const { return target_; }

    void Button1Click();

signals:
    // "Edit": the five texts, in the order of kFields, for the target playlist.
    void editRequested(kvl::Playlist* target, const QStringList& values);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QPointer<kvl::Playlist> target_;

private:
    kvl::PlayerContext& ctx_;
};
