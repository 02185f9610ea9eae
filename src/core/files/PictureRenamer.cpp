/*
 * Renames the file of the current picture and keeps its entry in the shared picture list in step.
 * Rename checks a typed base name and asks before reusing a taken name. It then renames with
 * replacement through replaceByRename, or without through renameNoReplace. AutoRenamePicture picks
 * the first free numbered name and never replaces. Both find the entry through currentIndex, split
 * paths with PicturePathParts so the extension after the last dot is kept, and write the new path
 * into PictureList only after the file system rename succeeded.
 */
#include "core/files/PictureRenamer.h"

#include "core/AppState.h"
#include "core/Messages.h"

#include <QFile>

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Highest number AutoRenamePicture tries before it gives up.
constexpr int kMaxAutoNumber = 999999;

// QFile::encodeName gives the same bytes Qt's own file calls use, so std::filesystem and QFile see
// the same name.
fs::path fsPath(const QString& path)
{
    return fs::path(QFile::encodeName(path).toStdString());
}

// True when anything (a dangling link included) has that name.
bool nameTaken(const QString& path)
{
    std::error_code ec;
    // The error_code overload does not throw; any failure other than not-found yields a type other
    // than not_found, so an unreadable path also counts as taken.
    return fs::symlink_status(fsPath(path), ec).type() != fs::file_type::not_found;
}

// Why a typed name cannot become a file name in the picture's folder, or empty.
QString nameProblem(const QString& name)
{
    if (name.isEmpty())
        return QStringLiteral("Please type the new name of the picture first.");
    // Separators, NUL, "." and ".." would leave the picture's folder or name no file; for example
    // "a/b" gets the warning.
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        || name.contains(QChar(0)) || name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("The name \"") + name
            + QStringLiteral("\" cannot be used: a picture name cannot hold / or \\ and cannot be . or ..");
    return {};
}

// A free name beside the file, for the middle step of a rename that only
// changes the letter case of its name.
QString freeSideName(const QString& path)
{
    // Counts up from 0 with no upper bound until a name is free, e.g. "/p/a.jpg" + suffix 0, then
    // 1 if that is taken.
    for (int n = 0;; ++n) {
        const QString candidate = path + QStringLiteral(".lumivo-rename-%1").arg(n);
        if (!nameTaken(candidate))
            return candidate;
    }
}

// Moves from onto to, replacing to in one rename. When both names lead to
// the same file (the same name in another letter case on a case-insensitive
// file system, or a second link), the file is only renamed.
bool replaceByRename(const QString& from, const QString& to, QString* error)
{
    if (from == to)
        return true;
    std::error_code ec;
    // equivalent is false, or sets ec, when either name is missing; the case-only rename goes
    // through a side name because one rename between two names of the same file may leave it
    // unchanged.
    if (fs::equivalent(fsPath(from), fsPath(to), ec) && !ec) {
        const QString side = freeSideName(from);
        fs::rename(fsPath(from), fsPath(side), ec);
        if (!ec) {
            fs::rename(fsPath(side), fsPath(to), ec);
            if (ec) {
                // The rollback's own error goes into back, so ec still reports the failed second
                // step.
                std::error_code back;
                fs::rename(fsPath(side), fsPath(from), back);
            } else if (nameTaken(side)) {
                // to was another link of the same file: the rename kept both
                // names, so the side name is dropped; the file lives on as to.
                fs::remove(fsPath(side), ec);
            }
        }
    } else {
        // ec may still hold equivalent's error (for example to does not exist), which must not
        // count as a rename failure.
        ec.clear();
        fs::rename(fsPath(from), fsPath(to), ec);
    }
    if (ec && error)
        *error = QString::fromLocal8Bit(ec.message().c_str());
    return !ec;
}

// Renames without ever replacing an existing file.
bool renameNoReplace(const QString& from, const QString& to, QString* error)
{
    // QFile::rename fails when to already exists, so this path never overwrites.
    QFile file(from);
    if (file.rename(to))
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

} // namespace

PicturePathParts PicturePathParts::of(const QString& path)
{
    PicturePathParts parts;
    // With no '/' lastIndexOf gives -1, so folder is empty and fileName is the whole path;
    // "/pics/a.b.jpg" gives "/pics/", "a.b.jpg" and extension "jpg", while ".bashrc" gives
    // extension "bashrc".
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    parts.folder = path.left(slash + 1);
    parts.fileName = path.mid(slash + 1);
    const qsizetype dot = parts.fileName.lastIndexOf(QLatin1Char('.'));
    parts.hasExtension = dot >= 0;
    if (parts.hasExtension)
        parts.extension = parts.fileName.mid(dot + 1);
    return parts;
}

QString PicturePathParts::withBaseName(const QString& base) const
{
    return hasExtension ? folder + base + QLatin1Char('.') + extension : folder + base;
}

PictureRenamer::PictureRenamer(AppState& state, Messages& messages)
    : m_state(state)
    , m_messages(messages)
{
}

int PictureRenamer::currentIndex() const
{
    const int index = m_state.CurrentPicture;
    // Checked against both PictureCount and the list size, since the two are kept apart.
    return index >= 0 && index < m_state.PictureCount && index < m_state.PictureList.size()
        ? index : -1;
}

std::optional<QString> PictureRenamer::doubleClickText() const
{
    const int index = currentIndex();
    if (index < 0)
        return std::nullopt;
    const QString name = PicturePathParts::of(m_state.PictureList.at(index)).fileName;
    // "holiday.jpg" gives "holiday", "a.jpeg" gives "a." (four characters cut), "ab.c" gives "ab"
    // and ".abc" stays whole because its dot is at 0.
    if (name.size() > 4)
        return name.left(name.size() - 4);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.left(dot) : name;
}

RenameResult PictureRenamer::Rename(const QString& newBaseName)
{
    RenameResult result;
    const int index = currentIndex();
    const QString oldPath = index < 0 ? QString() : m_state.PictureList.at(index);
    // An empty entry is handled like no current picture: the Beep outcome with empty paths.
    if (oldPath.isEmpty())
        return result;  // Beep

    // The old path is preset so Refused, Cancelled and Failed report the unchanged entry.
    result.entry = oldPath;
    result.statusPath = oldPath;
    if (const QString problem = nameProblem(newBaseName); !problem.isEmpty()) {
        m_messages.show(problem, Messages::Icon::Warning);
        result.outcome = RenameResult::Outcome::Refused;
        return result;
    }

    const QString newPath = PicturePathParts::of(oldPath).withBaseName(newBaseName);
    QString error;
    bool renamed = false;
    // Typing the current base name makes newPath equal oldPath; after OK, replaceByRename returns
    // true without touching the file.
    if (nameTaken(newPath)) {
        const auto answer = m_messages.ask(newPath + QStringLiteral(" already exists overwite?"),
                                           Messages::Buttons::OkCancel, Messages::Icon::None);
        if (answer != Messages::Answer::Ok) {
            result.outcome = RenameResult::Outcome::Cancelled;
            // clearBox is set on Cancelled and Renamed but not on Failed or Refused, so the typed
            // text stays for another try.
            result.clearBox = true;
            return result;
        }
        // A single rename replaces the existing file at once, so there is no moment with neither
        // file present.
        renamed = replaceByRename(oldPath, newPath, &error);
    } else {
        renamed = renameNoReplace(oldPath, newPath, &error);
    }

    if (!renamed) {
        m_messages.show(QStringLiteral("The picture ") + oldPath
                            + QStringLiteral(" could not be renamed to ") + newPath
                            + QStringLiteral(": ") + error,
                        Messages::Icon::Warning);
        result.outcome = RenameResult::Outcome::Failed;
        return result;
    }
    m_state.PictureList[index] = newPath;
    result.outcome = RenameResult::Outcome::Renamed;
    result.entry = newPath;
    result.statusPath = newPath;
    result.clearBox = true;
    return result;
}

AutoRenameResult PictureRenamer::AutoRenamePicture(const QString& text)
{
    AutoRenameResult result;
    const int index = currentIndex();
    if (index < 0)
        return result;  // Nothing
    const QString oldPath = m_state.PictureList.at(index);
    if (oldPath.isEmpty()) {
        result.outcome = AutoRenameResult::Outcome::Beep;
        return result;
    }

    const PicturePathParts parts = PicturePathParts::of(oldPath);
    // E.g. text "trip" and file "trip-03.jpg": the picture is left alone with the warning.
    if (text.isEmpty() || parts.fileName.startsWith(text, Qt::CaseSensitive)) {
        m_messages.show(QLatin1String(kAlreadyRenamedMessage), Messages::Icon::Warning);
        result.outcome = AutoRenameResult::Outcome::AlreadyRenamed;
        return result;
    }

    // Preset so each early return below reports Failed with error filled in.
    result.outcome = AutoRenameResult::Outcome::Failed;
    if (const QString problem = nameProblem(text); !problem.isEmpty()) {
        result.error = problem;
        return result;
    }
    // "trip" becomes "trip-", while "trip-" stays as it is.
    const QString base = text.endsWith(QLatin1Char('-')) ? text : text + QLatin1Char('-');
    QString candidate;
    for (int number = 1; number <= kMaxAutoNumber; ++number) {
        // Numbers are padded to at least two digits: 1 gives "01", 100 gives "100"; "/p/img.jpg"
        // with text "trip" tries "/p/trip-01.jpg" first.
        const QString name = parts.withBaseName(base + QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0')));
        if (!nameTaken(name)) {
            candidate = name;
            break;
        }
    }
    if (candidate.isEmpty()) {
        result.error = QStringLiteral("No free number is left for ") + base;
        return result;
    }
    // A name taken after the free-name check is not overwritten: the rename fails and result.error
    // holds the reason.
    if (!renameNoReplace(oldPath, candidate, &result.error))
        return result;

    m_state.PictureList[index] = candidate;
    result.outcome = AutoRenameResult::Outcome::Renamed;
    result.statusPath = candidate;
    return result;
}
