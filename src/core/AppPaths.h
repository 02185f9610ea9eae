#pragma once

#include <QString>

// Where the program keeps its files. The program folder holds LMV.INI, the
// PlayList and images folders and the other files the user may edit; the
// settings file holds the values of key "Software\Lumivo"; the data folder
// holds the installed read-only files (start picture, icons, templates, help).
class AppPaths {
public:
    AppPaths(QString programFolder, QString settingsFile, QString dataFolder);

    // $LUMIVO_HOME when set (the settings file then lives in it too), else
    // the per-user data folder $XDG_DATA_HOME/Lumivo and the settings file
    // under $XDG_CONFIG_HOME/Lumivo.
    static AppPaths fromEnvironment();
    // Everything under one folder: tests and portable use.
    static AppPaths underFolder(const QString& folder);
    // The installed data folder, or the source tree's data folder when the
    // program runs from its build folder.
    static QString installedDataFolder();

    const QString& programFolder() const { return m_programFolder; }
    const QString& settingsFile() const { return m_settingsFile; }
    const QString& dataFolder() const { return m_dataFolder; }

    QString iniFile() const;          // program folder / LMV.INI
    QString playListFolder() const;   // program folder / PlayList
    QString imagesFolder() const;     // program folder / images
    QString lastPicturesFile() const; // PlayList / LastPictures.lst
    // A file of the program folder.
    QString programFile(const QString& name) const;

private:
    QString m_programFolder;
    QString m_settingsFile;
    QString m_dataFolder;
};
