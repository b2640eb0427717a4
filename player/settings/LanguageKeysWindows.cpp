// The language keys of the player's smaller windows, one table per window. A "B", "L", "RB" or
// "GB" key names the control of the same number, except where a row names another.
#include "player/settings/LanguageKeys.h"

namespace kvl::language {

namespace {

using T = Target;

// About box.
constexpr Key kAbout[] = {
    {"FORMCAPTIONS", "2", "", T::WindowTitle},
    {"LABELS", "L1F2", "Label4", T::Text},
};

// Image adjustment.
constexpr Key kImageAdjust[] = {
    {"FORMCAPTIONS", "4", "", T::WindowTitle}, {"LABELS", "L1F4", "Label1", T::Text},
    {"LABELS", "L2F4", "Label2", T::Text},     {"LABELS", "L3F4", "Label3", T::Text},
    {"LABELS", "L4F4", "Label4", T::Text},     {"BUTTONS", "B1F4", "Button1", T::Text},
};

// Full-screen window: its popup menu.
constexpr Key kFullscreen[] = {
    {"MENU", "F8PL", "Play1", T::Text},       {"MENU", "F8NX", "Next1", T::Text},
    {"MENU", "F8PR", "Previous1", T::Text},   {"MENU", "F8ST", "Stop1", T::Text},
    {"MENU", "F8FS", "Fullscreen1", T::Text}, {"MENU", "ImAdj", "ImageAdjustment1", T::Text},
    {"MENU", "FsPf", "PlayFile1", T::Text},   {"MENU", "FsSs", "Snapshot1", T::Text},
};

// Favorites organiser.
constexpr Key kFavorites[] = {
    {"FORMCAPTIONS", "10", "", T::WindowTitle},
    {"BUTTONS", "B1F10", "Button1", T::Text},
    {"BUTTONS", "B2F10", "Button2", T::Text},
    {"BUTTONS", "B3F10", "Button3", T::Text},
    {"BUTTONS", "B4F10", "Button4", T::Text},
    {"BUTTONS", "B5F10", "Button5", T::Text},
    {"BUTTONS", "B6F10", "Button6", T::Text},
    {"BUTTONS", "B7F10", "Button7", T::Text},
    {"COLUMNS", "LVC1F10", "ListView1", T::Column, 0},
    {"COLUMNS", "LVC2F10", "ListView1", T::Column, 1},
    {"MENU", "FVRSP", "Play1", T::Text},
    {"MENU", "FVRSD", "Delete1", T::Text},
    {"MENU", "FVRSA", "AddtoPlaylist1", T::Text},
};

// Equalizer.
constexpr Key kEqualizer[] = {
    {"FORMCAPTIONS", "11", "", T::WindowTitle},
    {"BUTTONS", "B1F11", "Button1", T::Text},
    {"BUTTONS", "B2F11", "Button2", T::Text},
    {"BUTTONS", "B3F11", "Button3", T::Text},
};

// Sleep timer. Its two lists are read twice: every item by position, then by the fixed keys,
// which win where present.
constexpr Key kSleepTimer[] = {
    {"FORMCAPTIONS", "12", "", T::WindowTitle},
    {"BUTTONS", "B1F12", "Button1", T::Text},
    {"BUTTONS", "B2F12", "Button3", T::Text},
    {"BUTTONS", "RB1F12", "RadioButton1", T::Text},
    {"BUTTONS", "RB2F12", "RadioButton2", T::Text},
    {"COMBOBOXES", "CB1F12", "ComboBox1", T::Items},
    {"COMBOBOXES", "CB2F12", "ComboBox2", T::Items},
    {"GROUPBOXES", "GB1F12", "GroupBox1", T::Text},
    {"COMBOBOXES", "1CBtF12", "ComboBox1", T::Item, 0},
    {"COMBOBOXES", "2CBtF12", "ComboBox1", T::Item, 1},
    {"COMBOBOXES", "3CBtF12", "ComboBox1", T::Item, 2},
    {"COMBOBOXES", "4CBtF12", "ComboBox1", T::Item, 3},
    {"COMBOBOXES", "5CBtF12", "ComboBox1", T::Item, 4},
    {"COMBOBOXES", "6CBtF12", "ComboBox2", T::Item, 0},
    {"COMBOBOXES", "7CBtF12", "ComboBox2", T::Item, 1},
    {"COMBOBOXES", "8CBtF12", "ComboBox2", T::Item, 2},
    {"COMBOBOXES", "9CBtF12", "ComboBox2", T::Item, 3},
};

// Open audio CD.
constexpr Key kAudioCd[] = {
    {"FORMCAPTIONS", "16", "", T::WindowTitle},
    {"GROUPBOXES", "GB1F16", "GroupBox1", T::Text},
    {"BUTTONS", "B1F16", "Button1", T::Text},
    {"BUTTONS", "B2F16", "Button2", T::Text},
};

// Jump to track.
constexpr Key kJump[] = {
    {"FORMCAPTIONS", "18", "", T::WindowTitle},
    {"BUTTONS", "B1F18", "Button1", T::Text},
};

// Advanced search.
constexpr Key kAdvancedSearch[] = {
    {"FORMCAPTIONS", "19", "", T::WindowTitle},
    {"LABELS", "L1F19", "Label1", T::Text},
    {"LABELS", "L2F19", "Label6", T::Text},
    {"COLUMNS", "LVF19", "ListView1", T::Columns},
    {"MENU", "ADVSP", "Play1", T::Text},
    {"MENU", "ADVSA", "AddtoPlaylist1", T::Text},
    {"MENU", "ADVSS", "SendtoNewplaylist1", T::Text},
};

// Play queue.
constexpr Key kQueue[] = {
    {"FORMCAPTIONS", "21", "", T::WindowTitle},    {"COLUMNS", "LVF21", "ListView1", T::Columns},
    {"BUTTONS", "B1F21", "Button1", T::Text},      {"BUTTONS", "B2F21", "Button2", T::Text},
    {"BUTTONS", "B3F21", "Button3", T::Text},      {"BUTTONS", "B4F21", "Button4", T::Text},
    {"CHECKBOXES", "CBF21", "CheckBox1", T::Text},
};

// Add silence.
constexpr Key kAddSilence[] = {
    {"FORMCAPTIONS", "22", "", T::WindowTitle},
    {"BUTTONS", "B1F22", "Button1", T::Text},
};

// Repeat A-B.
constexpr Key kRepeatAB[] = {
    {"FORMCAPTIONS", "23", "", T::WindowTitle},
    {"BUTTONS", "B1F23", "Button1", T::Text},
    {"LABELS", "L1F23", "Label1", T::Text},
    {"LABELS", "L2F23", "Label2", T::Text},
};

// Movie search: the description text.
constexpr Key kMovieSearch[] = {
    {"FORMCAPTIONS", "24", "", T::WindowTitle},
    {"LABELS", "L1F24", "Label1", T::Text},
};

// Playlist editor: two of its three columns, and its popup menu.
constexpr Key kPlaylistEditor[] = {
    {"FORMCAPTIONS", "25", "", T::WindowTitle},
    {"COLUMNS", "LVC1F25", "ListView1", T::Column, 0},
    {"COLUMNS", "LVC2F25", "ListView1", T::Column, 1},
    {"MENU", "PLSAC", "Activate1", T::Text},
    {"MENU", "PLSRE", "Rename1", T::Text},
    {"MENU", "PLSDE", "Delete1", T::Text},
    {"MENU", "PLSAP", "Addplaylist1", T::Text},
    {"MENU", "FVRCT", "Cut1", T::Text},
    {"MENU", "FVRCP", "Copy1", T::Text},
    {"MENU", "FVRPS", "Paste1", T::Text},
    {"MENU", "FVRBP", "BlockPlaylist1", T::Text},
    {"MENU", "FVRPC", "SavePlaylist1", T::Text},
};

// Playlist-entry editor.
constexpr Key kEntryEditor[] = {
    {"FORMCAPTIONS", "27", "", T::WindowTitle}, {"BUTTONS", "B1F27", "Button1", T::Text},
    {"LABELS", "L1F27", "Label1", T::Text},     {"LABELS", "L2F27", "Label2", T::Text},
    {"LABELS", "L3F27", "Label3", T::Text},     {"LABELS", "L4F27", "Label4", T::Text},
};

// Folder-scan options.
constexpr Key kScanOptions[] = {
    {"FORMCAPTIONS", "28", "", T::WindowTitle},     {"LABELS", "L1F28", "Label1", T::Text},
    {"BUTTONS", "RB1F28", "RadioButton1", T::Text}, {"BUTTONS", "RB2F28", "RadioButton2", T::Text},
    {"BUTTONS", "RB3F28", "RadioButton3", T::Text}, {"BUTTONS", "B2F28", "Button2", T::Text},
    {"CHECKBOXES", "CBF28", "CheckBox1", T::Text},
};

// New-playlist prompt.
constexpr Key kNewPlaylist[] = {
    {"FORMCAPTIONS", "29", "", T::WindowTitle},
    {"LABELS", "L1F29", "Label1", T::Text},
};

// Render-failure window: its text and button.
constexpr Key kRenderFailure[] = {
    {"LABELS", "L1F31", "Label1", T::Text},
    {"BUTTONS", "B2F31", "Button2", T::Text},
};

// Open URL.
constexpr Key kOpenUrl[] = {
    {"FORMCAPTIONS", "33", "", T::WindowTitle},
    {"BUTTONS", "B2F33", "Button2", T::Text},
};

// Bookmarks.
constexpr Key kBookmarks[] = {
    {"FORMCAPTIONS", "35", "", T::WindowTitle},
    {"BUTTONS", "B1F35", "Button1", T::Text},
    {"BUTTONS", "B2F35", "Button2", T::Text},
    {"BUTTONS", "B3F35", "Button3", T::Text},
    {"BUTTONS", "B4F35", "Button4", T::Text},
    {"COLUMNS", "LVC1F35", "ListView1", T::Column, 0},
    {"COLUMNS", "LVC2F35", "ListView1", T::Column, 1},
    {"MENU", "BKMSP", "Play1", T::Text},
    {"MENU", "BKMSD", "Delete1", T::Text},
};

// Floating folder tree.
constexpr Key kExplorer[] = {
    {"FORMCAPTIONS", "36", "", T::WindowTitle},
};

}  // namespace

// Like the other functions below, this returns a view of a constant array with static storage. The
// loader keeps such views, so a table built in a local variable would leave it reading freed
// memory.
std::span<const Key> aboutKeys() {
    return kAbout;
}

// No row here has a fallback, so a file that lacks a key leaves the text already shown, even one
// set by the language applied before.
std::span<const Key> imageAdjustKeys() {
    return kImageAdjust;
}

// There is no title row, so the window's caption is left alone. The menu entries must be
// descendants of this window to be found by name.
std::span<const Key> fullscreenKeys() {
    return kFullscreen;
}

// The column keys count from 1 but the indexes from 0: LVC1F10 sets column 0 and LVC2F10 column 1.
// Names such as Play1 recur in other tables without clashing, because the search stays inside one
// window.
std::span<const Key> favoritesKeys() {
    return kFavorites;
}

// Covers the title and three buttons; other controls of the window keep their own texts.
std::span<const Key> equalizerKeys() {
    return kEqualizer;
}

// The Items rows must stay ahead of the Item rows. Item 0 of ComboBox1 first takes "CB1F120", then
// "1CBtF12"; if the second key is missing, its fallback is the text the first has just written.
// The numbering runs on across both lists, so "6CBtF12" is item 0 of ComboBox2. An index past the
// end of a list changes nothing. B2F12 goes to Button3, not Button2.
std::span<const Key> sleepTimerKeys() {
    return kSleepTimer;
}

// The section is part of the lookup in the file and does not select the control's type; the group
// box and the buttons are all set through Target::Text.
std::span<const Key> audioCdKeys() {
    return kAudioCd;
}

// A control renamed in the window must be renamed in its row too, otherwise the row is skipped and
// its name is added to the missing list.
std::span<const Key> jumpKeys() {
    return kJump;
}

// The Columns row reads "LVF190", "LVF191" and so on, one key per column the list has when the
// language is applied, so the columns must exist by then. L2F19 goes to Label6, not Label2.
std::span<const Key> advancedSearchKeys() {
    return kAdvancedSearch;
}

// Its column captions are walked as well, from "LVF210" upwards; a list without columns reads no
// key at all.
std::span<const Key> queueKeys() {
    return kQueue;
}

// Two rows only: the title, which needs no control name, and Button1.
std::span<const Key> addSilenceKeys() {
    return kAddSilence;
}

// L1F23 and L2F23 caption two separate labels, so the order of these rows has no effect on the
// result.
std::span<const Key> repeatABKeys() {
    return kRepeatAB;
}

// Label1 is overwritten whenever a language is applied, so a text set on it at run time lasts only
// until then if the file has L1F24.
std::span<const Key> movieSearchKeys() {
    return kMovieSearch;
}

// The columns are named one by one rather than walked, so the third keeps the caption the window
// gave it. Moving a column in the list means changing the index here.
std::span<const Key> playlistEditorKeys() {
    return kPlaylistEditor;
}

// The four label keys match the label numbers, so L3F27 sets Label3.
std::span<const Key> entryEditorKeys() {
    return kEntryEditor;
}

// Radio buttons and the check box are buttons to Qt, so their captions are set by the same branch
// as that of Button2, although their keys lie in different sections.
std::span<const Key> scanOptionsKeys() {
    return kScanOptions;
}

// The title and one label; a button in this window would need a row of its own to be translated.
std::span<const Key> newPlaylistKeys() {
    return kNewPlaylist;
}

// Has no title row, so the caption stays as the window set it. Its button key starts at B2 and
// goes to Button2.
std::span<const Key> renderFailureKeys() {
    return kRenderFailure;
}

// Only Button2 is translated beside the title.
std::span<const Key> openUrlKeys() {
    return kOpenUrl;
}

// Columns 0 and 1 are set by fixed index, so both must exist before the language is applied;
// setting a header the model does not have fails without a report.
std::span<const Key> bookmarksKeys() {
    return kBookmarks;
}

// The single row sets the title. The folder tree's menu texts are not controls in a table but the
// MemberKey constants in the header.
std::span<const Key> explorerKeys() {
    return kExplorer;
}

}  // namespace kvl::language
