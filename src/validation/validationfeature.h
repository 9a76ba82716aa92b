#pragma once
// "Valider la page" and "Nettoyer le code..." in the "&Outils" menu: HTML
// Tidy on the current document. Problems go to the shared "Problèmes" list;
// cleaning replaces the text in one undo step. Pages over 1 MB are handled on
// a worker thread behind a progress box that can cancel. A save may validate
// the page too (setting `validation_enregistrement`).

#include "core/feature.h"
#include "validation/pagetidy.h"

#include <QPointer>
#include <QProgressDialog>

#include <functional>
#include <memory>
#include <optional>


class QThread;
class QTimer;

namespace tavrel {

class ProblemsFeature;

namespace validation {

class ValidationFeature : public Feature
{
    Q_OBJECT
public:
    // Asks for the cleaning options; nothing when cancelled. By default the dialog.
    using OptionsAsker = std::function<std::optional<CleanOptions>(PageMode mode, QWidget *parent)>;
    static constexpr qint64 kWorkerThreshold = 1024 * 1024;
    static inline const QString kSource = QStringLiteral("Tidy");

    explicit ValidationFeature(OptionsAsker ask = {}, QObject *parent = nullptr);
    ~ValidationFeature() override;
    void install(FeatureContext &context) override;

    // `shown`: asked by the user, so the list comes to the front and a page
    // Tidy cannot check is explained; a save's check stays quiet.
    void validate(int number, bool shown = true);
    void clean(int number);

    bool isBusy() const { return m_thread != nullptr; }
    // Stops the run in progress (the progress box's "Annuler").
    void cancel();
    QProgressDialog *progressDialog() const { return m_progressDialog; }
    // Size from which a page goes to the worker thread (tests lower it).
    void setWorkerThreshold(qint64 bytes) { m_threshold = bytes; }

signals:
    // `completed` is false when the run was cancelled or could not be done.
    void validationFinished(int number, bool completed);
    // `replaced`: the document now holds the cleaned text.
    void cleaningFinished(int number, bool replaced);

private:
    void run(qint64 size, const QString &label, std::function<void(TidyProgress *)> work, std::function<void()> done);
    void finishValidation(int number, bool shown, const ValidationOutcome &outcome);
    void finishCleaning(int number, const QByteArray &original, const CleanOutcome &outcome);
    ProblemsFeature *problems() const;

    FeatureContext m_context;
    OptionsAsker m_ask;
    qint64 m_threshold = kWorkerThreshold;
    QThread *m_thread = nullptr;
    std::shared_ptr<TidyProgress> m_progress;
    QPointer<QProgressDialog> m_progressDialog;
    QTimer *m_poll = nullptr;
};

} // namespace validation
} // namespace tavrel
