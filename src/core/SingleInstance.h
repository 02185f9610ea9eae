#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

// Holds the lock that marks a running Lumivo. The lock file lives in the
// user's runtime folder and is named after the program folder, so every
// program folder (the user's, a portable one, a test's) has one instance.
class SingleInstance {
public:
    explicit SingleInstance(const QString& programFolder);
    // True when this process now holds the lock; false when another running
    // process holds it. A stale lock of a crashed process is taken over.
    bool tryLock();
    QString lockFileName() const { return m_fileName; }

private:
    QString m_fileName;
    std::unique_ptr<QLockFile> m_lock;
};

// The message shown when another instance is running.
inline const char* const kAlreadyRunningMessage = "Lumivo is already running!";
