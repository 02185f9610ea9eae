#pragma once

#include "core/QueueList.h"

#include <QList>
#include <QString>
#include <QStringList>

// One user-defined command-bar button (stored in section Buttons of LMV.INI).
struct UserButton {
    QString name;     // item caption
    QString path;     // target folder
    QString type;     // "Move", "Copy", "Web", "Email", "Email Hi-Res" or "Print"
    bool sendList = false;  // also queue the result
    int resolution = 0;     // e-mail picture size in pixels
};

// The program-wide state shared by the windows. It lives for the whole run
// and belongs to the application, which hands it to every window; dialogs
// read their inputs from it and leave their results in it.
struct AppState {
    // Picture list the main window steps through.
    QStringList PictureList;
    int PictureCount = 0;
    // Index of the shown picture; -1 is legal between two steps (the next Next shows entry 0).
    int CurrentPicture = 0;
    // False: the next Next or Previous starts again at the first picture.
    bool ListReady = false;

    // Queues the command bar fills.
    QueueList EmailQueue;
    QueueList PrintList;
    QStringList EmailCaptionText;
    QStringList EmailCaptionHtml;
    QStringList EmailPickList;

    // Dialog hand-over texts.
    QString DialogResult;
    QString DialogText;
    QString SelectedDirectory;
    QString CaptionTitle;
    QString CaptionText;
    QString CaptionPicture;

    // Folders and settings held in memory.
    QString SourceDirectory;
    QString PrintDirectory;
    QString WebDirectory;
    int SSTime = 0;
    bool ThumbsFilled = false;
    QString TemplateFolder;
    QString EmailSubject;
    QString EmailBodyText;
    int HelpCommand = 0;
    long PictureWidth = 0;
    long PictureHeight = 0;

    // User buttons 1..n; element 0 stays empty.
    QList<UserButton> Buttons;
    int buttonCount() const { return Buttons.isEmpty() ? 0 : int(Buttons.size()) - 1; }

    // Sets the picture list and its count together.
    void setPictures(const QStringList& paths)
    {
        PictureList = paths;
        PictureCount = int(paths.size());
    }
    // The shown picture's path, or empty when CurrentPicture is outside the list.
    QString currentPath() const
    {
        return CurrentPicture >= 0 && CurrentPicture < PictureCount && CurrentPicture < PictureList.size()
            ? PictureList.at(CurrentPicture) : QString();
    }
    // Empties the e-mail queue with its two caption arrays.
    void clearEmailQueue()
    {
        EmailQueue.reset();
        EmailCaptionText = QStringList{QString()};
        EmailCaptionHtml = QStringList{QString()};
    }
};

// The message of every command that needs a picture list.
inline const char* const kNoPicturesMessage =
    "You have not selected any pictures! Please browse and select pictures first!";
