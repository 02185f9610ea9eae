#pragma once

#include <QString>

class SettingsStore;

// The choices of one camera-card transfer, as the transfer window shows
// them. All but the base name are kept as settings.
struct CardTransferOptions {
    QString source;        // PictureSourceDirectory
    QString destination;   // CopytoDirectory
    bool subFolders = false;  // CheckSubDir
    bool jpg = false;         // Copyjpg
    bool tiff = false;        // CopyTiff
    QString other;            // CopyOther: the extension of a third pass
    bool display = false;     // DisplayPicsAT: hand the pictures to the viewer
    bool move = false;        // DeletePicturesAfterCopy
    QString baseName;         // never stored

    // A missing setting reads as empty text or an unticked box.
    static CardTransferOptions load(const SettingsStore& settings);
    // Stores the eight settings as texts, ticks as "0" or "1".
    void store(SettingsStore& settings) const;

    bool anyType() const { return jpg || tiff || !other.isEmpty(); }
    // The defaults the window offers when no type is chosen.
    void setDefaults()
    {
        jpg = true;
        display = true;
        move = true;
    }
};
