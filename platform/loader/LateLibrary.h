#pragma once
// Libraries the player needs only for some of its work (FFmpeg's decoders and demuxers,
// FluidSynth's MIDI synthesiser), opened with dlopen at their first call instead of by the dynamic
// linker at start. Together they bring in more than a hundred further shared objects whose
// loading and static initialisers took most of the start-up time and about a fourth of the
// resident memory of a player that had not played anything yet.
//
// The code that uses them is compiled against their headers as usual and calls their functions by
// name; FfmpegLibraries.cpp and FluidsynthLibrary.cpp define those names as forwarders with the
// headers' own signatures (a forwarder that does not match its declaration does not compile). The
// library is opened by its versioned file name, the one the headers belong to, so the version
// linked at build time is the one loaded.
//
// What it cannot do: a library that is missing or lacks a function ends the process with a
// message at the first call, where a directly linked one would have kept the process from
// starting at all. Data symbols cannot be forwarded; the code uses none.
namespace kvl::late {

// Opens a library once (thread-safe); ends the process when it cannot be opened.
void* openLibrary(const char* fileName);
// The address of a function of an opened library; ends the process when it is missing.
void* libraryFunction(void* library, const char* name);

template <typename Function>
Function* function(void* library, const char* name) {
    return reinterpret_cast<Function*>(libraryFunction(library, name));
}

}  // namespace kvl::late
