// The windows' language tables in the order the loader reads them.
#include "player/settings/LanguageKeys.h"

namespace kvl::language {

namespace {

// Each row pairs a window's name with the address of its key table. The rows are not in number
// order, and windowTables() hands them out as they stand here, so sorting them changes the reading
// order.
constexpr WindowTable kTables[] = {
    {"Form1", &mainWindowKeys},      {"Form3", &settingsWindowKeys},
    {"Form2", &aboutKeys},           {"Form4", &imageAdjustKeys},
    {"Form11", &equalizerKeys},      {"Form10", &favoritesKeys},
    {"Form12", &sleepTimerKeys},     {"Form16", &audioCdKeys},
    {"Form18", &jumpKeys},           {"Form19", &advancedSearchKeys},
    {"Form21", &queueKeys},          {"Form22", &addSilenceKeys},
    {"Form23", &repeatABKeys},       {"Form24", &movieSearchKeys},
    {"Form25", &playlistEditorKeys}, {"Form27", &entryEditorKeys},
    {"Form28", &scanOptionsKeys},    {"Form29", &newPlaylistKeys},
    {"Form31", &renderFailureKeys},  {"Form33", &openUrlKeys},
    {"Form35", &bookmarksKeys},      {"Form8", &fullscreenKeys},
    {"Form5", &fileInfoKeys},        {"Form36", &explorerKeys},
};

}  // namespace

std::span<const WindowTable> windowTables() {
    // The span refers to the static array itself, so it stays valid for the whole run and nothing
    // is copied.
    return kTables;
}

}  // namespace kvl::language
