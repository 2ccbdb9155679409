#pragma once

#include <functional>

#include <QString>

#include "platform/SyncOutcome.h"
#include "platform/SyncSettings.h"

namespace vitrana {

// One attempt to bring the catalogue folder up to the newest version
// published at the source, with OSTree: the signed commit's metadata first
// (refused when unsigned, signed by another key or older than the one
// shown), then, when the disk can hold what is missing, its missing
// objects into a repository kept beside the folder, a hard-linked checkout
// beside it, the catalogue check, and the swap that keeps the old folder as
// <folder>.previous. A fetch cut short resumes at the next attempt; a
// full disk's partial fetch is cleaned up. Never touches the folder shown
// until the new one is complete, checked and on the disk.
class SyncAttempt
{
public:
    static constexpr auto kRemote = "catalogue";
    // The commit the folder was last brought to.
    static constexpr auto kTakenRef = "vitrana/taken";
    // In a synced catalogue folder: which version it is.
    static constexpr auto kVersionFile = ".vitrana-catalogue.json";

    SyncAttempt(SyncSettings settings, QString catalogueFolder);
    SyncOutcome run();
    // Where an attempt whose fetch cannot be stopped at its time limit goes
    // (the web client waiting on a server that never answers): called on
    // another thread with the outcome, it must end the process. Without
    // one, the attempt waits until the web client gives up by itself.
    void onStalled(std::function<void(const SyncOutcome &)> abandon) { m_abandon = std::move(abandon); }

    // The repository beside a catalogue folder.
    static QString repositoryPath(const QString &catalogueFolder);

private:
    SyncOutcome attempt();

    SyncSettings m_settings;
    QString m_folder;
    std::function<void(const SyncOutcome &)> m_abandon;
};

} // namespace vitrana
