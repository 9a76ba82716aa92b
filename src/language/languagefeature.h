#pragma once
// Language servers in the editor: problems underlined as the user types and
// listed in "Problèmes", hover hints, go to definition, references, rename
// and formatting, for the kinds the server table names.

#include "core/feature.h"
#include "language/languageservice.h"
#include "language/problemsmodel.h"

#include <QHash>
#include <QPointer>

class QLabel;
class QTimer;
class QTreeView;

namespace tavrel {

class DocumentManager;
class Editor;
class Prompter;

namespace language {

class LanguageFeature : public Feature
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
    ProblemsModel *problems() const { return m_problems; }
    ProblemsModel *references() const { return m_references; }
    QString uriOf(int number) const { return m_tracked.value(number).uri; }

    void goToDefinition();
    void findReferences();
    void renameSymbol();
    void formatDocument();
    void formatSelection();
    void installServers();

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
    };
    struct Mark
    {
        long from;
        long to;
        int severity;
        QString message;
    };

    void attach(int number);
    void detach(int number);
    void restartAll();
    LanguageClient *clientOf(int number);
    void sendText(int number);
    void onDiagnostics(const QString &uri, const QJsonArray &items, const QString &server);
    void markEditor(Editor *editor, const QList<Mark> &marks);
    void onDwell(int number, int position);
    void requestAtCaret(const QString &method, QJsonObject extra, std::function<void(int, const QJsonValue &)> done);
    void applyWorkspaceEdit(const QJsonObject &edit);
    bool goTo(const QString &uri, const QJsonObject &position);
    void jumpTo(const Problem &problem);
    void updateCounts();
    void notice(const QString &text);
    void say(const QString &text);
    QString rootFor(int number) const;
    int numberOfUri(const QString &uri) const;

    FeatureContext *m_context = nullptr;
    DocumentManager *m_documents = nullptr;
    LanguageService *m_service = nullptr;
    ProblemsModel *m_problems = nullptr;
    ProblemsModel *m_references = nullptr;
    QLabel *m_counts = nullptr;
    QHash<int, Tracked> m_tracked;
    QHash<int, QList<Mark>> m_marks;
    bool m_toldInstall = false;
    QPointer<LanguageClient> m_commandClient;
    int m_commandRequest = 0;
};

} // namespace language
} // namespace tavrel
