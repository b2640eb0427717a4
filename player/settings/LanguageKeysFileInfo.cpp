// The file-information window's language keys. Its texts have fixed English fallbacks, so a file
// without a key puts them back; the converters' file-information windows read the same keys
// (converters/ConverterLanguage.cpp).
#include "player/settings/LanguageKeys.h"

namespace kvl::language {

namespace {

using T = Target;

// clang-format off
constexpr Key kKeys[] = {
    {"FORMCAPTIONS", "5", "", T::WindowTitle},
    {"COLUMNS", "VCC1", "ListView2", T::Column, 0, "Name"},
    {"COLUMNS", "VCC2", "ListView2", T::Column, 1, "Value"},
    {"LABELS", "LB1", "Label1", T::Text},
    {"LABELS", "LB2", "Label2", T::Text},
    {"LABELS", "LB3", "Label3", T::Text},
    {"LABELS", "LB4", "Label4", T::Text},
    {"LABELS", "LB5", "Label5", T::Text},
    {"LABELS", "LB6", "Label6", T::Text},
    {"LABELS", "LB7", "Label7", T::Text},
    {"MENU", "VCCC", "Copy1", T::Text, 0, "Copy to Clipboard"},
    {"PAGES", "VCTC", "TabSheet1", T::Text, 0, "Properties"},
    {"PAGES", "VCTM", "TabSheet4", T::Text, 0, "Metadata"},
    {"HINT", "VCCC", "ToolButton3", T::Hint, 0, "Copy to Clipboard"},
    {"HINT", "AVOCF", "ToolButton4", T::Hint, 0, "Open Containing Folder"},
    {"HINT", "AVP", "ToolButton1", T::Hint, 0, "Previous"},
    {"HINT", "AVN", "ToolButton5", T::Hint, 0, "Next"},
    {"BUTTONS", "BTNS", "Button3", T::Text},
    {"FORMCAPTIONS", "5", "", T::WindowTitle, 0, "File Info"},
    {"LABELS", "TILB0", "ListView2", T::PropertyRow, 0},
    {"LABELS", "TILB1", "ListView2", T::PropertyRow, 1},
    {"LABELS", "TILB2", "ListView2", T::PropertyRow, 2},
    {"LABELS", "TILB3", "ListView2", T::PropertyRow, 3},
    {"LABELS", "TILB4", "ListView2", T::PropertyRow, 4},
    {"LABELS", "TILB5", "ListView2", T::PropertyRow, 5},
    {"LABELS", "TILB6", "ListView2", T::PropertyRow, 6},
    {"LABELS", "TILB7", "ListView2", T::PropertyRow, 7},
    {"LABELS", "TILB8", "ListView2", T::PropertyRow, 8},
    {"LABELS", "TILB9", "ListView2", T::PropertyRow, 9},
    {"LABELS", "TILB10", "ListView2", T::PropertyRow, 10},
    {"LABELS", "TILB11", "ListView2", T::PropertyRow, 11},
    {"LABELS", "TILB12", "ListView2", T::PropertyRow, 12},
    {"LABELS", "TILB13", "ListView2", T::PropertyRow, 13},
    {"LABELS", "TILB14", "ListView2", T::PropertyRow, 14},
    {"LABELS", "TILB15", "ListView2", T::PropertyRow, 15},
    {"LABELS", "TILB16", "ListView2", T::PropertyRow, 16},
    {"LABELS", "TILB17", "ListView2", T::PropertyRow, 17},
    {"LABELS", "TILB18", "ListView2", T::PropertyRow, 18},
    {"LABELS", "TILB19", "ListView2", T::PropertyRow, 19},
    {"LABELS", "TILB20", "ListView2", T::PropertyRow, 20},
    {"LABELS", "TILB21", "ListView2", T::PropertyRow, 21},
    {"LABELS", "TILB22", "ListView2", T::PropertyRow, 22},
    {"LABELS", "TIVS", "ListView2", T::GroupRow, 2, "Video Stream"},
    {"LABELS", "TIAS", "ListView2", T::GroupRow, 1, "Audio Stream"},
};
// clang-format on

}  // namespace

// The title row comes twice: without the key the first leaves the current title, then the later
// one sets "File Info", so that is what stays. LB1 to LB7, BTNS and the TILB rows have no fallback
// and keep the text shown, perhaps from the language applied before. TILB indexes count across the
// headings of ListView2: if the first group holds 5 rows, TILB7 is the third row of the second (7
// - 5 = 2), so inserting or moving a row shifts the later targets. TIVS and TIAS go by the
// position of the heading.
std::span<const Key> fileInfoKeys() {
    // The span takes its length from the array, so adding a row needs no other change here. The
    // array has static storage, which lets the loader keep the span for as long as the program
    // runs.
    return kKeys;
}

}  // namespace kvl::language
