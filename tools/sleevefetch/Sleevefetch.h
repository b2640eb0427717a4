#pragma once
// sleevefetch's window (`sleevefetch::TForm1`): the covers one under another in a scroll box, a
// progress bar, and a row with the search text, how many covers to fetch (1 to 20) and "GO".
// A cover is saved through a save dialog that opens in the track's folder, by a click on it or
// from its pop-up menu; it is saved as the JPEG that was downloaded.
#include <QByteArray>
#include <QLabel>
#include <QWidget>
#include <array>
#include <memory>

class QAction;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QSpinBox;

namespace sleevefetch {

class GetCover;

// One shown cover: the picture scaled into 400 x 400 and the JPEG it came from.
class CoverImage : public QLabel {
    Q_OBJECT
public:
    CoverImage(const QImage& picture, QByteArray jpeg, QWidget* parent);
    const QByteArray& jpeg() const { return jpeg_; }

signals:
    void clicked(CoverImage* cover);
    void menuRequested(CoverImage* cover, const QPoint& globalPos);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QByteArray jpeg_;
};

class TForm1 : public QWidget {
    Q_OBJECT
public:
    // query and folder: the second and third arguments as the player passes them.
    TForm1(const QString& query, const QString& folder, QWidget* parent = nullptr);
    ~TForm1() override;

    static constexpr int kSlots = 20;
    static constexpr int kCoverSize = 400;
    static constexpr int kCoverStep = 405;

    QScrollArea* ScrollBox1 = nullptr;
    QWidget* ScrollContents = nullptr;  // the scroll box's inside, where the covers lie
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* Label1 = nullptr;  // "Str:"
    QLineEdit* Edit1 = nullptr;
    QLabel* Label2 = nullptr;  // "How many:"
    QLineEdit* Edit3 = nullptr;
    QSpinBox* UpDown1 = nullptr;
    QPushButton* Button1 = nullptr;  // "GO"
    QMenu* PopupMenu1 = nullptr;
    QAction* SaveCover1 = nullptr;  // "Save Album Cover"

    QString SaveFolder;
    std::array<CoverImage*, kSlots> Covers{};

    void FormCreate(const QString& query, const QString& folder);
    void Button1Click();
    void SaveCover1Click();
    void CoverImageClick(CoverImage* cover);

    // True while a search runs.
    bool searching() const;

signals:
    // The running search has ended.
    void searchFinished(int covers);

private:
    void StoreImage(int count, const QImage& picture, const QByteArray& jpeg);
    void UpdateProgress(int position);
    void saveCover(const CoverImage* cover);
    void clearCovers();

    std::unique_ptr<GetCover> worker_;
    CoverImage* popupCover_ = nullptr;  // the cover the pop-up menu was opened on
};

}  // namespace sleevefetch
