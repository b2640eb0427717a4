#include "player/core/WinampPlugins.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <utility>

#include "platform/core/Paths.h"
#include "platform/loader/PluginLibrary.h"

namespace kvl {

namespace {

QString textOf(const char* text) {
    return text ? QString::fromUtf8(text) : QString();
}

// Module 0 of an effect library and the plug-in's name, or nullptr with the reason in `why`.
KvlDspModule* openDspModule(plugins::CheckedPluginFile file, void* parentWindow, QString* name,
                            QString* why) {
    void* library = plugins::loadPlugin(std::move(file), why);
    if (!library) return nullptr;
    auto getHeader =
        reinterpret_cast<KvlDspGetHeader>(plugins::pluginSymbol(library, KVL_DSP_ENTRY_POINT));
    if (!getHeader) {
        *why = QStringLiteral("no entry point " KVL_DSP_ENTRY_POINT);
        return nullptr;
    }
    KvlDspHeader* header = getHeader();
    if (!header || header->version != KVL_DSP_HEADER_VERSION) {
        *why = QStringLiteral("not a plug-in of a known version");
        return nullptr;
    }
    KvlDspModule* module = header->getModule ? header->getModule(0) : nullptr;
    if (!module) {
        *why = QStringLiteral("no module");
        return nullptr;
    }
    module->hwndParent = parentWindow;
    module->hDllInstance = library;
    *name = textOf(header->description);
    return module;
}

// The general-purpose record of a library, or nullptr with the reason in `why`.
KvlGeneralPlugin* openGeneralPlugin(plugins::CheckedPluginFile file, void** library, QString* why) {
    *library = plugins::loadPlugin(std::move(file), why);
    if (!*library) return nullptr;
    auto getPlugin = reinterpret_cast<KvlGeneralGetPlugin>(
        plugins::pluginSymbol(*library, KVL_GENERAL_ENTRY_POINT));
    if (!getPlugin) {
        *why = QStringLiteral("no entry point " KVL_GENERAL_ENTRY_POINT);
        return nullptr;
    }
    KvlGeneralPlugin* plugin = getPlugin();
    if (!plugin) {
        *why = QStringLiteral("the entry point gives no plug-in");
        return nullptr;
    }
    if (plugin->version != KVL_GENERAL_PLUGIN_VERSION) {
        *why = QStringLiteral("not a plug-in of a known version");
        return nullptr;
    }
    return plugin;
}

}  // namespace

QStringList WinampPlugins::folders(const QString& kind) {
    const QString sub = QStringLiteral("WinAmp/") + kind;
    return {QDir(executableFolder()).filePath(sub), QDir(dataFolder()).filePath(sub)};
}

void WinampPlugins::report(const QString& path, const QString& why) {
    problems_ << path + QStringLiteral(": ") + why;
}

plugins::CheckedPluginFile WinampPlugins::openChecked(const QString& path) {
    QString why;
    plugins::CheckedPluginFile file = plugins::openPluginFile(path, &why);
    if (!file) report(path, QStringLiteral("not loaded, ") + why);
    return file;
}

QStringList WinampPlugins::takeProblems() {
    QStringList taken;
    taken.swap(problems_);
    return taken;
}

void WinampPlugins::loadDspPlugins(const QStringList& folders, void* parentWindow) {
    // A new load replaces the slots (the player loads once; tests load again).
    stopDsp();
    dsp_.clear();
    // The effect host of the Windows build set the floating-point control word (all exceptions
    // masked, 64-bit precision) before it started; on this machine floating-point exceptions are
    // masked already and the precision is the compiler's, so there is nothing to set.
    for (const QString& folder : folders) {
        for (const QString& path : plugins::pluginFiles(folder)) {
            if (static_cast<int>(dsp_.size()) >= kDspSlots) {
                report(path, QStringLiteral("not loaded, all %1 slots are taken").arg(kDspSlots));
                continue;
            }
            // A file that the ownership rule refuses takes no slot; one that fails to load does.
            plugins::CheckedPluginFile file = openChecked(path);
            if (!file) continue;
            QString why;
            DspSlot slot;
            slot.module = openDspModule(std::move(file), parentWindow, &slot.name, &why);
            if (!slot.module) report(path, why);
            dsp_.push_back(slot);
        }
    }
}

QStringList WinampPlugins::dspNames() const {
    QStringList names;
    for (const DspSlot& slot : dsp_) names << slot.name;
    return names;
}

void WinampPlugins::startDsp() {
    dspOn_ = true;
    std::vector<KvlDspModule*>& started = started_;
    for (DspSlot& slot : dsp_) {
        if (!slot.module || slot.started) continue;
        // A module whose init reports a failure does not run.
        if (slot.module->Init && slot.module->Init(slot.module) != 0) continue;
        slot.started = true;
        started.push_back(slot.module);
    }
}

void WinampPlugins::stopDsp() {
    dspOn_ = false;
    started_.clear();
    for (DspSlot& slot : dsp_) {
        if (!slot.started) continue;
        slot.started = false;
        if (slot.module->Quit) slot.module->Quit(slot.module);
    }
}

bool WinampPlugins::configDsp(int slot) {
    if (slot < 0 || slot >= static_cast<int>(dsp_.size())) return false;
    KvlDspModule* module = dsp_[static_cast<size_t>(slot)].module;
    if (!module || !module->Config) return false;
    module->Config(module);
    return true;
}

void WinampPlugins::loadGeneralPlugins(const QStringList& folders, void* parentWindow) {
    general_.clear();
    generalLines_.clear();
    for (const QString& folder : folders) {
        for (const QString& path : plugins::pluginFiles(folder)) {
            plugins::CheckedPluginFile file = openChecked(path);
            if (!file) continue;
            void* library = nullptr;
            QString why;
            KvlGeneralPlugin* plugin = openGeneralPlugin(std::move(file), &library, &why);
            if (!plugin) {
                report(path, why);
                continue;
            }
            generalLines_ << textOf(plugin->description) + QStringLiteral(" | ") +
                                 QFileInfo(path).fileName();
            plugin->hwndParent = parentWindow;
            plugin->hDllInstance = library;
            if (plugin->init) plugin->init();
            general_.push_back(plugin);
        }
    }
}

void WinampPlugins::configGeneral(int index) {
    if (index < 0 || index >= static_cast<int>(general_.size())) return;
    if (KvlGeneralPlugin* plugin = general_[static_cast<size_t>(index)]; plugin->config)
        plugin->config();
}

void WinampPlugins::quitGeneralPlugins() {
    // Taken from the list first, so that no plug-in is told twice.
    std::vector<KvlGeneralPlugin*> plugins;
    plugins.swap(general_);
    generalLines_.clear();
    for (KvlGeneralPlugin* plugin : plugins) {
        if (plugin->quit) plugin->quit();
    }
}

}  // namespace kvl
