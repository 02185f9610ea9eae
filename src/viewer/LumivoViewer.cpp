#include "viewer/LumivoViewer.h"

#include "core/AppPaths.h"
#include "core/AppState.h"
#include "core/Messages.h"
#include "core/SettingsStore.h"
#include "viewer/PagingButton.h"
#include "widgets/CommandBar.h"
#include "widgets/ImageView.h"
#include "widgets/ViewReset.h"

#include <QApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTabWidget>

LumivoViewer::LumivoViewer(AppState& state, SettingsStore& settings, const AppPaths& paths,
                           Messages& messages, QWidget* parent)
    : QMainWindow(parent), m_state(state), m_settings(settings), m_paths(paths), m_messages(messages)
{
    Q_INIT_RESOURCE(viewer);
    setWindowTitle(QString::fromLatin1(kTitle));
    setWindowIcon(QIcon(QStringLiteral(":/lumivo/lumivo.svg")));
    m_ui.build(this);
    m_ui.THBImage1->setPicture(QImage(QStringLiteral(":/lumivo/start.jpg")));
    resize(1200, 800);
    wireControls();
    startUp();
}

LumivoViewer::~LumivoViewer()
{
    qApp->removeEventFilter(this);
}

void LumivoViewer::startUp()
{
    m_state.ListReady = false;
    m_state.EmailQueue.reset();
    m_state.PrintList.reset();
    // The zoom step is kZoomStep in every number format.
    m_ui.THBImgThumb1->setVisible(true);
    m_ui.THBImage1->setVisible(true);
    m_state.SourceDirectory = m_settings.text(QStringLiteral("SourceDirectory"));
    m_sizes = LoadDirectorySettings(m_settings, m_state, m_messages);
    m_state.SSTime = m_settings.number(QStringLiteral("SSTime"));
    if (m_state.SSTime == 0)
        m_state.SSTime = 3;

    ResetImageView(*m_ui.THBImage1, false);
    for (ImageView* view : m_ui.smallViews)
        ResetImageView(*view, false);

    // The pen of the crop rectangle.
    m_ui.THBImage1->setRegionDetectTolerance(20);
    m_ui.THBImage1->setRegionPen(QPen(QColor(0, 0, 255), 2, Qt::SolidLine));

    m_ini.OpenIni(m_paths.iniFile());
    m_ui.THBImage1->ZoomFit();
}

void LumivoViewer::wireControls()
{
    qApp->installEventFilter(this);
    m_ui.JumpTo->installEventFilter(this);
    connect(m_ui.NextPicture, &PagingButton::pagingKey, this, [this](KeyAction action) {
        runKeyAction(action);
    });
}

QString LumivoViewer::panelText(int panel) const
{
    return m_ui.panels.value(panel - 1) ? m_ui.panels.at(panel - 1)->text() : QString();
}

void LumivoViewer::setPanel(int panel, const QString& text)
{
    if (QLabel* label = m_ui.panels.value(panel - 1))
        label->setText(text);
}

bool LumivoViewer::runKeyAction(KeyAction action)
{
    ImageView& view = *m_ui.THBImage1;
    switch (action) {
    case KeyAction::None:
        return false;
    case KeyAction::Next:
    case KeyAction::Previous:
        return true;
    case KeyAction::Pan:
        view.StartMove();
        return true;
    case KeyAction::Fit:
        view.ZoomFit();
        return true;
    case KeyAction::ZoomIn:
        view.ZoomPlus(kZoomStep);
        view.Redraw();
        return true;
    case KeyAction::ZoomOut:
        view.ZoomMinus(kZoomStep);
        view.Redraw();
        return true;
    }
    return false;
}

bool LumivoViewer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_ui.JumpTo) {
        switch (event->type()) {
        case QEvent::FocusIn:
            m_keyPreview = false;
            break;
        case QEvent::FocusOut:
            m_keyPreview = true;
            break;
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                m_keyPreview = true;
                runKeyAction(KeyAction::Next);
                return true;
            }
            break;
        }
        default:
            break;
        }
    }

    if (event->type() != QEvent::KeyPress || !m_keyPreview)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != this)
        return false;
    // A key that its receiver ignores travels on to the parents: act once.
    auto* key = static_cast<QKeyEvent*>(event);
    if (key == m_lastKey && key->timestamp() == m_lastKeyTime)
        return false;
    m_lastKey = key;
    m_lastKeyTime = key->timestamp();

    const KeyAction action =
        windowKeyAction(key->key(), key->modifiers(), m_ui.RenamePicture->text().isEmpty());
    if (!runKeyAction(action))
        return false;
    // The focused Next Picture button would page a second time.
    const bool paging = action == KeyAction::Next || action == KeyAction::Previous;
    return paging && widget == m_ui.NextPicture;
}
