#pragma once

#include <QDialog>
#include <QHash>
#include <QStringList>

class AppPaths;
class FileBrowserPanel;
class Messages;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class SettingsStore;

// "Select and Rename Images", the batch rename: the picture browser panel
// on the left, the list of pictures to rename on the right (one row per
// file, in rename order, each row keeping the file's full path), a preview
// of the row clicked, turning of the previewed picture, and the base name.
//
// OK renames the listed files in row order to base + row number + their own
// extension; renamed rows leave the list, rows that could not be renamed
// stay with the reason, and the window stays open for the next batch. Every
// batch reports its new names (picturesRenamed), for lists that hold them. The
// two type boxes, the folder and the folder's parent (RecentCWP, where the
// window opens next time) are stored at every OK.
class RenamePics : public QDialog {
    Q_OBJECT
public:
    RenamePics(SettingsStore& settings, const AppPaths& paths, Messages& messages, QWidget* parent = nullptr);
    ~RenamePics() override;

    FileBrowserPanel& panel() const { return *m_panel; }
    // The files of the rows, in row order.
    QStringList rowPaths() const;
    // The reason shown in a row (empty when none).
    QString rowProblem(int row) const;

    // The buttons, as the user clicks them.
    void add();
    void addAll();
    void removeAll();
    void removeSelected();
    void moveUp();
    void moveDown();
    void rotateLeft();
    void rotateRight();
    void okClicked();
    // Previews the active row's picture.
    void previewActiveRow();

    QLineEdit* txtShellFolder = nullptr;
    QTableWidget* PicNames = nullptr;
    QPushButton* Add = nullptr;
    QPushButton* AddAll = nullptr;
    QPushButton* RemoveAll = nullptr;
    QPushButton* RemoveSelected = nullptr;
    QPushButton* RotateLeft = nullptr;
    QPushButton* RotateRight = nullptr;
    QPushButton* MoveUp = nullptr;
    QPushButton* MoveDown = nullptr;
    QLineEdit* BaseName = nullptr;
    QPushButton* OK = nullptr;
    QPushButton* Cancel = nullptr;

signals:
    // Files got new names (old full path to new one), by a batch or by the
    // finishing of an interrupted one.
    void picturesRenamed(const QHash<QString, QString>& newPaths);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void startUp();
    void appendRow(const QString& path);
    void exchangeRows(int row, int other);
    void applyTypeBoxes();
    // Finishes a batch that was interrupted in the folder, and says so.
    void finishInterruptedRenames(const QString& folder);
    void turn(int quarterTurns);

    SettingsStore& m_settings;
    Messages& m_messages;
    FileBrowserPanel* m_panel = nullptr;
};
