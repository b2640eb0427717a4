#pragma once
// The DVD navigator: a disc's menus, titles, chapters, time, languages and buttons.
//
// Linux facility: libdvdnav (and libdvdread for the disc's identity). A reader thread walks the
// disc with dvdnav_get_next_block and hands the MPEG program stream it yields to a GStreamer
// `appsrc` (the video pipeline's source, so a DVD is shown through the same presentation path as
// a file). A jump (a menu, a chapter, a time, a button) breaks the stream's time line: the reader
// then asks for a fresh source (restartNeeded) and waits until the pipeline has made one, so that
// no picture of the old place is shown with the new one's time. An endless still (a menu waiting
// for its button) ends the source's stream, so that the last picture shows whole, and waits for
// a command.
//
// The commands run on the caller's thread under the same lock as the reader; results are the
// navigator's own (a menu the disc lacks is refused, and nothing else happens).
// Threads: the reader thread runs dvdnav_get_next_block and pushes blocks into the source; the
// commands run on the caller's thread (the user-interface thread); attachSource() on whatever
// thread the pipeline sets its source up on. mutex_ guards nav_ and every member declared after it;
// the reader lets it go while it waits (wake_) and while it pushes a block, so a command waits at
// most for one block. No other lock is taken under it.
//
// Subpictures (subtitles, a menu's buttons) are drawn by the pipeline in the colours the disc
// gives (its colour table goes ahead of the stream).
//
// What it cannot do: draw the highlight of the selected button, angles beyond the one the disc
// starts with, discs protected by CSS without a decryption library on the system, and the parental
// level.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

typedef struct _GstElement GstElement;
struct dvdnav_s;

namespace kvl {

class DvdNavigator : public QObject {
    Q_OBJECT
public:
    // The disc's menus, by the values the player's commands use.
    enum Menu {
        TitleMenu = 2,
        RootMenu = 3,
        SubpictureMenu = 4,
        AudioMenu = 5,
        AngleMenu = 6,
        ChapterMenu = 7
    };
    // Where playback stands: title and chapter count from 1 (0 in a menu); time in 100-ns units
    // from the title's start.
    struct Place {
        int title = 0;
        int chapter = 0;
        qint64 time = 0;
    };

    explicit DvdNavigator(QObject* parent = nullptr);
    ~DvdNavigator() override;

    // The location libdvdnav is given for a user's choice: the folder holding VIDEO_TS for a
    // VIDEO_TS folder, a file in it (an .ifo) or the folder itself; a device stays as it is;
    // empty: the first optical drive, or empty when there is none.
    static QString discLocation(const QString& chosen);

    // Opens the disc; false (with errorText) when libdvdnav cannot read it. The reader starts but
    // waits for a source; a fault it meets later is reported by unreadable().
    bool open(const QString& location);
    void close();
    bool isOpen() const { return nav_ != nullptr; }
    const QString& errorText() const { return error_; }
    const QString& location() const { return location_; }
    // A digest of the disc's IFO files, in hexadecimal; empty when it cannot be read.
    const QByteArray& discId() const { return discId_; }

    // Gives the reader the pipeline's appsrc to push the program stream into (a reference is
    // taken). Called from the pipeline's source set-up, on any thread.
    void feed(GstElement* appsrc);

    // --- Commands ---
    bool showMenu(Menu menu);
    bool resume();
    bool nextChapter();
    bool previousChapter();
    bool playChapter(int title, int chapter);
    // A time in the title that plays, in 100-ns units.
    bool playAtTime(qint64 units);
    // Buttons by a point of the picture, in the video's own pixels.
    bool selectAt(int x, int y);
    bool activateAt(int x, int y);
    // Activates the highlighted button.
    bool activate();
    // True while the picture shows buttons.
    bool hasButtons() const;
    // Preferred languages as ISO 639 two-letter codes; an empty code leaves that choice alone.
    void selectLanguages(const QString& menu, const QString& audio, const QString& subpicture);
    // The codes handed to libdvdnav so far: menu, audio, subpicture (empty: none yet).
    QStringList languages() const;

    // --- State, as the pipeline shows it: the reader runs ahead (the pipeline takes several
    // seconds to start), but each source carries one program chain, taken at its first block ---
    // The title (0 in a menu) and its chapter at a time of the title that shows.
    Place place(qint64 shownTime) const;
    // A title shows (not a menu).
    bool inTitle() const;
    // The length of the program chain that shows (the title, or a menu), in 100-ns units.
    qint64 titleLength() const;
    // The title time at the start of the stream the current source carries (100-ns units).
    qint64 streamStart() const;
    // True once the disc's program has ended (the pipeline may still show its last pictures).
    bool isFinished() const;

signals:
    // A jump: the pipeline must start again with a fresh source; with drain, once it has shown
    // what it holds (the disc went on by itself rather than by a command).
    void restartNeeded(bool drain);
    // Another title (or menu) plays.
    void titleChanged();
    // The disc's program has ended.
    void finished();
    // The disc cannot be read on (a damaged IFO file, a bad sector); reason says so. Nothing
    // further comes from it.
    void unreadable(const QString& reason);

private:
    void run();
    bool pushBlock(const unsigned char* data, int length, std::unique_lock<std::mutex>& lock);
    bool awaitFreshSource(std::unique_lock<std::mutex>& lock);
    void endSource();
    void noteCommand();
    // Runs a libdvdnav command under the lock; true when it succeeded.
    template <typename Call>
    bool command(Call call);
    void readDiscId(const QString& location);

    dvdnav_s* nav_ = nullptr;
    QString location_;
    QString error_;
    QByteArray discId_;

    mutable std::mutex mutex_;  // guards nav_ and the members below
    std::condition_variable wake_;
    std::thread reader_;
    bool quit_ = false;
    GstElement* source_ = nullptr;  // the appsrc being fed (a reference)
    bool sourceEnded_ = false;      // its stream was ended (a still, the disc's end)
    bool restartAsked_ = false;
    qint64 pushed_ = 0;  // bytes pushed into the current source
    bool streamStartKnown_ = false;
    qint64 streamStart_ = 0;
    qint64 readStart_ = 0;    // the navigator's time at the stream's first block
    qint64 titleLength_ = 0;  // of the program chain the reader is in
    bool streamInTitle_ = false;
    int streamTitle_ = 0;
    qint64 streamLength_ = 0;
    int lastTitle_ = -1;
    quint64 commands_ = 0;  // counts commands, so a still knows when to look again
    quint64 commandsAtSource_ = 0;
    quint64 commandsAtAsk_ = 0;  // the commands given when a new source was asked for
    bool finished_ = false;
    QString languages_[3];
    quint32 clut_[16] = {};  // the subpicture colours of the program chain
    bool haveClut_ = false;
    bool clutSent_ = false;  // handed to the current source
};

}  // namespace kvl
