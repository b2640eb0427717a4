#pragma once
// Libraries the player needs only for some of its work (FFmpeg's decoders and demuxers,
// GStreamer's pipelines, the disc readers libdvdnav, libdvdread, libbluray and libcdio,
// FluidSynth's MIDI synthesiser), opened with dlopen at their first call instead of by the dynamic
// linker at start. Together they bring in more than a hundred further shared objects whose loading
// and static initialisers took most of the start-up time and about a fourth of the resident memory
// of a player that had not played anything yet.
//
// The code that uses them is compiled against their headers as usual and calls their functions by
// name; the *Libraries.cpp files here define those names as forwarders with the headers' own
// signatures (a forwarder that does not match its declaration does not compile). The library is
// opened by its versioned file name, the one the headers belong to, so the version linked at build
// time is the one loaded.
//
// A missing library: each group has a check (LateLibraries.h) that its users call before the
// group's first function; it opens the group's files and, when one cannot be opened, gives a
// message that names it, which the caller shows as the failure of what the user asked for.
//
// What it cannot do: a forwarder called without its group's check ends the process with a message
// when its library is missing or lacks the function, where a directly linked one would have kept
// the process from starting at all. Data symbols cannot be forwarded; the code uses none.
#include <QString>
#include <functional>

namespace kvl::late {

// Opens a library once (thread-safe); ends the process when it cannot be opened.
void* openLibrary(const char* fileName);
// The address of a function of an opened library; ends the process when it is missing.
void* libraryFunction(void* library, const char* name);

template <typename Function>
Function* function(void* library, const char* name) {
    return reinterpret_cast<Function*>(libraryFunction(library, name));
}

// One forwarder: the declaration's return type, name, parameters and the arguments passed on;
// library is a function that gives the opened library.
#define KVL_FORWARD(library, result, name, parameters, arguments)                            \
    extern "C" result name parameters {                                                      \
        static const auto forward = kvl::late::function<decltype(::name)>(library(), #name); \
        return forward arguments;                                                            \
    }

// Opens each of the files (null-terminated list); true when all could be opened. Otherwise, when
// message is given, it names the first that could not and the loader's reason.
bool openAll(const char* const* fileNames, QString* message);

// Injection point: what opens a library file (dlopen by default), returning null when it cannot;
// tests refuse some files to see how a missing library is reported. Returns the previous opener;
// an empty one restores the default.
using Opener = std::function<void*(const char* fileName)>;
Opener setOpener(Opener opener);

}  // namespace kvl::late
