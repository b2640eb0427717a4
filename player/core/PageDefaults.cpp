/*
 * Works from the static reset table: defaultsOf selects the steps of a page in table order, and
 * rowOf and valueOf resolve one step to its options row and its text. Storing the result is left
 * to the caller.
 */
#include "player/core/PageDefaults.h"

#include <QFont>

#include "player/core/OptionsFile.h"
#include "player/core/SettingsConversions.h"

namespace kvl::pagedefaults {

std::vector<Default> defaultsOf(int page) {
    std::vector<Default> out;
    for (const Default& d : kDefaults) {
        // "Enable" on the Audio page is followed by everything of the Video page.
        if (d.page == page || (page == 4 && d.page == 5)) out.push_back(d);
    }
    return out;
}

const optiontable::Option* rowOf(const Default& d) {
    const std::string_view name = d.control;
    for (const optiontable::Option& row : optiontable::kOptions) {
        // Controls that hold no setting have named rows too, so the id is tested before a name may
        // match.
        if (row.id != OptionId::None && name == row.name) return &row;
    }
    return nullptr;
}

QString valueOf(const Default& d) {
    const std::string_view value = d.value;
    if (value == "@default") {
        const optiontable::Option* row = rowOf(d);
        return row ? OptionsFile::defaultValue(*row) : QString();
    }
    if (value == "@infofont") {
        QFont font(QStringLiteral("Tahoma"), 16);
        font.setBold(true);
        return settings::labelFontText(font);
    }
    // Null here marks an action, not an empty setting; look at d.value before storing the result.
    if (value == "@click" || value == "@hotkeys") return {};
    return QString::fromUtf8(d.value);
}

}  // namespace kvl::pagedefaults
