#pragma once
// Start-up of klvRadio: one radio at a time (an instance lock named after the player's, with
// "Radio" in it), and only with the argument "-start", the player's way of starting it. Anything
// else ends at once with exit code 0 and shows nothing.
namespace klvRadio {

inline constexpr const char* kRadioMutexName =
    "KelvoplayerRadio-088FA840-B10D-11D3-BC36-006067709674";

int runRadio(int argc, char** argv);

}  // namespace klvRadio
