#pragma once
// Plug-in shared objects (the effect and general-purpose plug-ins of the player), opened with
// dlopen. Opening a library runs its start-up code before any entry point can be looked up, so a
// file is opened only when a careful user would run it: a regular "*.so" file owned by this user or
// by root and writable by nobody else (no group or other write bit). Libraries are opened with
// RTLD_NOW | RTLD_LOCAL, so a library with a missing symbol fails at once rather than in the middle
// of playback, and no plug-in's symbols resolve another's. Libraries are never closed: the player
// keeps the code of a plug-in it has called for the rest of the run.
//
// The folders are the caller's (beside the executable and in the data folder, never the current
// folder). What it cannot do: tell a plug-in's harmless start-up code from a harmful one; the
// ownership rule only keeps out files that someone else could have planted.
#include <QString>
#include <QStringList>

namespace kvl::plugins {

// The "*.so" files of a folder, in name order without case (as every folder listing of the
// player). A missing folder gives none. Files refused by the ownership rule are left out, each
// with a line in `refused` naming the file and why.
QStringList pluginFiles(const QString& folder, QStringList* refused = nullptr);

// True when the file may be opened; otherwise `why` says what keeps it out.
bool isTrustedPluginFile(const QString& path, QString* why = nullptr);

// Opens the library; nullptr with dlerror's text in `error` when it cannot be opened.
void* openPlugin(const QString& path, QString* error = nullptr);

// The address of an exported symbol; nullptr when the library has none by that name.
void* pluginSymbol(void* library, const char* name);

}  // namespace kvl::plugins
