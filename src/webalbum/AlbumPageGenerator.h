#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One row of the album: the title and caption as the user typed them and
// the full path of the low resolution picture.
struct AlbumRow {
    QString title;
    QString caption;
    QString path;
};

// What the album window hands the generator.
struct AlbumRequest {
    QList<AlbumRow> rows;
    QString pageName;      // as typed; see AlbumPageGenerator::pageName
    QString imagesSub;     // the image folder's name inside the output folder
    QString outputFolder;
    QString templateFile;  // empty: the program's blank template
    bool movePlaced = false;
};

struct AlbumResult {
    // Nothing was written: the request was refused before any file was touched.
    bool refused = false;
    bool pageWritten = false;
    QString pagePath;
    QString templateFolder;  // the folder of the template used
    // What failed or is missing, one text each; empty when everything was written.
    QStringList problems;

    bool complete() const { return pageWritten && problems.isEmpty(); }
    // "Page Created successfully", or what failed.
    QString message() const;
};

// Writes an album page into the output folder from an HTML template: one
// block per album row between the template's marker comments, the three
// versions of every picture copied into the image folder, the template's
// support files beside the page, and, when asked, the pictures moved into a
// "Placed" folder beside them.
//
// Nothing is written outside the output folder (and the pictures' Placed
// folders): page and image folder names holding ".." or a folder separator
// are refused. The page goes through a temporary file and replaces an older
// page only when complete; it is written only when every picture copy was
// made, and the pictures are moved only after that; a picture that is
// itself the copy the page shows (it stood in the image folder) is never
// moved, and the result says so. No copy or move replaces a file holding
// another picture, and the template folder's own support files are never
// replaced.
class AlbumPageGenerator {
public:
    static constexpr const char* kSuccessMessage = "Page Created successfully";

    // The program folder holds Templates/lmv.js, Templates/Style_Sheet.css
    // and the blank template Templates/Blank/Template.html.
    explicit AlbumPageGenerator(QString programFolder);

    // The page's file name without ".html": the text before its last dot, or
    // with no dot the text without its outer blanks; "Index" becomes "Home".
    static QString pageName(const QString& text);
    // The refusal of a request without an output folder.
    static QString noOutputFolderText();
    QString defaultTemplate() const;

    AlbumResult generate(const AlbumRequest& request) const;

private:
    QString m_programFolder;
};
