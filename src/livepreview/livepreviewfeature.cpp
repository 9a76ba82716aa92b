/*
 * Moves the current document's editor into a splitter that takes the editor's place in its host
 * layout, with a web view beside it that shows the document's page. install wires the two actions,
 * the orientation setting and the document signals. attach and detach swap the editor between its
 * host and the splitter. Typing restarts a single-shot timer whose timeout calls refresh, which
 * lets live::renderingFor choose between loading the editor's bytes, asking the PHP server for an
 * address, or showing a message. render keeps the outgoing page's scroll position in m_scroll, and
 * onLoadFinished restores the position for the document shown; m_attached is 0 while no editor is
 * attached.
 */
#include "livepreview/livepreviewfeature.h"

#include "core/commandtable.h"
#include "core/feature.h"
#include "core/settings.h"
#include "documents/documentmanager.h"
#include "documents/editor.h"
#include "documents/filekinds.h"
#include "livepreview/liverules.h"
#include "workspace/phpserver.h"
#include "workspace/previewcontroller.h"
#include "workspace/previewfiles.h"
#include "workspace/previewrules.h"
#include "workspace/webview.h"

#include <QAction>
#include <QFileInfo>
#include <QLayout>
#include <QMenu>
#include <QSplitter>
#include <QTimer>

namespace tavrel {

namespace {

// The same MIME type goes to the size check and to setContent, so both measure and load the same
// content.
const QString kMime = QStringLiteral("text/html;charset=UTF-8");

} // namespace

LivePreviewFeature::~LivePreviewFeature()
{
    // Cuts the attached editor's textChanged link before the members go away; with nothing
    // attached the connection is invalid and this does nothing.
    disconnect(m_textConnection);
}

QSplitter *LivePreviewFeature::splitter() const
{
    return m_splitter;
}

WebView *LivePreviewFeature::view() const
{
    return m_view;
}

bool LivePreviewFeature::refreshPending() const
{
    // install must have run, since it makes the timer. refresh stops the timer, so this is false
    // again once the delayed refresh has happened.
    return m_debounce->isActive();
}

void LivePreviewFeature::install(FeatureContext &context)
{
    m_documents = context.documents;
    m_window = context.window;
    // One PHP server for both previews: they show the same document's folder.
    auto *preview = context.services ? context.services->get<PreviewController>() : nullptr;
    // Shares the PreviewController's PHP server when that service exists, else owns one of its
    // own.
    m_php = preview ? preview->phpServer() : new PhpServer(this);
    // Single shot and restarted on each change: only the pause after the last keystroke reaches
    // refresh.
    m_debounce = new QTimer(this);
    m_debounce->setSingleShot(true);
    connect(m_debounce, &QTimer::timeout, this, &LivePreviewFeature::refresh);

    const QList<QAction *> actions = context.commands->add({
        {"ApercuLateral", "Aperçu à côté", QKeySequence(Qt::Key_F12), "Aperçu à côté", "", true},
        {"ApercuLateralVertical", "Aperçu à côté : disposition verticale", {}, "", "", true},
    });
    // Indexes follow the order of the list passed to add.
    m_toggle = actions[0];
    m_vertical = actions[1];
    if (QMenu *view = context.commands->menu(QStringLiteral("Affichage1"))) {
        view->addSeparator();
        view->addActions(actions);
        // Re-reads the setting each time the menu opens, so the check mark matches a value changed
        // elsewhere.
        connect(view, &QMenu::aboutToShow, m_vertical,
                [this] { m_vertical->setChecked(live::orientation() == Qt::Vertical); });
    }
    m_vertical->setChecked(live::orientation() == Qt::Vertical);
    connect(m_toggle, &QAction::triggered, this, [this](bool on) {
        // The flag is what brings the view back at the next start, through the check at the end of
        // install.
        Settings::writeFlag(setting::sidePreview, on);
        setShown(on);
    });
    connect(m_vertical, &QAction::triggered, this, [](bool vertical) {
        // Only the setting is written; the Settings::changed handler below applies it, the same
        // path a change made in the options takes.
        live::writeOrientation(vertical ? Qt::Vertical : Qt::Horizontal);
    });
    connect(&Settings::instance(), &Settings::changed, this, [this](const QString &key) {
        if (key == QLatin1String(setting::sidePreviewOrientation.key))
            applyOrientation();
    });

    DocumentManager *documents = m_documents;
    // Ignored while hidden or when the current document is already the attached one.
    connect(documents, &DocumentManager::currentChanged, this, [this](int number) {
        if (!m_shown || number == m_attached)
            return;
        attach(number);
        refresh();
    });
    connect(documents, &DocumentManager::documentClosing, this, [this](int number) {
        // Detaching first hands the editor back to its host before the document goes.
        if (number == m_attached)
            detach();
        // Its scroll position is forgotten, so no later page starts from it.
        m_scroll.remove(number);
    });
    // A PHP page shows its file as saved: it follows each save, never the typing.
    connect(documents, &DocumentManager::fileSynced, this, [this](int number) {
        if (number == m_attached)
            refresh();
    });
    // A new path changes the base address and a new kind may change the rendering, so both reload
    // the page.
    for (auto signal : {&DocumentManager::pathChanged, &DocumentManager::kindChanged}) {
        connect(documents, signal, this, [this](int number) {
            if (number == m_attached)
                refresh();
        });
    }

    // Restores the view as it was left, checking the action without going through its triggered
    // handler.
    if (Settings::flag(setting::sidePreview)) {
        m_toggle->setChecked(true);
        setShown(true);
    }
}

void LivePreviewFeature::ensureWidgets()
{
    // Made once, on the first attach; later calls reuse the same splitter and view.
    if (m_splitter)
        return;
    m_splitter = new QSplitter(live::orientation(), m_window);
    m_splitter->setObjectName(QStringLiteral("ApercuLateralSeparateur"));
    m_splitter->setChildrenCollapsible(false);
    // Stays hidden, parented to the window, until attach puts it into a layout.
    m_splitter->hide();
    m_view = new WebView(m_splitter);
    m_view->setObjectName(QStringLiteral("ApercuDirect"));
    m_view->setAccessibleName(QStringLiteral("Aperçu direct"));
    m_splitter->addWidget(m_view);
    connect(m_view, &QWebEngineView::loadFinished, this, &LivePreviewFeature::onLoadFinished);
    connect(m_splitter, &QSplitter::splitterMoved, this, [this] {
        // Only a drag is stored; sizes that applySizes sets are not written back.
        if (!m_applyingSizes)
            live::writeSizes(m_splitter->sizes());
    });
}

void LivePreviewFeature::setShown(bool shown)
{
    // Keeps the action's check mark in step when this is called from code.
    if (m_toggle && m_toggle->isChecked() != shown)
        m_toggle->setChecked(shown);
    m_shown = shown;
    if (!shown) {
        detach();
        return;
    }
    // A current() of 0 means there is no document, so nothing is attached.
    if (m_documents->current() != 0 && m_documents->current() != m_attached) {
        attach(m_documents->current());
        refresh();
    }
}

void LivePreviewFeature::applyOrientation()
{
    const Qt::Orientation orientation = live::orientation();
    if (m_vertical)
        m_vertical->setChecked(orientation == Qt::Vertical);
    if (m_splitter) {
        m_splitter->setOrientation(orientation);
        applySizes();
    }
}

void LivePreviewFeature::attach(int number)
{
    detach();
    Editor *editor = m_documents->editor(number);
    QWidget *host = editor ? editor->parentWidget() : nullptr;
    QLayout *layout = host ? host->layout() : nullptr;
    // When the editor does not sit directly in its parent's layout, nothing is moved and
    // m_attached stays 0 from the detach above.
    if (!layout || layout->indexOf(editor) < 0)
        return;
    ensureWidgets();
    // Moving the editor between parents loses its focus, so it is noted here and given back below.
    const bool hadFocus = editor->hasFocus();
    // replaceWidget returns the layout item that held the editor, which the caller must delete;
    // the editor then becomes the splitter's first pane and the view its second.
    delete layout->replaceWidget(editor, m_splitter);
    m_splitter->insertWidget(0, editor);
    m_splitter->setOrientation(live::orientation());
    m_splitter->show();
    // The editor's size policy is Expanding and the view's is not: sizes given
    // before the splitter has its width would let the editor take all of it.
    // Equal stretch keeps the share when the window is resized.
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 1);
    applySizes();
    // Runs again on the next turn of the event loop, once the layout has given the splitter its
    // real size; the first call may still see the old one.
    QTimer::singleShot(0, m_splitter, [this] { applySizes(); });
    // A widget given a new parent is hidden until shown again.
    editor->show();
    if (hadFocus)
        editor->setFocus();

    m_attached = number;
    m_editor = editor;
    m_host = host;
    m_textConnection = connect(editor, &QsciScintilla::textChanged, this, &LivePreviewFeature::scheduleRefresh);
}

void LivePreviewFeature::applySizes()
{
    if (!m_splitter || !m_splitter->isVisible())
        return;
    QList<int> sizes = live::sizes();
    // The stored pair is read as shares, not pixels. For "600,400" on a splitter 500 pixels wide:
    // first = 500 * 600 / 1000 = 300, second 200. A missing or bad pair gives equal halves.
    const int total = m_splitter->orientation() == Qt::Horizontal ? m_splitter->width() : m_splitter->height();
    if (sizes.size() != 2 || sizes[0] + sizes[1] <= 0)
        sizes = {1, 1};
    // Shares of the space there is now, whatever the window's size was when they were kept.
    const int sum = sizes[0] + sizes[1];
    // The product is computed in 64 bits because each stored size may reach 100000.
    const int first = int(qint64(total) * sizes[0] / sum);
    m_applyingSizes = true;
    m_splitter->setSizes({first, total - first});
    m_applyingSizes = false;
}

void LivePreviewFeature::detach()
{
    disconnect(m_textConnection);
    // A pending refresh for the document being left must not fire.
    m_debounce->stop();
    // The editor goes back only while the splitter is still in the host's layout.
    if (m_splitter && m_editor && m_host && m_host->layout() && m_host->layout()->indexOf(m_splitter) >= 0) {
        const bool hadFocus = m_editor->hasFocus();
        delete m_host->layout()->replaceWidget(m_splitter, m_editor);
        m_editor->show();
        if (hadFocus)
            m_editor->setFocus();
    }
    if (m_splitter) {
        m_splitter->hide();
        // Reparenting to the window keeps the splitter and view alive when the host is deleted.
        m_splitter->setParent(m_window);
    }
    m_attached = 0;
    m_editor.clear();
    m_host.clear();
}

void LivePreviewFeature::scheduleRefresh()
{
    // A PHP page follows its saved file only.
    if (highlighterForKind(m_documents->kind(m_attached)) == Highlighter::Php)
        return;
    // Each change restarts the pause, kept between 50 and 10000 ms by live::refreshDelay.
    m_debounce->start(live::refreshDelay());
}

void LivePreviewFeature::refresh()
{
    m_debounce->stop();
    // Any of these missing means there is nothing to show into, or nothing to show.
    if (!m_shown || !m_view || m_attached == 0 || !m_editor)
        return;
    const int number = m_attached;
    const QString path = m_documents->path(number);
    const bool untitled = m_documents->isUntitled(number);
    // A message is not a page: clearing m_shownNumber keeps render from reading and storing a
    // scroll position for it.
    auto showMessage = [this](const QString &text) {
        m_loading = false;
        m_shownNumber = 0;
        m_view->showMessage(text);
    };

    switch (live::renderingFor(m_documents->kind(number), untitled, PreviewSettings::fromStore().serverMode)) {
    case live::Rendering::Text: {
        const QByteArray bytes = m_editor->textBytes();
        // Text too large for the view's content address is refused with a message instead of
        // loaded.
        if (!fitsInContentAddress(bytes, kMime)) {
            showMessage(live::tooLargeMessage());
            return;
        }
        // Without a file the base is empty, so relative links and images of an untitled page do
        // not resolve.
        const QUrl base = live::baseAddress(path, untitled);
        QPointer<WebView> view = m_view;
        // The view is held by QPointer because render may call the loader later, after a
        // JavaScript round trip.
        render(number, [view, bytes, base] {
            if (view)
                view->setContent(bytes, kMime, base);
        });
        return;
    }
    case live::Rendering::PhpServer: {
        // With no PHP program found, the message stands in for the page.
        if (PhpServer::program().isEmpty()) {
            showMessage(PhpServer::missingMessage());
            return;
        }
        QPointer<LivePreviewFeature> self = this;
        m_php->open(QFileInfo(path).absolutePath(), path, m_view,
                    [self, number, showMessage](const QUrl &address, const QString &error) {
                        // The answer may come after the user moved to another document or this
                        // object went away; then it is dropped.
                        if (!self || self->m_attached != number || !self->m_view)
                            return;
                        if (!error.isEmpty()) {
                            showMessage(error);
                            return;
                        }
                        QPointer<WebView> view = self->m_view;
                        self->render(number, [view, address] {
                            if (view)
                                view->showAddress(address);
                        });
                    });
        return;
    }
    // Untitled PHP pages and pages served by the local server are never run here; only a message
    // is shown.
    case live::Rendering::PhpUntitled:
        showMessage(live::untitledPhpMessage());
        return;
    case live::Rendering::PhpLocalServer:
        showMessage(live::localServerMessage());
        return;
    }
}

void LivePreviewFeature::render(int number, const std::function<void()> &load)
{
    auto start = [this, number, load] {
        // The number is recorded before loading so onLoadFinished looks up the scroll position of
        // the document now shown.
        m_shownNumber = number;
        m_loading = true;
        load();
    };
    // While a page is still loading, its scroll position is not the user's yet.
    if (m_loading || m_shownNumber == 0) {
        // While nothing is shown, or a load is still running, there is no scroll position to keep.
        start();
        return;
    }
    QPointer<LivePreviewFeature> self = this;
    const int shown = m_shownNumber;
    // Reads the outgoing page's position asynchronously and stores it under the number shown
    // before loading. If document 3 was scrolled to 840, m_scroll[3] becomes 840 and the reload
    // scrolls back to 840.
    m_view->page()->runJavaScript(QStringLiteral("window.scrollY"), [self, shown, start](const QVariant &y) {
        if (!self || !self->m_view)
            return;
        self->m_scroll[shown] = y.toDouble();
        start();
    });
}

void LivePreviewFeature::onLoadFinished()
{
    // Reacts only to loads that render started, not to navigation inside the view.
    if (!m_loading)
        return;
    m_loading = false;
    // A document with no stored position gets 0 and is left at the top.
    const double y = m_scroll.value(m_shownNumber);
    if (y > 0)
        m_view->page()->runJavaScript(QStringLiteral("window.scrollTo(0, %1);").arg(y));
}

} // namespace tavrel
