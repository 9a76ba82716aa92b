#pragma once
// Language servers in the editor: problems underlined as the user types and
// listed in the shared "Problèmes" list, hover hints, completion entries, go
// to definition, references, rename and formatting, for the kinds the server
// table names.

#include "completion/completionsource.h"
#include "core/feature.h"
#include "language/languageservice.h"
#include "language/problemsmodel.h"

#include <QHash>
#include <QJsonArray>
#include <QPointer>

class QLabel;
class QTimer;
class QTreeView;

namespace tavrel {

class DocumentManager;
class Editor;
class Prompter;

namespace language {

class LanguageFeature : public Feature, public completion::CompletionSource
{
    Q_OBJECT
public:
    static constexpr int errorIndicator = 14;
    static constexpr int warningIndicator = 15;
    static constexpr int infoIndicator = 16;
    // Documents larger than this are not sent to the servers.
    static constexpr qsizetype sizeLimit = 2 * 1024 * 1024;

    using Feature::Feature;
    ~LanguageFeature() override;
    void install(FeatureContext &context) override;

    LanguageService *service() const { return m_service; }
    ProblemsModel *references() const { return m_references; }
    QString uriOf(int number) const { return m_tracked.value(number).uri; }
    // The source of the servers' notices (a missing server, a crash) in "Problèmes".
    static QString noticeSource();

    void goToDefinition();
    void findReferences();
    void renameSymbol();
    void formatDocument();
    void formatSelection();
    void installServers();

    // Completion from the document's server.
    bool serves(int number) const override;
    bool triggeredBy(int number, QChar character) const override;
    void complete(int number, long position, QChar character,
                  std::function<void(const completion::SourceAnswer &)> answer) override;

signals:
    // An edit from a server was applied to a document (tests wait on it).
    void editsApplied(int number);
    void problemsShown(int number);

private:
    struct Tracked
    {
        QString uri;
        QString root;
        QString server;
        QPointer<QTimer> sync;
        int hoverRequest = 0;
        // The edits since the text last went to the server, when it takes
        // edits; otherwise (or after a change made without edit events) the
        // whole text goes.
        QJsonArray changes;
        bool wholeText = true;
        QPointer<LanguageClient> syncedWith;
    };
    struct Mark
    {
        long from;
        long to;
        int severity;
        QString message;
    };

    void attach(int number);
    void attachView(int number, Editor *view);
    void detach(int number);
    void restartAll();
    LanguageClient *clientOf(int number);
    void sendText(int number);
    void recordChange(int number, Editor *editor, int position, int type, const char *text, int length);
    // The running client of a document, none started for the asking.
    LanguageClient *runningClientOf(int number) const;
    void onDiagnostics(const QString &uri, const QJsonArray &items, const QString &server);
    void markEditor(Editor *editor, const QList<Mark> &marks);
    void onDwell(int number, Editor *editor, int position);
    void requestAtCaret(const QString &method, QJsonObject extra, std::function<void(int, const QJsonValue &)> done);
    std::function<void(int, const QJsonValue &)> applyFormatting();
    void applyWorkspaceEdit(const QJsonObject &edit);
    bool goTo(const QString &uri, const QJsonObject &position);
    void jumpTo(const Problem &problem);
    void notice(const QString &text);
    void say(const QString &text);
    QString rootFor(int number) const;
    int numberOfUri(const QString &uri) const;

    FeatureContext *m_context = nullptr;
    DocumentManager *m_documents = nullptr;
    LanguageService *m_service = nullptr;
    ProblemsModel *m_references = nullptr;
    QStringList m_notices;
    QHash<int, Tracked> m_tracked;
    QHash<int, QList<Mark>> m_marks;
    bool m_toldInstall = false;
    QPointer<LanguageClient> m_commandClient;
    int m_commandRequest = 0;
    QPointer<LanguageClient> m_completionClient;
    int m_completionRequest = 0;
};

} // namespace language
} // namespace tavrel
