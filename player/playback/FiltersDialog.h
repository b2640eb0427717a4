#pragma once
// The filters dialog (`TForm14`, "Filters"): every element the GStreamer registry offers, sorted,
// with its class, rank and description under the list; a double click shows the properties of a
// new element of that kind.
#include <QDialog>

class QLabel;
class QListWidget;

namespace kvl {
class PlayerContext;
}

class TForm14 : public QDialog {
    Q_OBJECT
public:
    explicit TForm14(kvl::PlayerContext& context, QWidget* parent = nullptr);

    QListWidget* ListBox1 = nullptr;
    QLabel* Label1 = nullptr;

    void FormShow();
    void ListBox1Click();
    void ListBox1DblClick();
    // Fills the list with the registry's elements.
    void EnumFilters();
    // The class, rank and description of the named element for the label.
    void ShowFilterInfo(const QString& name);

protected:
    void showEvent(QShowEvent* event) override;

private:
    kvl::PlayerContext& ctx_;
};
