/*
 * Carries out the copy, web-copy and e-mail-copy operations on the current picture against the
 * shared application state. Each public operation first checks that state (folder settings,
 * picture count) and shows any refusal through the messages. It then signals progress through the
 * optional callbacks, creates the target folder with makeFolder, and hands the file work to the
 * copy, resize and JPEG writers. A failure is reported once through report() and ends only that
 * operation. The ledger and the cancel flag are read when an operation runs, so they must be set
 * before it to take effect.
 */
#include "core/files/DerivedPictures.h"

#include "core/AppState.h"
#include "core/files/EmailCopyLedger.h"
#include "core/Folders.h"
#include "core/Messages.h"
#include "core/files/SafeCopy.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

// Translates under the "DerivedPictures" context, so every message in this file is looked up in
// one group.
QString tr(const char* text)
{
    return QCoreApplication::translate("DerivedPictures", text);
}

} // namespace

// Only references to the state and the messages are kept, so both must outlive this object; either
// progress callback may be empty.
DerivedPictures::DerivedPictures(const AppState& state, Messages& messages, DerivedProgress progress)
    : m_state(state), m_messages(messages), m_progress(std::move(progress))
{
}

// Every refusal and failure in this file goes through here and is shown without an icon.
void DerivedPictures::report(const QString& text)
{
    m_messages.show(text, Messages::Icon::None);
}

// Calls the callback only when one was given, so a default DerivedProgress turns busy() and
// stateText() into no-ops.
void DerivedPictures::busy()
{
    if (m_progress.busy)
        m_progress.busy();
}

void DerivedPictures::stateText(const QString& text)
{
    if (m_progress.stateText)
        m_progress.stateText(text);
}

// An empty folder is refused with its own message before CheckDir is tried; when CheckDir gives
// false, a second message names the folder.
bool DerivedPictures::makeFolder(const QString& folder)
{
    if (folder.isEmpty()) {
        report(tr("No folder is set to place the picture in."));
        return false;
    }
    if (CheckDir(folder, m_messages))
        return true;
    report(tr("The folder \"%1\" could not be created.").arg(folder));
    return false;
}

bool DerivedPictures::startCopy(const QString& folder)
{
    // The print folder setting is tested for every caller, not only for printing.
    if (m_state.PrintDirectory.isEmpty()) {
        report(QString::fromLatin1(kNoPrintFolderMessage));
        return false;
    }
    // A zero picture count refuses the copy before anything is marked busy.
    if (m_state.PictureCount == 0) {
        report(QString::fromLatin1(kNoPicturesMessage));
        return false;
    }
    // busy() comes only after both checks pass, so a refused copy leaves the window's state
    // unchanged.
    busy();
    return makeFolder(folder);
}

CopyOutcome DerivedPictures::CopyPictureTo(const QString& picture, const QString& folder)
{
    // The outcome starts as not ok with an empty path, so every early return below reports a
    // failure.
    CopyOutcome outcome;
    if (!startCopy(folder))
        return outcome;
    // The copy keeps the picture's file name: picture "/a/b/x.jpg" and folder "/out" give
    // pathInFolder("/out", "x.jpg").
    const QString target = pathInFolder(folder, QFileInfo(picture).fileName());
    const FileCopyResult copy = copyFileSafely(picture, target);
    if (!copy.ok) {
        report(tr("The picture \"%1\" could not be copied to \"%2\":\n%3")
                   .arg(picture, target, copy.error));
        return outcome;
    }
    outcome.ok = true;
    outcome.path = target;
    // When source and target were the same file, nothing was written, yet the outcome still counts
    // as ok.
    outcome.sameFile = copy.sameFile;
    return outcome;
}

WebCopiesResult DerivedPictures::CreateWebFiles(const QString& picture, const QString& folder,
                                                const WebCopySettings& settings)
{
    // Only the web folder setting is tested; the copies go to the folder given.
    if (m_state.WebDirectory.isEmpty()) {
        report(QString::fromLatin1(kNoWebFolderMessage));
        return WebCopiesResult::Refused;
    }
    // Unlike a plain copy, an empty picture list is not reported here; NoPictures leaves the
    // reaction to the caller.
    if (m_state.PictureCount == 0)
        return WebCopiesResult::NoPictures;
    busy();
    stateText(QStringLiteral("Coping Web Files"));
    // Names the picture and the reason, then gives Failed, so each later failure is a single
    // return.
    const auto failed = [&](const QString& reason) {
        report(tr("The web pictures of \"%1\" could not be made:\n%2").arg(picture, reason));
        return WebCopiesResult::Failed;
    };
    // makeFolder has already shown its message, so Failed is returned without calling failed().
    if (!makeFolder(folder))
        return WebCopiesResult::Failed;
    // The original is copied before the resized copies, and the copy honours the cancel flag; if
    // it fails, no web copies are attempted.
    if (settings.copyOriginal) {
        const FileCopyResult copy =
            copyFileSafely(picture, pathInFolder(folder, QFileInfo(picture).fileName()), m_cancelled);
        if (!copy.ok)
            return failed(copy.error);
    }
    QString error;
    // Forwards the progress texts of writeWebCopies to the status callback.
    const auto text = [this](const QString& t) { stateText(t); };
    if (!writeWebCopies(picture, folder, settings.sizes, text, &error, m_cancelled))
        return failed(error);
    stateText(QStringLiteral("Completed/Ready"));
    return WebCopiesResult::Made;
}

QString DerivedPictures::writeEmailCopy(const QImage& picture, const QSize& originalSize,
                                        const QString& source, const QString& folder, int width,
                                        int quality)
{
    // An empty string is the failure result of both e-mail operations.
    const auto failed = [&](const QString& reason) {
        report(tr("The e-mail picture of \"%1\" could not be made:\n%2").arg(source, reason));
        return QString();
    };
    QString error;
    // The original size is passed along with the image because the image may already be reduced by
    // decoding or cut to the shown part.
    const QImage resized = resizeByRule(picture, originalSize, width, &error);
    if (resized.isNull())
        return failed(error);
    // With kEmailSuffix this gives the base name + "EM.jpg" described for the e-mail copy.
    const QString target = derivedPath(folder, source, kEmailSuffix);
    if (!writeJpegCopy(resized, target, quality, source, &error))
        return failed(error);
    // A copy missing from the ledger only stays on disk after quit.
    if (m_ledger)
        m_ledger->record(target);
    stateText(QStringLiteral("Completed/Ready"));
    return target;
}

QString DerivedPictures::CreateEmailFile(const QImage& shown, const QString& picture,
                                         const QString& folder, int width, int quality)
{
    // Only the picture count and the folder are checked here; no folder setting is tested and
    // busy() is not called.
    if (m_state.PictureCount == 0) {
        report(QString::fromLatin1(kNoPicturesMessage));
        return {};
    }
    stateText(QStringLiteral("Creating Email File"));
    if (!makeFolder(folder))
        return {};
    // A null image means nothing is shown, so the reason is given here, because no reader error
    // exists.
    if (shown.isNull()) {
        report(tr("The e-mail picture of \"%1\" could not be made:\n%2")
                   .arg(picture, tr("no picture is shown")));
        return {};
    }
    // The shown image's own size stands in as the original size.
    return writeEmailCopy(shown, shown.size(), picture, folder, width, quality);
}

QString DerivedPictures::CreateEmailFileFromFile(const QString& picture, const QString& folder,
                                                 int width, int quality)
{
    if (m_state.PictureCount == 0) {
        report(QString::fromLatin1(kNoPicturesMessage));
        return {};
    }
    stateText(QStringLiteral("Creating Email File"));
    if (!makeFolder(folder))
        return {};
    // Reduced while decoding: the copy is read straight at its width.
    const ReducedPicture decoded = decodeAtWidth(picture, width, m_cancelled);
    // When no image comes back, the decoder's own error text is shown.
    if (decoded.image.isNull()) {
        report(tr("The e-mail picture of \"%1\" could not be made:\n%2")
                   .arg(picture, decoded.error));
        return {};
    }
    // The size from decoding lets the resize rule work from the file's real dimensions, not from
    // the reduced ones.
    return writeEmailCopy(decoded.image, decoded.originalSize, picture, folder, width, quality);
}
