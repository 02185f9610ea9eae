#pragma once

#include <QByteArray>
#include <QString>

// Copies or moves one file from a camera card into the destination folder,
// as a file: its bytes are copied by the kernel where it can (a clone or
// copy_file_range, else plain reads and writes), never decoded as a picture.
//
// The bytes go to a hidden temporary file beside the target (CardTemporary),
// which takes the target's name only when it is complete and only when no
// file of that name exists: an existing file is never replaced. A move
// removes the source only after the copy has reached the disk and has the
// source's size; a source that cannot be removed (a write-protected card)
// stays where it is.
struct CardCopyResult {
    enum class Outcome {
        Copied,
        Moved,
        SourceKept,    // a move whose copy is complete but whose source could not be removed
        TargetExists,  // a file of the target's name appeared: nothing written
        Failed,        // nothing written; error says why
    };
    Outcome outcome = Outcome::Failed;
    QString error;

    // The target holds a complete copy of the source.
    bool transferred() const
    {
        return outcome == Outcome::Copied || outcome == Outcome::Moved || outcome == Outcome::SourceKept;
    }
};

// The paths are CardNames text.
CardCopyResult copyCardFile(const QString& source, const QString& target, bool move);
