#pragma once

// What every benchmark needs: medians, and running a reference tool.

#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QStringList>

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>
#include <sys/wait.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

extern char** environ;

namespace bench {

// Runs ours and the reference `rounds` times each, in turns, the reference
// first in even rounds so that neither always follows the other, and adds
// their milliseconds to the two lists. False as soon as a run fails
// (negative time).
inline bool timeInTurns(int rounds, const std::function<double()>& ours, const std::function<double()>& reference,
                        std::vector<double>* oursMs, std::vector<double>* referenceMs)
{
    for (int round = 0; round < rounds; ++round) {
        const bool referenceFirst = round % 2 == 0;
        const double first = referenceFirst ? reference() : ours();
        const double second = referenceFirst ? ours() : reference();
        if (first < 0 || second < 0)
            return false;
        referenceMs->push_back(referenceFirst ? first : second);
        oursMs->push_back(referenceFirst ? second : first);
    }
    return true;
}

// The peak resident memory of this process (VmHWM) in megabytes; negative
// when unknown.
inline double peakResidentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;   // in kB
    }
    return -1;
}

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Runs a program found in PATH with its arguments (no shell) and waits for
// it; true when it exits with 0. Its standard output goes to `output` when
// given (e.g. /dev/null), else where this program's goes.
inline bool runProgram(const QStringList& command, const QString& output = QString())
{
    std::vector<std::string> words;
    for (const QString& word : command)
        words.push_back(word.toStdString());
    std::vector<char*> arguments;
    for (std::string& word : words)
        arguments.push_back(word.data());
    arguments.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string outputPath = output.toStdString();
    if (!output.isEmpty())
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputPath.c_str(), O_WRONLY | O_TRUNC, 0);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, arguments[0], &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return false;
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Milliseconds that one run of the program takes, start to exit; negative
// on failure. Its standard output goes to `output` when given.
inline double timeProgram(const QStringList& command, const QString& output = QString())
{
    QElapsedTimer timer;
    timer.start();
    if (!runProgram(command, output))
        return -1;
    return timer.nsecsElapsed() / 1e6;
}

// Milliseconds that djpeg (libjpeg-turbo's decoder) takes to decode the
// picture, start to exit, writing the pixels to /dev/null: the decode at the
// library's speed with no cost of storing the result. Negative on failure.
inline double timeDjpeg(const QString& picture)
{
    return timeProgram({QStringLiteral("djpeg"), QStringLiteral("-outfile"), QStringLiteral("/dev/null"), picture});
}

} // namespace bench
