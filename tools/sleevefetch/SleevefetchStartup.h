#pragma once
// Start-up of sleevefetch: one downloader at a time (an instance lock named after the player's,
// with "Cover" in it), and only with the argument "-start", the player's way of starting it, then
// the search text and the track's folder.
namespace sleevefetch {

inline constexpr const char* kCoverMutexName =
    "KelvoplayerCover-088FA840-B10D-11D3-BC36-006067709674";

int runSleevefetch(int argc, char** argv);

}  // namespace sleevefetch
